/*
 * Checks how the race pause slows the clock and which state takes over from it. The tests set a
 * time scale or race type through the shared fixture, send the UI messages that the buttons
 * publish, and read back engine::Time, the active state and the messages in the log. Clock, states
 * and DataRouter are reached through static calls, so a log is cleared once the pause is entered
 * wherever only the button's own messages should count. Parameterised suites cover the ease, the
 * end button per race type and the free-ride exchange of result and reward; the plain tests cover
 * photo, tire screen, resume and restart.
 */
#include "RaceEndFixture.h"

#include "core/context/FreeRideNewResult.h"
#include "core/context/FreeRideResult.h"
#include "flow/race/StateRaceInternal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

// ---- The ease ---------------------------------------------------------------------------------------

struct EaseCase {
    // Time scale running when the pause starts. The test divides by it, so it must not be zero.
    float startScale;
    /// Scales applied until 0.01 is reached, the first (at once) included.
    int steps;
};

class PauseEaseTest : public RaceEndFixture, public ::testing::WithParamInterface<EaseCase> {};

// Collects each distinct scale while fixed steps run, then checks the number of scales, the first
// one and the last one. 60 steps are more than either case needs, so the scale also has time to
// stay at its floor.
TEST_P(PauseEaseTest, EasesToTheLowestScaleInTheExpectedStepsKeepingPhysicsAtRealTimeRate) {
    const EaseCase ease = GetParam();
    RunAt(ease.startScale, 0.02f);
    StateRacePause::Activate();
    std::vector<float> applied{engine::Time::timeScale()};
    for (int i = 0; i < 60; ++i) {
        world.FixedStep();
        // Only a change is recorded, so steps that leave the scale alone, such as those after the
        // floor is reached, do not add to the count.
        if (engine::Time::timeScale() != applied.back()) {
            applied.push_back(engine::Time::timeScale());
        }
        // The fixed step has to shrink with the scale, which keeps the number of physics steps per
        // real second constant. Started at 0.65, the floor of 0.01 gives 0.02 * 0.01 / 0.65, about
        // 0.00031 s.
        EXPECT_NEAR(engine::Time::fixedDeltaTime(), 0.02f * engine::Time::timeScale() / ease.startScale, 1e-6f);
    }
    // Fatal on a mismatch, because the index size() - 2 below needs at least two entries.
    ASSERT_EQ(static_cast<int>(applied.size()), ease.steps);
    EXPECT_FLOAT_EQ(applied.back(), StateRacePause::kPausedScale);
    EXPECT_GT(applied[applied.size() - 2], StateRacePause::kPausedScale);
    // The first cut is made inside Activate, before any fixed step has run: 1.0 becomes 0.8 and
    // 0.65 becomes 0.52.
    EXPECT_NEAR(applied.front(), ease.startScale * 0.8f, 1e-6f);
}

// The counts fit a factor of 0.8 per step with a floor at 0.01. From 1.0, twenty steps give about
// 0.0115 and the 21st would be 0.0092, so it lands on the floor. From 0.65, eighteen steps give
// about 0.0117 and the 19th reaches the floor.
INSTANTIATE_TEST_SUITE_P(FromFullAndNearRoadEndSpeed, PauseEaseTest,
                         ::testing::Values(EaseCase{1.0f, 21}, EaseCase{0.65f, 19}));

// ---- Time across the photo ----------------------------------------------------------------------------

TEST_F(RaceEndFixture, PausePhotoCloseResumeRunsAgainAtTheTimeOfBeforeThePause) {
    // Neither value is the usual 1.0 or 0.02, so a resume that fell back to those would fail the
    // checks at the end.
    RunAt(0.65f, 0.015f);
    StateRace::BaseTimeScale = 0.65f;
    // Samples scale and fixed step at the moment the pause announces its exit. It must exist
    // before the first exit, as the pause is left twice here: entry 0 is for the photo, entry 1
    // for the resume.
    TimeAtMessage atPauseExit(DataType::StateRacePause_Deactivated);
    StateRacePause::Activate();
    world.Frame(40);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.01f);

    Send(DataType::UI_Race_Photo);
    EXPECT_TRUE(StateRacePhoto::IsActive());
    EXPECT_FALSE(StateRacePause::IsActive());
    // The photo stops time completely, while the pause only slows it to 0.01.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    world.Frame(10);

    Send(DataType::UI_RacePhoto_Close);
    ASSERT_TRUE(StateRacePause::IsActive());
    // No frame runs between the close and this check, so a second ease from a higher scale would
    // be noticed.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.01f) << "the pause comes back frozen at once";

    Send(DataType::UI_RaceResume);
    EXPECT_TRUE(StateRacePlay::IsActive());
    ASSERT_EQ(atPauseExit.scales.size(), 2u);
    EXPECT_FLOAT_EQ(atPauseExit.scales[0], 0.01f) << "leaving for the photo keeps the pause's freeze";
    EXPECT_FLOAT_EQ(atPauseExit.scales[1], 0.65f);
    // The time is already restored when the exit message goes out, so subscribers to it see the
    // race's own step.
    EXPECT_FLOAT_EQ(atPauseExit.steps[1], 0.015f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.65f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.015f);
    EXPECT_FALSE(StateRacePause::HasSavedTime());
}

