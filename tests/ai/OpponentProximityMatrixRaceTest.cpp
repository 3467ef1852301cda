#include "tests/flow/race/RaceLoadingFixture.h"

#include "ai/AICarController.h"
#include "ai/OpponentCarFactory.h"
#include "ai/OpponentProximityMatrix.h"
#include "data/gamedata/OpponentRecords.h"
#include "flow/race/StateRaceRestart.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin::testing {
namespace {

/// An opponent race of three "TestCar" opponents on the fixture's road, with the matrix made as
/// start-up makes it.
class ProximityMatrixRaceTest : public RaceLoadingFixture {
protected:
    ProximityMatrixRaceTest() {
        OpponentCarFactory::ResetForTests();
        OpponentCarFactory::Initialize(context);
        matrix = std::make_unique<OpponentProximityMatrix>(context.TaskHost, engine::AnimationCurve{});
        context.OpponentProximity = matrix.get();
        auto pool = std::make_shared<OpponentsPoolData>();
        pool->OpponentsCarId = {"TestCar", "TestCar", "TestCar"};
        pool->OpponentTuning.resize(3);
        pool->OpponentPaint.resize(3);
        pool->MinMaxSpawn = {3.0f, 3.0f};
        context.RaceType = RaceType::OpponentRace;
        context.SelectedOpponentRaceData->OpponentsPool = pool;
    }
    ~ProximityMatrixRaceTest() override {
        StateRaceRestart::ResetForTests();
        OpponentCarFactory::ResetForTests();
        ResetAll();
        matrix.reset();
    }

    std::vector<const AICarController*> Tracked() const {
        std::vector<const AICarController*> cars;
        for (const auto& car : matrix->Opponents()) {
            cars.push_back(car.Get());
        }
        return cars;
    }
    std::vector<const AICarController*> RaceOpponents() const {
        std::vector<const AICarController*> cars;
        for (const auto& car : context.OpponentAIs) {
            cars.push_back(car.Get());
        }
        return cars;
    }

    std::unique_ptr<OpponentProximityMatrix> matrix;
};

TEST_F(ProximityMatrixRaceTest, TheOpponentRacesCarsAreTrackedOnceLoadedAndAgainAfterARestart) {
    StateRace::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    ASSERT_EQ(context.OpponentAIs.size(), 3u);
    EXPECT_EQ(Tracked(), RaceOpponents()) << "announced while loading, in their order";
    EXPECT_TRUE(matrix->refreshing());
    const std::vector<const AICarController*> firstRun = Tracked();

    StateRaceLoaded::ResetForTests();
    StateRaceRestart::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    ASSERT_EQ(context.OpponentAIs.size(), 3u);
    EXPECT_EQ(Tracked(), RaceOpponents()) << "the restarted race's cars, not the last run's";
    EXPECT_NE(Tracked(), firstRun);
    EXPECT_TRUE(matrix->refreshing());
}

}  // namespace
}  // namespace zephrin::testing
