/*
 * Checks how a race ends: the real-time decay that slows the game and fades the car's sounds, the
 * post-finish roll, the buttons of the end screen and the saving of a ghost. The tests activate a
 * state directly, send button messages through DataRouter and advance the world by frames of 0.02
 * s, so 50 frames are 1 s. The states are static and keep their data between calls, so the
 * fixture's resets are what separates one test from the next. Message logs have to subscribe
 * before the state is activated, since activation publishes at once.
 */
#include "RaceEndFixture.h"

#include "data/gamedata/LevelRecords.h"
#include "replay/RaceReplayRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zephrin::testing {
namespace {

// ---- The end decay ------------------------------------------------------------------------------------

class EndDecayTest : public RaceEndFixture, public ::testing::WithParamInterface<float> {};

// Fifty frames of 0.02 s are 1 s, half of the 2 s decay. The volumes are read before the decay
// starts because it changes the same fields it is measured against.
TEST_P(EndDecayTest, HalfwayThroughTheDurationTheScaleIsHalfwayAndTheSoundsAtHalfVolume) {
    const float start = GetParam();
    context.RaceSettings->RaceEndDecayDuration = 2.0f;
    CarController& car = AddPlayerCar();
    const float engineVolume = car.maxEngineSoundVolume;
    const float brakeVolume = car.maxBrakeSoundVolume;
    RunAt(start, 0.02f);

    StateRaceEnd::StartDecay();
    world.Frame(50);  // 1 s of real time
    const float halfway = start + 0.5f * (StateRaceEnd::kDecayedScale - start);
    EXPECT_NEAR(engine::Time::timeScale(), halfway, 1e-3f);
    // The physics step shrinks in proportion to the scale. With the scale still at `start` the
    // step is 0.02, at half of `start` it would be 0.01, so the number of physics steps per real
    // second stays the same throughout the decay.
    EXPECT_NEAR(engine::Time::fixedDeltaTime(), 0.02f * engine::Time::timeScale() / start, 1e-6f);
    EXPECT_NEAR(car.maxEngineSoundVolume, engineVolume * 0.5f, 1e-3f);
    EXPECT_NEAR(car.maxBrakeSoundVolume, brakeVolume * 0.5f, 1e-3f);
    EXPECT_FALSE(StateRaceEnd::IsDecayDone());

    // Brings the total to 101 frames, 2.02 s, so that the end of the 2 s decay is passed and not
    // merely touched.
    world.Frame(51);
    EXPECT_TRUE(StateRaceEnd::IsDecayDone());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), StateRaceEnd::kDecayedScale);
    EXPECT_FLOAT_EQ(car.maxEngineSoundVolume, engineVolume) << "the volumes come back once the audio is paused";
    EXPECT_TRUE(car.audioPaused);
}

// A start of 0.65 fails any decay that assumes it begins at full speed, which a start of 1 alone
// would not reveal.
INSTANTIATE_TEST_SUITE_P(FromFullAndNearRoadEndSpeed, EndDecayTest, ::testing::Values(1.0f, 0.65f));

// No frame is run here: with a duration of zero, StartDecay itself has to set the final scale and
// leave no routine behind.
TEST_F(RaceEndFixture, ADecayOfNoDurationEndsAtOnce) {
    context.RaceSettings->RaceEndDecayDuration = 0.0f;
    StateRaceEnd::StartDecay();
    EXPECT_TRUE(StateRaceEnd::IsDecayDone());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), StateRaceEnd::kDecayedScale);
    EXPECT_FALSE(StateRace::EndDecayRoutine.IsRunning());
}

TEST_F(RaceEndFixture, LeavingTheEndScreenMidDecayRestoresTheTimeSavedWhenTheDecayBegan) {
    context.RaceSettings->RaceEndDecayDuration = 2.0f;
    context.RaceSettings->PostFinishDuration = 0.2f;
    AddPlayerCar();
    RunAt(0.65f, 0.015f);
    // Records scale and step at the moment the message is dispatched, which shows that time is
    // already restored for whoever listens to the end screen's exit, and not just some frames
    // later.
    TimeAtMessage atEndExit(DataType::StateRaceEnd_Deactivated);
    StateRacePostFinish::Activate();
    world.Frame(25);  // 0.5 s: the end screen is up, the decay halfway down
    ASSERT_TRUE(StateRaceEnd::IsActive());
    // Makes sure the decay has really moved the scale away from 0.65; otherwise the restored value
    // below would prove nothing.
    ASSERT_LT(engine::Time::timeScale(), 0.6f);

    // Publishing runs the subscribers before it returns, so the whole exit from the end screen is
    // checked without another frame.
    Send(DataType::UI_RaceEnd_Continue);
    ASSERT_EQ(atEndExit.scales.size(), 1u);
    EXPECT_FLOAT_EQ(atEndExit.scales[0], 0.65f);
    EXPECT_FLOAT_EQ(atEndExit.steps[0], 0.015f);
    EXPECT_FALSE(StateRace::EndDecayRoutine.IsRunning());
    EXPECT_TRUE(StateRaceExiting::IsActive());
    EXPECT_FALSE(context.PlayerCar) << "the end screen takes the player car away";
}

