/*
 * Exercises OpponentProximityMatrix through the hub messages a race sends. The fixture places AI
 * cars by hand and announces them; the matrix tracks them and measures every pair, either on its
 * own timer as the test world runs frames or at once through UpdatePairs. Results are read back by
 * matrix index with CellAt or by transform with TryGetClosing. Cars count only once the loading
 * message has come, and the timer starts only with the loaded message, so the order of the state
 * messages decides what a test can see.
 */
#include "ai/AICarController.h"
#include "ai/OpponentProximityMatrix.h"
#include "core/messages/DataRouter.h"
#include "core/messages/DataType.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using Cell = OpponentProximityMatrix::Cell;
using engine::Vector3;

// The hub is shared by the whole process, so it is cleared on both sides of a test: subscriptions
// left by an earlier test cannot fire here, and none made here outlive the fixture.
struct HubReset {
    HubReset() { DataRouter::ResetForTests(); }
    ~HubReset() { DataRouter::ResetForTests(); }
};

/// A matrix on a task host with the packaged curve, and AI cars placed by hand (their drivers off,
/// so nothing but the test moves them). Frames are 0.02 s.
class ProximityMatrixTest : public ::testing::Test {
protected:
    // Member initialisers have run by now, so the world is there to create objects in and the
    // curve holds its keys before the matrix receives it.
    ProximityMatrixTest() {
        engine::GameObject& hostObject = engine::GameObject::Create("Operational");
        host = &hostObject.AddComponent<engine::CallRecorder>("Host", false);
        matrix = std::make_unique<OpponentProximityMatrix>(engine::Ref<engine::Component>(host), curve);
    }
    // Takes the matrix down while host, world and hub are still alive. After a test that has
    // already reset it this does nothing.
    ~ProximityMatrixTest() override { matrix.reset(); }

    /// Announced as the factory does; the car is made in any case.
    AICarController& Announce(Vector3 position) {
        // The car enters cars even when the matrix refuses it. Indexes into cars and into the
        // matrix therefore agree only while every car so far was accepted and none was removed.
        AICarController& car = MakeCar(position);
        DataRouter::Publish(DataType::RaceOpponentInstantiated, engine::Ref<AICarController>(car));
        return car;
    }
    AICarController& MakeCar(Vector3 position) {
        // The number is the size before the push, so names start at Opponent 0 and the eleventh
        // car is Opponent 10, the name the capacity test expects in the log.
        engine::GameObject& object = engine::GameObject::Create("Opponent " + std::to_string(cars.size()));
        object.transform().SetPosition(position);
        AICarController& car = object.AddComponent<AICarController>();
        car.SetEnabled(false);
        cars.push_back(&car);
        return car;
    }
    static void Deactivate(const AICarController& car) {
        // A removal carries the car's transform, while an announcement carries its controller. The
        // car itself stays in the world and in cars.
        DataRouter::Publish(DataType::RaceOpponentDeactivated, engine::Ref<engine::Transform>(&car.transform()));
    }
    static void State(DataType key) { DataRouter::Publish(key, int32_t{0}); }
    /// Loading, then loaded: the matrix follows and refreshes.
    void RaceLoaded() {
        // Loading drops whatever was tracked and begins following announcements; loaded starts the
        // timed refresh. Cars announced between the two are kept.
        State(DataType::StateRaceLoading_Activated);
        State(DataType::StateRaceLoaded_Activated);
    }
    // Takes indexes into cars and asks by transform, so it still finds the right pair after a
    // removal has shifted the matrix rows.
    bool Closing(std::size_t a, std::size_t b, float& distance, float& factor) const {
        return matrix->TryGetClosing(cars[a]->transform(), cars[b]->transform(), distance, factor);
    }
    // Keeps the order of the matrix, so comparing the result with a list checks the positions as
    // well as the membership.
    std::vector<const AICarController*> Tracked() const {
        std::vector<const AICarController*> tracked;
        for (const auto& car : matrix->Opponents()) {
            tracked.push_back(car.Get());
        }
        return tracked;
    }

    // Members are destroyed from the bottom up. With hub first, its final reset comes after the
    // matrix and the world are gone.
    HubReset hub;
    engine::TestWorld world;
    engine::CallRecorder* host = nullptr;
    // The packaged designer curve: metres of shrink per refresh -> factor.
    engine::AnimationCurve curve{{0.0f, 10.0f, 0.0f, 0.5f}, {200.0f, 60.0f, 0.5f, 0.0f}};
    std::unique_ptr<OpponentProximityMatrix> matrix;
    std::vector<AICarController*> cars;
};

