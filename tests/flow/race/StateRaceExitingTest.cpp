/*
 * Checks how a race is taken apart and handed over to the menu, from the exiting state alone up to
 * whole free rides that start at the pause. The fixture builds a race with opponents, recorder and
 * road, initializes the real menu machine, and records which opponents are reported gone and with
 * what flag the menu starts loading. Exiting spreads its work over frames, so the tests step the
 * world and compare the context after each step. The last tests also follow the order of messages
 * across the states and the time scale the menu receives.
 */
#include "RaceEndFixture.h"

#include "core/environment/IEnvironmentManager.h"
#include "engine/level/LevelGenerator.h"
#include "race/scoring/RewardCalculator.h"
#include "replay/RaceReplayRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

// Counts the calls of Clear, the one call the tests ask about: scenery is cleared after the
// tutorial and kept after other races.
class FakeEnvironment final : public IEnvironmentManager {
public:
    void SetupMenu() override {}
    void SetupRace(int /*configIndex*/) override {}
    void Clear() override { ++clears; }
    void ShowDynamic() override {}
    void HideDynamic() override {}
    int clears = 0;
};

/// A race with two opponents, a player car, a recorder and a road generator, and the real menu
/// machine set up to be returned to.
class RaceExitTest : public RaceEndFixture {
protected:
    // The order matters: the context is filled before the menu is initialized with it, and the
    // listeners are added last.
    RaceExitTest() {
        first = &AddOpponent("OpponentA");
        second = &AddOpponent("OpponentB");
        CarController& car = AddPlayerCar();
        // The fixture keeps ownership and the context gets a reference, so the exit can empty the
        // context's reference while the tests still hold the recorder.
        recorder = std::make_unique<RaceReplayRecorder>(car, "Kestrel", std::vector<int32_t>{}, GhostTuning{});
        // Capturing is switched on so that the exit has something to stop; without it the later
        // check would pass by itself.
        recorder->SetCapturing(true);
        context.ReplayRecorder = engine::Ref<RaceReplayRecorder>(recorder.get());
        context.Environment = &environment;
        generator = &engine::GameObject::Create("Road").AddComponent<engine::LevelGenerator>();
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(generator);
        // Initialization is a task on the host and needs frames to proceed, hence the three frames
        // after it.
        hostObject->GetComponent<engine::CallRecorder>()->StartTask(StateMenu::Initialize(context));
        world.Frame(3);
        // Both listeners are added after the menu's set-up frames, so the lists hold only what an
        // exit causes.
        DataRouter::Subscribe(DataType::RaceOpponentDeactivated,
                              DataRouter::ObserverCallback::FromFunction(
                                  this,
                                  [this] {
                                      auto transform =
                                          DataRouter::GetData<engine::Ref<engine::Transform>>(DataType::RaceOpponentDeactivated);
                                      deactivated.push_back(transform ? transform->gameObject().name() : "<none>");
                                  },
                                  "Opponents"));
        DataRouter::Subscribe(DataType::StateMenuLoading_Activated,
                              DataRouter::ObserverCallback::FromFunction(
                                  this,
                                  [this] {
                                      // The flag tells the menu where it comes from: true after a
                                      // race whose road is kept, false when it has to open as at a
                                      // fresh start.
                                      menuFromRace.push_back(DataRouter::GetData<bool>(DataType::StateMenuLoading_Activated));
                                  },
                                  "Menu"));
    }

    CarController* first = nullptr;
    CarController* second = nullptr;
    std::unique_ptr<RaceReplayRecorder> recorder;
    FakeEnvironment environment;
    engine::LevelGenerator* generator = nullptr;
    std::vector<std::string> deactivated;
    std::vector<bool> menuFromRace;
};

