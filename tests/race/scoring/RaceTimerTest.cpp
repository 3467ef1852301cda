/*
 * Race-state messages published through DataRouter drive the countdown and the stopwatch, while a
 * test world advances in 0.25 s frames. The fixture collects the published countdown values and
 * time-outs, and the tests compare them with exact frame counts. A start needs the intro to end
 * before play begins, whereas a resume sends the play message alone. The mileage test at the end
 * uses neither clock nor world and feeds distance steps straight through the router. RaceTimer,
 * MileageTracker and DataRouter hold global state, so each test resets what it uses before and
 * after.
 */
#include "race/scoring/RaceTimer.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "race/scoring/MileageTracker.h"
#include "race/scoring/TimeRaceRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

/// The clocks on a context with a host, driven by 0.25 s frames; the published clock values are kept.
class RaceTimerTest : public ::testing::Test {
protected:
    // Both globals are cleared before anything subscribes, so state from an earlier test cannot
    // leak in. Initialize comes last, when the context already has its host and level records and
    // the recorders are listening.
    RaceTimerTest() {
        DataRouter::ResetForTests();
        RaceTimer::ResetForTests();
        context.TaskHost = engine::Ref<engine::Component>(host);
        context.SelectedSinglePlayerData = std::make_shared<SinglePlayerData>();
        context.SelectedTandemData = std::make_shared<TandemData>();
        context.TutorialSettings = std::make_shared<TutorialSettings>();
        DataRouter::Subscribe(
            DataType::RaceTimer,
            ObserverCallback::FromFunction(
                this, [this] { ticks.push_back(DataRouter::GetData<int32_t>(DataType::RaceTimer)); },
                "ticks"));
        DataRouter::Subscribe(DataType::RaceNoTimeLeft, ObserverCallback::FromFunction(
                                                            this, [this] { ++timeOuts; }, "timeOut"));
        RaceTimer::Initialize(context);
    }
    // The subscriptions capture `this`, so the globals are reset here in the destructor body,
    // while `ticks` and `timeOuts` still exist.
    ~RaceTimerTest() override {
        RaceTimer::ResetForTests();
        DataRouter::ResetForTests();
    }

    // The intro message is what arms a new clock. Play activation alone just continues a paused
    // one, which is why ResumePlay leaves the intro out.
    void StartPlay() {
        DataRouter::Publish(DataType::StateRaceIntro_Deactivated, int32_t{0});
        DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0});
    }
    void PausePlay() { DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0}); }
    void ResumePlay() { DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0}); }

    // Declared first because `host` is created inside this world, and members are initialised in
    // declaration order and destroyed in reverse.
    engine::TestWorld world{0.25};
    engine::Component& host =
        engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    GameContext context;
    std::vector<int32_t> ticks;
    int timeOuts = 0;
};

TEST_F(RaceTimerTest, TheCountdownOfEachLimitedRaceRunsOnRealTimeAndRunsOutOnce) {
    context.SelectedSinglePlayerData->TimeLimit = 1;
    context.SelectedTandemData->TimeLimit = 1;
    context.TutorialSettings->DurationSecs = 1;
    for (RaceType type : {RaceType::SinglePlayer, RaceType::Tandem, RaceType::Tutorial}) {
        ticks.clear();
        timeOuts = 0;
        context.RaceType = type;
        engine::Time::SetTimeScale(0.1f);  // slow motion does not slow the clock
        StartPlay();
        world.Frame(4);
        // The first frame takes no time off, so four frames see 1, 0.75, 0.5 and 0.25 s left.
        // Fractions are cut, which gives 1, 0, 0, 0, and the fifth frame reaches zero.
        EXPECT_EQ(ticks, (std::vector<int32_t>{1, 0, 0, 0})) << RaceTypeName(type);
        EXPECT_EQ(timeOuts, 0) << RaceTypeName(type);
        world.Frame();
        EXPECT_EQ(ticks.back(), 0);
        EXPECT_EQ(timeOuts, 1) << RaceTypeName(type);
        // Two more seconds must not publish a second time-out.
        world.Frame(8);
        EXPECT_EQ(timeOuts, 1) << RaceTypeName(type);
        EXPECT_FALSE(RaceTimer::IsRunning());
    }
}

TEST_F(RaceTimerTest, AZeroSecondCountdownRunsOutOnTheFrameAfterItStarts) {
    context.RaceType = RaceType::SinglePlayer;
    context.SelectedSinglePlayerData->TimeLimit = 0;
    StartPlay();
    // Even with nothing to count, the time-out waits for a frame and is not sent from inside the
    // start message.
    EXPECT_EQ(timeOuts, 0);
    world.Frame();
    EXPECT_EQ(ticks, (std::vector<int32_t>{0}));
    EXPECT_EQ(timeOuts, 1);
}

TEST_F(RaceTimerTest, APauseHoldsTheCountdownWhereItWas) {
    context.RaceType = RaceType::SinglePlayer;
    context.SelectedSinglePlayerData->TimeLimit = 2;
    StartPlay();
    world.Frame(3);
    // Three frames take two quarters off the 2 s, as the first one is free.
    EXPECT_FLOAT_EQ(RaceTimer::Remaining(), 1.5f);
    PausePlay();
    EXPECT_TRUE(RaceTimer::IsPaused());
    // Ten seconds of frames, far more than the 1.5 s left, so a clock that ran on would show.
    world.Frame(40);
    EXPECT_FLOAT_EQ(RaceTimer::Remaining(), 1.5f);
    EXPECT_EQ(timeOuts, 0);
    ResumePlay();
    // The first frame after a resume is free again: six frames leave 0.25 s and the seventh runs
    // out.
    world.Frame(6);
    EXPECT_EQ(timeOuts, 0);
    world.Frame();
    EXPECT_EQ(timeOuts, 1);
}