// One case of how long post-finish lasts against a decay fixed at 1 s. At 2 s the decay is over
// before the end screen opens, at 0.3 s it ends while the screen is already up.
struct DecayDoneCase {
    float postFinishSec;
    /// Messages from post-finish on.
    std::string expected;
};

class EndDecayDoneTest : public RaceEndFixture, public ::testing::WithParamInterface<DecayDoneCase> {};

TEST_P(EndDecayDoneTest, TheEndScreenHearsOnceThatTheDecayIsDone) {
    context.RaceSettings->RaceEndDecayDuration = 1.0f;
    context.RaceSettings->PostFinishDuration = GetParam().postFinishSec;
    AddPlayerCar();
    MessageLog log({DataType::StateRacePostFinish_Deactivated, DataType::StateRaceEnd_Activated,
                    DataType::StateRaceEnd_DecayDone});
    StateRacePostFinish::Activate();
    // 200 frames are 4 s, enough for the longer case, and they leave time for a wrongly repeated
    // message to show up in the log.
    world.Frame(200);
    EXPECT_EQ(log.Joined(), GetParam().expected);
}

// Both cases expect the same text. In the first, the news of the finished decay must be held back
// until the end screen is active, or the screen would miss it.
INSTANTIATE_TEST_SUITE_P(
    DecayEndingBeforeAndAfterTheEndScreen, EndDecayDoneTest,
    ::testing::Values(DecayDoneCase{2.0f, "StateRacePostFinish_Deactivated StateRaceEnd_Activated StateRaceEnd_DecayDone"},
                      DecayDoneCase{0.3f, "StateRacePostFinish_Deactivated StateRaceEnd_Activated StateRaceEnd_DecayDone"}));

// ---- Post-finish ----------------------------------------------------------------------------------------

TEST_F(RaceEndFixture, PostFinishLetsTheCarRollForItsRealTimeDurationThenShowsTheEndScreen) {
    context.RaceSettings->PostFinishDuration = 1.0f;
    CarController& car = AddPlayerCar();
    MessageLog log(RaceEndMessages());
    StateRacePostFinish::Activate();
    EXPECT_TRUE(car.canControl);
    // 45 frames are 0.9 s, just short of the 1 s wait; the 10 after them reach 1.1 s. If the wait
    // counted slowed game time, the state would still be active then.
    world.Frame(45);
    EXPECT_TRUE(StateRacePostFinish::IsActive()) << "the wait counts real time, not the slowed game time";
    world.Frame(10);
    EXPECT_FALSE(StateRacePostFinish::IsActive());
    EXPECT_TRUE(StateRaceEnd::IsActive());
    EXPECT_FALSE(car.canControl);
    EXPECT_EQ(log.Joined(), "StateRacePostFinish_Activated StateRacePostFinish_Deactivated StateRaceEnd_Activated");
}

TEST_F(RaceEndFixture, TheTutorialLeavesPostFinishBehindAFadeAfterTheDecay) {
    context.RaceType = RaceType::Tutorial;
    context.RaceSettings->RaceEndDecayDuration = 1.0f;
    AddPlayerCar();
    std::function<void()> fadeAction;
    // Takes the fade's place: the message carries the action to run once the screen is black, and
    // the test keeps it to run it when it chooses.
    DataRouter::Subscribe(DataType::UI_Fade_Blackout,
                          DataRouter::ObserverCallback::FromFunction(
                              this, [&] { fadeAction = DataRouter::GetData<std::function<void()>>(DataType::UI_Fade_Blackout); },
                              "Fade"));
    StateRacePostFinish::Activate();
    // The decay takes 50 frames and the wait after it 150, so the change is due around frame 200.
    // The checks at 190 and 210 lie on both sides of it.
    world.Frame(190);  // decay (1 s) and most of the 3 s of real time after it
    EXPECT_TRUE(StateRacePostFinish::IsActive());
    world.Frame(20);
    ASSERT_TRUE(fadeAction);
    EXPECT_FALSE(StateRacePostFinish::IsActive());
    EXPECT_FALSE(StateRaceEnd::IsActive());

    // Until this call the race is between states: post-finish is left and the end screen is
    // skipped, but exiting begins only with the action.
    fadeAction();
    EXPECT_TRUE(StateRaceExiting::IsActive());
    EXPECT_FALSE(StateRaceEnd::IsDecayStarted());
}

// ---- Buttons of the end screen -------------------------------------------------------------------------

TEST_F(RaceEndFixture, RestartFromTheEndScreenGoesToTheTireCheck) {
    for (bool tireUsable : {true, false}) {
        SCOPED_TRACE(tireUsable);
        TiresManager::SetTireAvailableForTests(tireUsable);
        StateRaceRestart::ResetForTests();
        StateRaceTire::ResetForTests();
        MessageLog log(RaceEndMessages());
        StateRaceEnd::Activate(false);
        // Drops the messages of the activation, so the log holds just what the restart button
        // causes.
        log.Clear();
        Send(DataType::UI_RaceRestart);
        EXPECT_EQ(log.Joined(), tireUsable ? "StateRaceEnd_Deactivated StateRaceRestart_Activated"
                                           : "StateRaceEnd_Deactivated StateRaceTire_Activated");
        // The callbacks of this round's log capture the log, which is destroyed at the closing
        // brace. The subscriptions have to go first, or the next round would call into a dead
        // object.
        DataRouter::ResetForTests();
    }
}