TEST_F(ProximityMatrixTest, PairsAreMeasuredTenTimesASecondAndClosingReadsTheCurve) {
    RaceLoaded();
    Announce({0, 0, 0});
    Announce({0, 0, 30});
    // The -1 values show that the query writes both outputs even when it returns false: 0 and 0
    // for a pair not yet measured.
    float distance = -1.0f;
    float factor = -1.0f;

    world.Frame(4);  // 0.08 s: not measured yet
    EXPECT_FALSE(Closing(0, 1, distance, factor));
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(factor, 0.0f);

    world.Frame(2);  // first refresh: a new pair is moving away
    EXPECT_FALSE(Closing(0, 1, distance, factor));
    EXPECT_FLOAT_EQ(distance, 30.0f);
    EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(matrix->CellAt(0, 1).state, DynamicsType::Away);

    // The gap shrinks from 30 m to 28 m, so the factor is the curve at 2. Five frames are 0.1 s
    // and hold one refresh; a second one would find no change and turn the state to None.
    cars[1]->transform().SetPosition({0, 0, 28});
    world.Frame(5);
    for (auto [a, b] : {std::pair<std::size_t, std::size_t>{0, 1}, {1, 0}}) {
        EXPECT_TRUE(Closing(a, b, distance, factor)) << a << " asking about " << b;
        EXPECT_FLOAT_EQ(distance, 28.0f);
        EXPECT_FLOAT_EQ(factor, curve.Evaluate(2.0f));
    }
    // A pair that is not closing has factor 1. If the curve also gave 1 here, the checks above
    // could not tell the two apart.
    EXPECT_NE(curve.Evaluate(2.0f), 1.0f) << "the curve is what gives the factor";

    world.Frame(5);  // unchanged
    EXPECT_FALSE(Closing(0, 1, distance, factor));
    EXPECT_EQ(matrix->CellAt(0, 1).state, DynamicsType::None);
    EXPECT_EQ(factor, 1.0f);

    cars[1]->transform().SetPosition({0, 0, 40});
    world.Frame(5);
    EXPECT_FALSE(Closing(0, 1, distance, factor));
    EXPECT_EQ(matrix->CellAt(1, 0).state, DynamicsType::Away);
    EXPECT_FLOAT_EQ(distance, 40.0f);
    EXPECT_EQ(factor, 1.0f);
}

TEST_F(ProximityMatrixTest, DistanceTableIsSymmetricAndLeavesTheDiagonalAlone) {
    // Car 1 is 5 m from car 0 (3 and 4 along the axes). Car 2 later moves from 50 m to 45 m, which
    // is 5 m of shrink for its pair with car 0.
    const std::vector<Vector3> positions{{0, 0, 0}, {3, 0, 4}, {0, 0, 50}, {-6, 0, 8}};
    RaceLoaded();
    for (const Vector3& position : positions) {
        Announce(position);
    }
    // Called directly, so no frames are needed. The first call gives a distance to compare with,
    // the second one the change.
    matrix->UpdatePairs();
    cars[2]->transform().SetPosition({0, 0, 45});
    matrix->UpdatePairs();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // A car's cell with itself keeps factor 0, unlike a measured pair that is not closing,
        // which has factor 1.
        const Cell& self = matrix->CellAt(i, i);
        EXPECT_EQ(self.distance, 0.0f) << i;
        EXPECT_EQ(self.state, DynamicsType::None) << i;
        EXPECT_EQ(self.factor, 0.0f) << i;
        for (std::size_t j = 0; j < positions.size(); ++j) {
            if (i == j) {
                continue;
            }
            const Cell& cell = matrix->CellAt(i, j);
            const Cell& mirror = matrix->CellAt(j, i);
            EXPECT_FLOAT_EQ(cell.distance, Vector3::Distance(cars[i]->transform().position(),
                                                             cars[j]->transform().position()))
                << i << "," << j;
            // Compared exactly, not within a tolerance: both orders of a pair must hold the very
            // same values.
            EXPECT_EQ(cell.distance, mirror.distance);
            EXPECT_EQ(cell.state, mirror.state);
            EXPECT_EQ(cell.factor, mirror.factor);
        }
    }
    EXPECT_EQ(matrix->CellAt(0, 1).state, DynamicsType::None) << "5 m before and after";
    EXPECT_EQ(matrix->CellAt(0, 2).state, DynamicsType::Close);
    EXPECT_FLOAT_EQ(matrix->CellAt(0, 2).factor, curve.Evaluate(5.0f));
    EXPECT_EQ(matrix->CellAt(0, 4).distance, 0.0f) << "no fifth car";
}