// Activate does the first step itself, and each of the three frames does one more: opponents, then
// player car and recorder, then the change to the menu. The checks between the frames pin this
// order, so moving work from one frame to another breaks the test.
TEST_F(RaceExitTest, TearsTheRaceDownFrameByFrameAndReturnsToTheMenuWithTheRoadStillBuilt) {
    context.RaceType = RaceType::SinglePlayer;
    StateRaceExiting::Activate();
    EXPECT_EQ(context.OpponentCars.size(), 2u) << "the first frame only stops recording and playback";
    EXPECT_FALSE(recorder->IsCapturing());

    world.Frame();
    EXPECT_EQ(deactivated, (std::vector<std::string>{"OpponentB", "OpponentA"})) << "last to first";
    EXPECT_TRUE(context.OpponentCars.empty());
    EXPECT_TRUE(context.OpponentAIs.empty());
    EXPECT_TRUE(context.PlayerCar);

    // The player car outlives the opponents by one frame, and the menu must not have been told
    // anything yet.
    world.Frame();
    EXPECT_FALSE(context.PlayerCar);
    EXPECT_FALSE(context.ReplayRecorder);
    EXPECT_TRUE(StateRaceExiting::IsActive());
    EXPECT_TRUE(menuFromRace.empty());

    // The environment count stays 0 and the road object active, since the menu goes on using both.
    world.Frame();
    EXPECT_FALSE(StateRaceExiting::IsActive());
    EXPECT_FALSE(StateRace::IsActive());
    EXPECT_EQ(menuFromRace, (std::vector<bool>{true}));
    EXPECT_EQ(environment.clears, 0);
    EXPECT_TRUE(generator->gameObject().activeSelf()) << "the race road stays for the menu";
}

// After three frames, when another race would already be in the menu, the tutorial has only
// cleared the scenery and is still exiting. The road has to be cleared as well before the menu may
// load, which the four further frames allow for.
TEST_F(RaceExitTest, TheTutorialClearsSceneryAndRoadAndOpensTheMenuAsAtAFreshStart) {
    context.RaceType = RaceType::Tutorial;
    int cleared = 0;
    // The event is static and outlives the test, while the lambda refers to a local counter. It
    // must be removed before the test returns, so the checks in between are EXPECTs: a failed
    // ASSERT would return early and skip the removal.
    const int32_t clearedId = engine::LevelGenerator::onCleared().Add([&cleared] { ++cleared; });
    StateRaceExiting::Activate();
    world.Frame(3);
    EXPECT_EQ(environment.clears, 1);
    EXPECT_TRUE(StateRaceExiting::IsActive());
    EXPECT_TRUE(menuFromRace.empty());

    world.Frame(4);
    EXPECT_FALSE(StateRaceExiting::IsActive());
    EXPECT_FALSE(StateRace::IsActive());
    EXPECT_EQ(menuFromRace, (std::vector<bool>{false}));
    EXPECT_EQ(cleared, 1);
    engine::LevelGenerator::onCleared().Remove(clearedId);
}

// Ending an opponent race from the pause skips result and post-finish and goes directly to
// exiting. Has can be true only for keys the log subscribed to, so the two negative checks count
// only as long as RaceEndMessages lists those messages.
TEST_F(RaceExitTest, FromThePauseAnOpponentRaceExitsToTheMenuWithoutAResult) {
    context.RaceType = RaceType::OpponentRace;
    MessageLog log(RaceEndMessages());
    StateRacePause::Activate();
    Send(DataType::UI_RaceEnd);
    world.Frame(5);
    EXPECT_FALSE(log.Has("RaceOpponentRaceResult"));
    EXPECT_FALSE(log.Has("StateRacePostFinish_Activated"));
    EXPECT_TRUE(log.Has("StateRaceExiting_Deactivated"));
    EXPECT_EQ(menuFromRace, (std::vector<bool>{true}));
}

