/*
 * Loads an opponent race through the race states, restarts it, and checks that the proximity
 * matrix tracks exactly the cars in the context's opponent list, in the same order. The fixture
 * connects the factory and the matrix to one context before loading, so cars announced during a
 * load can reach the matrix. Instance ids noted in the first run then show that no car of that run
 * is still tracked after the restart.
 */
#include "tests/flow/race/RaceLoadingFixture.h"

#include "ai/AICarController.h"
#include "ai/OpponentCarFactory.h"
#include "ai/OpponentProximityMatrix.h"
#include "data/gamedata/OpponentRecords.h"
#include "flow/race/StateRaceRestart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
        // The three lists are read side by side, so tuning and paint are sized to match the cars.
        // Equal bounds of 3 fix the number of opponents.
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
        // Freed last, because the context holds only a plain pointer to the matrix and ResetAll
        // still runs with it in place.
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

    // Dereferences each car, so it must be called while the cars are alive.
    static std::vector<int32_t> InstanceIds(const std::vector<const AICarController*>& cars) {
        std::vector<int32_t> ids;
        for (const AICarController* car : cars) {
            ids.push_back(car->GetInstanceID());
        }
        return ids;
    }

    std::unique_ptr<OpponentProximityMatrix> matrix;
};

TEST_F(ProximityMatrixRaceTest, TheOpponentRacesCarsAreTrackedOnceLoadedAndAgainAfterARestart) {
    StateRace::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    ASSERT_EQ(context.OpponentAIs.size(), 3u);
    EXPECT_EQ(Tracked(), RaceOpponents()) << "announced while loading, in their order";
    EXPECT_TRUE(matrix->refreshing());
    // Ids are stored now because the restart frees these cars, after which the pointers could no
    // longer be read.
    const std::vector<int32_t> firstRun = InstanceIds(Tracked());

    // Cleared before the restart, so that the second wait does not start with the loaded state of
    // the first run.
    StateRaceLoaded::ResetForTests();
    StateRaceRestart::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    ASSERT_EQ(context.OpponentAIs.size(), 3u);
    EXPECT_EQ(Tracked(), RaceOpponents()) << "the restarted race's cars, not the last run's";
    // By instance: a restarted car may well be built where a freed one stood.
    for (const int32_t id : InstanceIds(Tracked())) {
        EXPECT_EQ(std::count(firstRun.begin(), firstRun.end(), id), 0) << "a car of the last run";
    }
    EXPECT_TRUE(matrix->refreshing());
}

}  // namespace
}  // namespace zephrin::testing