// The tire screen freezes time just as the pause does, yet the pause state is not active
// meanwhile, and closing the screen leads to play instead of the pause.
TEST_F(RaceEndFixture, ATireScreenOpenedFromPlayFreezesAndResumesPlayWithTheTimeRestored) {
    RunAt(1.0f, 0.02f);
    StateRacePause::OpenTireFromPlay();
    world.Frame(30);
    EXPECT_TRUE(StateRaceTire::IsActive());
    EXPECT_FALSE(StateRacePause::IsActive());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.01f);

    Send(DataType::UI_Tire_Close);
    EXPECT_FALSE(StateRaceTire::IsActive());
    EXPECT_TRUE(StateRacePlay::IsActive());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

// ---- Ending the race from the pause -------------------------------------------------------------------

struct EndCase {
    RaceType type;
    /// The result message published by the end button; empty for none.
    std::string result;
    /// The state active right after the button: "Pause", "PostFinish" or "Exiting".
    std::string next;
};

class PauseEndTest : public RaceEndFixture, public ::testing::WithParamInterface<EndCase> {};

// Presses the end button once and checks both the result message and the next state. An empty
// `result` matches none of the listed names, so for those types every one of them must be absent.
TEST_P(PauseEndTest, EndButtonFinishesOrLeavesAsTheRaceTypeWants) {
    const EndCase end = GetParam();
    // The type has to be in the context before CreateRules is handed that context.
    context.RaceType = end.type;
    race_detail::CreateRules(context);
    AddPlayerCar();
    MessageLog log(RaceEndMessages());
    StateRacePause::Activate();
    log.Clear();

    Send(DataType::UI_RaceEnd);

    const std::vector<std::string> results = {"RaceFreeRideResult", "RaceFreeRideNewResult", "RaceEnduranceResult",
                                              "RaceSinglePlayerResult", "RaceOpponentRaceResult",
                                              "RaceFreeRideGMResult"};
    for (const std::string& name : results) {
        EXPECT_EQ(log.Has(name), name == end.result) << name;
    }
    // `next` holds one name, so exactly one of these three states may be active.
    EXPECT_EQ(StateRacePause::IsActive(), end.next == "Pause");
    EXPECT_EQ(StateRacePostFinish::IsActive(), end.next == "PostFinish");
    EXPECT_EQ(StateRaceExiting::IsActive(), end.next == "Exiting");
    race_detail::ResetRules();
}

// Free rides stay in the pause until their reward arrives, endurance goes on to post finish at
// once, and the remaining types leave without a result.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfEnd, PauseEndTest,
    ::testing::Values(EndCase{RaceType::FreeRide, "RaceFreeRideResult", "Pause"},
                      EndCase{RaceType::FreeRideNew, "RaceFreeRideNewResult", "Pause"},
                      EndCase{RaceType::Endurance, "RaceEnduranceResult", "PostFinish"},
                      EndCase{RaceType::OpponentRace, "", "Exiting"}, EndCase{RaceType::FreeRideGM, "", "Exiting"},
                      EndCase{RaceType::SinglePlayer, "", "Exiting"}));

struct FreeRideCase {
    RaceType type;
    DataType result;
    DataType reward;
};

// Runs each test for both free-ride types, which differ in their result message, its payload type
// and the reward message that answers it.
class FreeRideEndTest : public RaceEndFixture, public ::testing::WithParamInterface<FreeRideCase> {};