TEST_F(ProximityMatrixTest, RemovingACarMovesTheLaterOnesUpWithTheirCells) {
    RaceLoaded();
    for (float z : {0.0f, 10.0f, 25.0f, 60.0f}) {
        Announce({0, 0, z});
    }
    matrix->UpdatePairs();
    // Pair 2-3 goes from 35 m to 30 m and pair 0-3 from 60 m to 55 m, while 0-2 stays at 25 m.
    // Three different distances show up a cell that lands in the wrong place.
    cars[3]->transform().SetPosition({0, 0, 55});  // 2 and 3 close in
    matrix->UpdatePairs();
    // Copied by value, so the removal below cannot alter what it is compared with.
    const Cell pair23 = matrix->CellAt(2, 3);
    const Cell pair02 = matrix->CellAt(0, 2);
    const Cell pair03 = matrix->CellAt(0, 3);
    ASSERT_EQ(pair23.state, DynamicsType::Close);

    // Old indexes 0, 2, 3 become 0, 1, 2, so the cell of the old pair 2-3 must now be found at
    // 1-2.
    Deactivate(*cars[1]);
    EXPECT_EQ(Tracked(), (std::vector<const AICarController*>{cars[0], cars[2], cars[3]}));
    const auto same = [](const Cell& a, const Cell& b) {
        return a.distance == b.distance && a.state == b.state && a.factor == b.factor;
    };
    EXPECT_TRUE(same(matrix->CellAt(1, 2), pair23));
    EXPECT_TRUE(same(matrix->CellAt(2, 1), pair23));
    EXPECT_TRUE(same(matrix->CellAt(0, 1), pair02));
    EXPECT_TRUE(same(matrix->CellAt(0, 2), pair03));
    for (std::size_t i = 0; i < OpponentProximityMatrix::kCapacity; ++i) {
        EXPECT_EQ(matrix->CellAt(3, i).distance, 0.0f) << "the freed row is clear";
        EXPECT_EQ(matrix->CellAt(i, 3).distance, 0.0f) << "the freed column is clear";
    }
    float distance = 0.0f;
    float factor = 0.0f;
    EXPECT_TRUE(Closing(2, 3, distance, factor)) << "found by their transforms at the new indexes";
    EXPECT_FLOAT_EQ(distance, pair23.distance);
    EXPECT_FALSE(Closing(1, 0, distance, factor)) << "the removed car is not tracked";

    // Removals of what is not tracked change nothing.
    Deactivate(*cars[1]);
    // Made but not announced, so the matrix has no row for it.
    AICarController& stranger = MakeCar({0, 0, 5});
    Deactivate(stranger);
    DataRouter::Publish(DataType::RaceOpponentDeactivated, engine::Ref<engine::Transform>());
    EXPECT_EQ(matrix->Opponents().size(), 3u);
    EXPECT_TRUE(same(matrix->CellAt(1, 2), pair23));

    // A car added after a removal starts from a clear row: its first refresh reads moving away.
    Announce({0, 0, 20});
    // The new car takes matrix index 3 and is 20 m from car 0. Had the freed row kept the 55 m of
    // its former car, this would read as closing in.
    matrix->UpdatePairs();
    EXPECT_EQ(matrix->CellAt(3, 0).state, DynamicsType::Away);
    EXPECT_EQ(matrix->CellAt(3, 0).factor, 1.0f);
}

TEST_F(ProximityMatrixTest, ACarIsAddedOnceAndAnEleventhIsRefusedWithALogLine) {
    RaceLoaded();
    for (int i = 0; i < 10; ++i) {
        Announce({0, 0, 10.0f * static_cast<float>(i)});
    }
    DataRouter::Publish(DataType::RaceOpponentInstantiated, engine::Ref<AICarController>(cars[4]));
    DataRouter::Publish(DataType::RaceOpponentInstantiated, engine::Ref<AICarController>());
    EXPECT_EQ(matrix->Opponents().size(), 10u);
    matrix->UpdatePairs();
    const Cell lastPair = matrix->CellAt(8, 9);

    // Capture starts after the repeated car and the empty reference were sent, so the single line
    // counted below belongs to the eleventh car.
    engine::LogCapture log;
    AICarController& eleventh = Announce({0, 0, 500});
    EXPECT_EQ(matrix->Opponents().size(), 10u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "OpponentProximityMatrix.AddOpponent: already tracking 10 cars; Opponent 10 is not tracked."));
    EXPECT_EQ(log.Lines().size(), 1u);
    matrix->UpdatePairs();
    EXPECT_EQ(matrix->CellAt(8, 9).distance, lastPair.distance) << "the others' cells are undisturbed";
    float distance = 0.0f;
    float factor = 0.0f;
    EXPECT_FALSE(matrix->TryGetClosing(eleventh.transform(), cars[0]->transform(), distance, factor));

    // A place freed by a removal can be taken.
    Deactivate(*cars[0]);
    // Published by hand because Announce would make another car. It lands at the back, since the
    // remaining nine have moved up.
    DataRouter::Publish(DataType::RaceOpponentInstantiated, engine::Ref<AICarController>(eleventh));
    EXPECT_EQ(matrix->Opponents().back().Get(), &eleventh);
}