TEST_F(RaceTimerTest, TheStopwatchOfATimeRaceSkipsThePausedMinute) {
    context.RaceType = RaceType::TimeRace;
    std::vector<float> durations;
    DataRouter::Subscribe(
        DataType::RaceDuration,
        ObserverCallback::FromFunction(
            &durations,
            [&durations] { durations.push_back(DataRouter::GetData<float>(DataType::RaceDuration)); },
            "durations"));
    StartPlay();
    // The stopwatch publishes its zero at the start, before a frame has passed.
    EXPECT_EQ(durations, (std::vector<float>{0.0f}));
    // Unlike the countdown, the stopwatch counts its first frame, so four frames make a full
    // second.
    world.Frame(4);
    EXPECT_FLOAT_EQ(RaceTimer::Elapsed(), 1.0f);
    PausePlay();
    // 240 frames of 0.25 s are the paused minute. Counting them would give 61.5 s at the end, not
    // 1.5 s.
    world.Frame(240);
    ResumePlay();
    world.Frame(2);
    EXPECT_FLOAT_EQ(RaceTimer::Elapsed(), 1.5f);
    EXPECT_FLOAT_EQ(durations.back(), 1.5f);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(RaceTimerTest, ATimeRaceReachingItsGoalKeepsTheStopwatchsSecondsWithoutThePause) {
    context.RaceType = RaceType::TimeRace;
    context.SelectedTimeRaceData = std::make_shared<TimeRaceData>();
    context.SelectedTimeRaceData->GoalDistance = 500;
    int results = 0;
    DataRouter::Subscribe(DataType::RaceTimeRaceResult,
                          ObserverCallback::FromFunction(&results, [&results] { ++results; }, "result"));
    TimeRaceRules rules(context);
    StartPlay();
    rules.Activate();
    world.Frame(4);
    PausePlay();
    world.Frame(240);
    ResumePlay();
    world.Frame(2);
    // Just short of the goal gives no result, while exactly 500 does, so the goal distance itself
    // counts as reached.
    DataRouter::Publish(DataType::RaceDistance, 499.9);
    EXPECT_EQ(results, 0);
    DataRouter::Publish(DataType::RaceDistance, 500.0);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(context.TimeRaceResult.Result, RaceResult::Ok);
    EXPECT_FLOAT_EQ(context.TimeRaceResult.Duration, 1.5f);
}

TEST_F(RaceTimerTest, TheClockStopsWhenTheRaceFinishesRestartsOrIsLeft) {
    context.RaceType = RaceType::Tandem;
    context.SelectedTandemData->TimeLimit = 1;
    for (DataType stop : {DataType::StateRacePostFinish_Activated, DataType::StateRaceEnd_Activated,
                          DataType::StateRaceRestart_Activated, DataType::StateRaceExiting_Activated}) {
        StartPlay();
        world.Frame();
        DataRouter::Publish(stop, int32_t{0});
        EXPECT_FALSE(RaceTimer::IsRunning()) << DataTypeName(stop);
        // Without a new intro this must not revive the stopped clock. Ten frames are 2.5 s, enough
        // for a 1 s limit to run out if it did.
        ResumePlay();
        world.Frame(10);
        // The count is not cleared between rounds, so a late time-out from an earlier stop would
        // fail here too.
        EXPECT_EQ(timeOuts, 0) << DataTypeName(stop);
    }
}

TEST_F(RaceTimerTest, FreeRidesAndOpponentRacesHaveNoClock) {
    for (RaceType type :
         {RaceType::FreeRide, RaceType::OpponentRace, RaceType::Endurance, RaceType::FreeRideGM}) {
        context.RaceType = type;
        StartPlay();
        world.Frame(3);
        EXPECT_FALSE(RaceTimer::IsRunning()) << RaceTypeName(type);
    }
    EXPECT_TRUE(ticks.empty());
}

TEST(MileageTracker, CountsEveryMetreEitherWayAndTheDriftedOnesBetweenDriftAndTimeout) {
    DataRouter::ResetForTests();
    MileageTracker::ResetForTests();
    GameContext context;
    // A non-zero start value shows both that early distance is ignored and that the intro sets the
    // mileage back to 0.
    context.RaceStatistics.Mileage = 99.0;
    MileageTracker::Initialize(context);
    auto drive = [](double metres) { DataRouter::Publish(DataType::RaceDistanceIncrement, metres); };

    drive(5.0);
    EXPECT_EQ(context.RaceStatistics.Mileage, 99.0) << "nothing counts before the intro";
    DataRouter::Publish(DataType::StateRaceIntro_Activated, int32_t{0});
    EXPECT_EQ(context.RaceStatistics.Mileage, 0.0);
    drive(20.0);
    drive(-10.0);
    DataRouter::Publish(DataType::RaceDrift, int32_t{1});
    drive(7.0);
    DataRouter::Publish(DataType::RaceNoDriftTimeout, 2.0f);
    drive(3.0);
    // 20 + 10 + 7 + 3: reversing adds its absolute distance. The drift share holds just the 7 m
    // driven between the drift message and its timeout.
    EXPECT_DOUBLE_EQ(context.RaceStatistics.Mileage, 40.0);
    EXPECT_DOUBLE_EQ(context.RaceStatistics.MileageDrift, 7.0);

    // The finish ends the counting, so the 50 m after it are lost.
    DataRouter::Publish(DataType::StateRacePostFinish_Activated, int32_t{0});
    drive(50.0);
    EXPECT_DOUBLE_EQ(context.RaceStatistics.Mileage, 40.0);
    MileageTracker::ResetForTests();
    DataRouter::ResetForTests();
}

}  // namespace
}  // namespace zephrin