TEST_P(FreeRideEndTest, OneResultPerPauseThenPostFinishOnTheRewardAnswer) {
    const FreeRideCase ride = GetParam();
    context.RaceType = ride.type;
    AddPlayerCar();
    // A stale distance that must not be sent: the result has to carry the current
    // StateRace::PlayerDistance().
    context.FreeRideResult.Distance = 999;
    context.FreeRideNewResult.Distance = 999;
    int results = 0;
    int32_t sentDistance = -1;
    DataRouter::Subscribe(ride.result, DataRouter::ObserverCallback::FromFunction(
                                           &results,
                                           [&] {
                                               ++results;
                                               // GetData needs the payload type that belongs to the
                                               // message, so the race type selects it.
                                               sentDistance = ride.type == RaceType::FreeRide
                                                                  ? DataRouter::GetData<FreeRideResult>(ride.result).Distance
                                                                  : DataRouter::GetData<FreeRideNewResult>(ride.result).Distance;
                                           },
                                           "Results"));
    RunAt(1.0f, 0.02f);
    StateRacePause::Activate();
    world.Frame(5);

    Send(DataType::UI_RaceEnd);
    // A second press while the reward is still pending must not publish another result.
    Send(DataType::UI_RaceEnd);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(sentDistance, StateRace::PlayerDistance());
    EXPECT_TRUE(StateRacePause::IsActive()) << "the pause waits for the reward";

    Send(ride.reward);
    EXPECT_FALSE(StateRacePause::IsActive());
    EXPECT_TRUE(StateRacePostFinish::IsActive());
    EXPECT_EQ(results, 1);
}

// The answer arrives before the publishing call has returned, so the pause must be ready for it
// before it sends the result.
TEST_P(FreeRideEndTest, ARewardAnsweredInsideTheResultDispatchLeavesThePauseAtOnce) {
    const FreeRideCase ride = GetParam();
    context.RaceType = ride.type;
    AddPlayerCar();
    // The reward calculator answers from inside the result's own dispatch.
    DataRouter::Subscribe(ride.result, DataRouter::ObserverCallback::FromFunction(
                                           this, [ride] { DataRouter::Publish(ride.reward, int32_t{0}); },
                                           "RewardCalculator"));
    StateRacePause::Activate();
    Send(DataType::UI_RaceEnd);
    EXPECT_FALSE(StateRacePause::IsActive());
    EXPECT_TRUE(StateRacePostFinish::IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    BothFreeRides, FreeRideEndTest,
    ::testing::Values(FreeRideCase{RaceType::FreeRide, DataType::RaceFreeRideResult,
                                   DataType::RaceFreeRideResultRewardCalculated},
                      FreeRideCase{RaceType::FreeRideNew, DataType::RaceFreeRideNewResult,
                                   DataType::RaceFreeRideNewResultRewardCalculated}));

// The pause is never entered here, so the answer finds nobody waiting for it.
TEST_F(RaceEndFixture, ARewardAnswerOutsideThePauseChangesNothing) {
    context.RaceType = RaceType::FreeRide;
    Send(DataType::RaceFreeRideResultRewardCalculated);
    EXPECT_FALSE(StateRacePostFinish::IsActive());
}

// ---- Restart from the pause ---------------------------------------------------------------------------

TEST_F(RaceEndFixture, RestartFromThePauseGoesStraightToTheRestartWhenATireIsUsable) {
    MessageLog log(RaceEndMessages());
    RunAt(1.0f, 0.02f);
    StateRacePause::Activate();
    world.Frame(5);
    log.Clear();
    Send(DataType::UI_RaceRestart);
    // Joined keeps the order of publishing: the pause announces its exit before the restart
    // announces itself.
    EXPECT_EQ(log.Joined(), "StateRacePause_Deactivated StateRaceRestart_Activated");
    // The restart begins at normal speed although play was not entered in between.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RaceEndFixture, RestartFromThePauseWithoutAUsableTireOpensTheTireScreenThenRestarts) {
    TiresManager::SetTireAvailableForTests(false);
    MessageLog log(RaceEndMessages());
    StateRacePause::Activate();
    log.Clear();
    Send(DataType::UI_RaceRestart);
    EXPECT_EQ(log.Joined(), "StateRacePause_Deactivated StateRaceTire_Activated");
    EXPECT_FALSE(StateRaceTire::AppliesTireImmediately());

    log.Clear();
    // The same close message returned to play when the screen was opened from play; here it has to
    // continue the restart that was asked for.
    Send(DataType::UI_Tire_Close);
    EXPECT_EQ(log.Joined(), "StateRaceTire_Deactivated StateRaceRestart_Activated");
}

TEST_F(RaceEndFixture, ButtonsOfThePauseScreenDoNothingOnceThePauseIsLeft) {
    StateRacePause::Activate();
    Send(DataType::UI_RaceResume);
    ASSERT_TRUE(StateRacePlay::IsActive());
    // Created after the resume, so only messages caused by the three late buttons can appear in
    // it.
    MessageLog log(RaceEndMessages());
    for (DataType key : {DataType::UI_RaceEnd, DataType::UI_RaceRestart, DataType::UI_Race_Photo}) {
        Send(key);
    }
    EXPECT_FALSE(log.Has("StateRaceExiting_Activated"));
    EXPECT_FALSE(log.Has("StateRaceRestart_Activated"));
    EXPECT_FALSE(log.Has("StateRacePhoto_Activated"));
}

}  // namespace
}  // namespace zephrin::testing