TEST_F(ProximityMatrixTest, CarsAreFollowedFromTheLoadingOnUntilTheEndAndAgainFromARestart) {
    Announce({0, 0, 0});
    EXPECT_TRUE(matrix->Opponents().empty()) << "no race: nothing is followed";

    // The opponent race announces its cars while the race is still loading.
    State(DataType::StateRaceLoading_Activated);
    Announce({0, 0, 0});
    Announce({0, 0, 20});
    world.Frame(10);
    // The car announced before the loading was ignored, so matrix index 0 is cars[1] from here on.
    EXPECT_EQ(Tracked(), (std::vector<const AICarController*>{cars[1], cars[2]}));
    EXPECT_FALSE(matrix->refreshing()) << "the refresh waits for the loaded race";
    EXPECT_EQ(matrix->CellAt(0, 1).distance, 0.0f);
    State(DataType::StateRaceLoaded_Activated);
    State(DataType::StateRaceLoaded_Activated);  // a second start changes nothing
    world.Frame(6);
    EXPECT_FLOAT_EQ(matrix->CellAt(0, 1).distance, 20.0f);
    EXPECT_EQ(matrix->Opponents().size(), 2u);

    State(DataType::StateRaceEnd_Activated);
    float distance = 0.0f;
    float factor = 0.0f;
    EXPECT_FALSE(matrix->refreshing());
    EXPECT_TRUE(matrix->Opponents().empty());
    EXPECT_EQ(matrix->CellAt(0, 1).distance, 0.0f);
    Announce({0, 0, 40});
    EXPECT_TRUE(matrix->Opponents().empty()) << "an ended race follows nothing";
    EXPECT_FALSE(Closing(1, 2, distance, factor));

    // A restart drops the cars of the last run and follows the ones announced before it counts as
    // loaded again.
    State(DataType::StateRaceRestart_Activated);
    AICarController& again = Announce({0, 0, 10});
    Announce({0, 0, 30});
    EXPECT_EQ(matrix->Opponents().size(), 2u);
    EXPECT_EQ(matrix->Opponents().front().Get(), &again);
    State(DataType::StateRaceLoaded_Activated);
    world.Frame(6);
    // The gap is 20 m again, but the cells were seen to be 0 after the end, so this value was
    // measured in the new run.
    EXPECT_FLOAT_EQ(matrix->CellAt(0, 1).distance, 20.0f);

    // A race left without an end is forgotten when the next one loads.
    State(DataType::StateRaceLoading_Activated);
    EXPECT_TRUE(matrix->Opponents().empty());
    EXPECT_FALSE(matrix->refreshing());
    EXPECT_TRUE(matrix->following());
}

TEST_F(ProximityMatrixTest, ARestartAnnouncedWhileTheEndIsBeingHandledStillFollowsTheNewCars) {
    // The hub applies subscription changes made inside a dispatch after it: the restart's stop and
    // follow must leave the matrix listening.
    RaceLoaded();
    // Sends the restart from inside the delivery of the end message. No frame runs before the next
    // announcement, so both must have been handled by then.
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated,
                          ObserverCallback::FromFunction(
                              this, [] { State(DataType::StateRaceRestart_Activated); }, "restart at once"));
    State(DataType::StateRaceEnd_Activated);
    Announce({0, 0, 0});
    EXPECT_EQ(matrix->Opponents().size(), 1u);
}

TEST_F(ProximityMatrixTest, WithoutAHostTheCarsAreFollowedButNeverRefreshed) {
    engine::LogCapture log;
    // Reset on its own line so the old matrix is gone before the new one is built. A plain
    // assignment would build first and leave two listening for a moment.
    matrix.reset();
    matrix = std::make_unique<OpponentProximityMatrix>(engine::Ref<engine::Component>(), curve);
    RaceLoaded();
    Announce({0, 0, 0});
    Announce({0, 0, 20});
    // Ten frames are 0.2 s, time for two refreshes if there were a host to run them.
    world.Frame(10);
    EXPECT_EQ(matrix->Opponents().size(), 2u);
    EXPECT_EQ(matrix->CellAt(0, 1).distance, 0.0f);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "OpponentProximityMatrix.Start: no task host; AI cars do not see each other close in."));
}

TEST_F(ProximityMatrixTest, ADestroyedMatrixHearsNoMoreOfTheRace) {
    RaceLoaded();
    Announce({0, 0, 0});
    // World, cars and hub live on, so a subscription or task left behind would run into the freed
    // matrix during the messages and frames below.
    matrix.reset();
    Announce({0, 0, 10});
    State(DataType::StateRaceEnd_Activated);
    State(DataType::StateRaceLoading_Activated);
    world.Frame(10);  // the refresh task is gone with it
    SUCCEED();
}

}  // namespace
}  // namespace zephrin