// Post-finish and decay both last 0.5 s, or 25 frames, which keeps the ride through all the states
// short.
TEST_F(RaceExitTest, AFreeRideLeavesThroughRewardPostFinishEndAndExitingIntoTheMenu) {
    context.RaceType = RaceType::FreeRide;
    context.RaceSettings->PostFinishDuration = 0.5f;
    context.RaceSettings->RaceEndDecayDuration = 0.5f;
    MessageLog log({DataType::StateRacePause_Activated, DataType::RaceFreeRideResult,
                    DataType::StateRacePostFinish_Activated, DataType::StateRaceEnd_Activated,
                    DataType::StateRaceEnd_DecayDone, DataType::StateRaceExiting_Activated,
                    DataType::StateRace_Deactivated});
    // The real calculator is not initialized in this test, so this listener answers the result at
    // once with the message that the reward is calculated.
    DataRouter::Subscribe(DataType::RaceFreeRideResult,
                          DataRouter::ObserverCallback::FromFunction(
                              this, [] { DataRouter::Publish(DataType::RaceFreeRideResultRewardCalculated, int32_t{0}); },
                              "RewardCalculator"));
    RunAt(1.0f, 0.02f);
    StateRacePause::Activate();
    Send(DataType::UI_RaceEnd);
    // Waits for the end of the decay before pressing Continue. An earlier press would leave the
    // end screen mid-decay, and DecayDone would be lacking in the expected order.
    ASSERT_TRUE(RunUntil(log, "StateRaceEnd_DecayDone"));
    Send(DataType::UI_RaceEnd_Continue);
    // Ten frames are plenty for the teardown, which needs three after an ordinary race; a stuck
    // exit fails here quickly and not after the default 1000 frames.
    ASSERT_TRUE(RunUntil(log, "StateRace_Deactivated", 10));
    EXPECT_EQ(log.Joined(),
              "StateRacePause_Activated RaceFreeRideResult StateRacePostFinish_Activated StateRaceEnd_Activated "
              "StateRaceEnd_DecayDone StateRaceExiting_Activated StateRace_Deactivated");
    EXPECT_EQ(menuFromRace, (std::vector<bool>{true}));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the menu never runs slowed";
}

// Here the reward comes from RewardCalculator, and TimeScaleControl takes part in setting the time
// scale, so the test covers their work together with the states.
TEST_F(RaceExitTest, WithTheRealRewardCalculatorAndTimeOwnerAFreeRideEndsInTheMenuAtFullSpeed) {
    context.RaceType = RaceType::FreeRide;
    context.RaceSettings->PostFinishDuration = 0.5f;
    context.RaceSettings->RaceEndDecayDuration = 0.5f;
    RewardCalculator::Initialize(context);
    TimeScaleControl::Initialize();
    MessageLog log({DataType::RaceFreeRideResultRewardCalculated, DataType::StateRacePostFinish_Activated,
                    DataType::StateRaceEnd_DecayDone, DataType::StateRace_Deactivated});
    // The slowed speed is given to both the race state and the time owner, so that the two agree
    // on 0.65 as the base when the pause begins.
    StateRace::BaseTimeScale = 0.65f;
    TimeScaleControl::SetBaseScale(0.65f);
    StateRacePause::Activate();
    // Lets the pause last for some frames before the race is ended from it.
    world.Frame(10);
    Send(DataType::UI_RaceEnd);
    ASSERT_TRUE(RunUntil(log, "StateRaceEnd_DecayDone"));
    Send(DataType::UI_RaceEnd_Continue);
    ASSERT_TRUE(RunUntil(log, "StateRace_Deactivated", 10));
    EXPECT_EQ(log.Joined(),
              "RaceFreeRideResultRewardCalculated StateRacePostFinish_Activated StateRaceEnd_DecayDone "
              "StateRace_Deactivated");
    EXPECT_EQ(menuFromRace, (std::vector<bool>{true}));
    // Leaving the end screen gives back the race's own speed, 0.65 here. The menu needs 1 and the
    // normal step of 0.02, so the way out must also drop the race's base scale.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace zephrin::testing