// The context has no recorder in this test, so the button finds nothing to replay and the end
// screen must stay.
TEST_F(RaceEndFixture, ReplayWithoutARecordedReplayDoesNothing) {
    StateRaceEnd::Activate(false);
    Send(DataType::UI_RaceEndReplay);
    EXPECT_TRUE(StateRaceEnd::IsActive());
}

// No post-finish ran before, so the decay counted as started here comes from activating with true.
TEST_F(RaceEndFixture, EnteredFromTheReplayTheEndStateRemembersIt) {
    StateRaceEnd::Activate(true);
    EXPECT_TRUE(StateRace::CameFromReplay);
    EXPECT_TRUE(StateRaceEnd::IsDecayStarted());
}

// ---- Ghost saving ----------------------------------------------------------------------------------------

class GhostSaveTest : public RaceEndFixture {
protected:
    // Sets up everything a ghost save asks for: a single player race with a key, a player car and
    // a recorder. The tests below each take one condition away or press buttons meanwhile. The
    // fixture owns the recorder; the context only refers to it.
    GhostSaveTest() {
        context.RaceType = RaceType::SinglePlayer;
        race = std::make_shared<SinglePlayerData>();
        race->Key = "SP_Canyon";
        context.SelectedSinglePlayerData = race;
        CarController& car = AddPlayerCar();
        recorder = std::make_unique<RaceReplayRecorder>(car, "Kestrel", std::vector<int32_t>{}, GhostTuning{});
        context.ReplayRecorder = engine::Ref<RaceReplayRecorder>(recorder.get());
    }

    /// Frames until the worker's save has been seen to finish.
    void RunUntilSaved() {
        // Yielding gives the worker thread time to run, and the frame lets the state notice that
        // it is done. The limit keeps a hung save from blocking the test run.
        for (int i = 0; i < 10000 && StateRaceEnd::IsGhostSaveRunning(); ++i) {
            std::this_thread::yield();
            world.Frame();
        }
        // A fatal assertion leaves only this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_FALSE(StateRaceEnd::IsGhostSaveRunning());
    }

    std::shared_ptr<SinglePlayerData> race;
    std::unique_ptr<RaceReplayRecorder> recorder;
};

TEST_F(GhostSaveTest, AFailedSaveIsLoggedWhenTheWorkerHasFinished) {
    StateRaceEnd::Activate(false);
    Send(DataType::UI_RaceSaveGhost);
    // Holds even if the worker is already done, because the flag falls only when a frame polls it.
    EXPECT_TRUE(StateRaceEnd::IsGhostSaveRunning()) << "the worker is polled from the next frame on";
    RunUntilSaved();
    EXPECT_TRUE(logs.Has(engine::LogLevel::Warning, "RaceEnd.SaveGhost: ghost not saved."));
    EXPECT_TRUE(StateRaceEnd::IsActive());
}

// The set-up is the same as for the failed save above, so the postponed exit does not depend on
// the ghost being written. Of the two presses the first wins: Continue is kept, Restart is
// forgotten.
TEST_F(GhostSaveTest, AContinuePressedDuringTheSaveIsCarriedOutAfterItAndASecondPressIsDropped) {
    MessageLog log(RaceEndMessages());
    StateRaceEnd::Activate(false);
    Send(DataType::UI_RaceSaveGhost);
    Send(DataType::UI_RaceEnd_Continue);
    Send(DataType::UI_RaceRestart);
    EXPECT_TRUE(StateRaceEnd::IsActive()) << "nothing leaves while the ghost is written";

    RunUntilSaved();
    EXPECT_FALSE(StateRaceEnd::IsActive());
    EXPECT_TRUE(StateRaceExiting::IsActive());
    EXPECT_FALSE(log.Has("StateRaceRestart_Activated"));
}

TEST_F(GhostSaveTest, AnEmptyGhostIdIsLoggedAndNothingIsWritten) {
    // The context shares this object, so clearing the key here also clears it for the selected
    // race.
    race->Key.clear();
    StateRaceEnd::Activate(false);
    Send(DataType::UI_RaceSaveGhost);
    EXPECT_FALSE(StateRaceEnd::IsGhostSaveRunning());
    EXPECT_TRUE(logs.Has(engine::LogLevel::Warning, "RaceEnd.SaveGhost: ghost race id is empty."));
}

TEST_F(GhostSaveTest, OnlySinglePlayerRacesSaveGhosts) {
    // Key, selected race and recorder remain in place, which leaves the race type as the only
    // reason to refuse.
    context.RaceType = RaceType::Tandem;
    StateRaceEnd::Activate(false);
    Send(DataType::UI_RaceSaveGhost);
    EXPECT_FALSE(StateRaceEnd::IsGhostSaveRunning());
}

}  // namespace
}  // namespace zephrin::testing
