/*
 * Follows a replay through its whole life: entered from the end screen with a recorded race or
 * started by the fixture with a made one, played, paused, slowed, and left again for the end
 * screen. Tests act by sending the UI messages and then read the static state of StateRaceReplay,
 * the engine's time scale and the messages sent in return. Many checks come straight after a Send
 * with no frame between, so those changes must happen while the message is handled; loading,
 * seeking and easing need frames.
 */
#include "RaceReplayFixture.h"

#include "replay/RaceReplayRecorder.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

using engine::Vector3;

// ---- Entering from the end screen and leaving back to it --------------------------------------------

class ReplayFromEndScreenTest : public RaceReplayFixture {
protected:
    /// A race driven for about a second with the recorder on, finished on the end screen.
    void DriveAndFinish() {
        // Returns nothing because ASSERT needs a void function. A failing ASSERT leaves this
        // helper, not the test that called it.
        CarController* car = SpawnPlayer();
        ASSERT_NE(car, nullptr);
        recorder = std::make_unique<RaceReplayRecorder>(*car, "TestCar", std::vector<int32_t>{}, GhostTuning{});
        context.ReplayRecorder = engine::Ref<RaceReplayRecorder>(recorder.get());
        recorder->SetCapturing(true);
        // Moves the car 1 m per frame for 50 frames of 0.02 s. The position is set before the
        // frame and recorded after it, so the sample holds what that frame made of it.
        for (int i = 0; i < 50; ++i) {
            car->transform().SetPosition(Vector3(0.0f, 0.0f, static_cast<float>(i)));
            world.Frame();
            recorder->RecordStep();
        }
        ASSERT_TRUE(recorder->HasFrames());
        StateRaceEnd::Activate(false);
    }

    CarController* SpawnPlayer() {
        // Spawning is a task that may take several frames, so the world is stepped until it ends,
        // for ten frames at most. The caller checks the result for null.
        engine::TaskHandle handle = context.TaskHost->StartTask(StateRace::InstantiatePlayer(), "InstantiatePlayer");
        for (int i = 0; i < 10 && handle.IsRunning(); ++i) {
            world.Frame();
        }
        return context.PlayerCar.Get();
    }

    // Owned by the test; the context is given a Ref made from the raw pointer.
    std::unique_ptr<RaceReplayRecorder> recorder;
};

// One long pass, since each stage needs the one before it: record, enter, load, play, leave, and
// enter once more.
TEST_F(ReplayFromEndScreenTest, TheEndScreensReplayButtonPlaysTheRecordedRaceOnARebuiltRoadAndExitLeadsBack) {
    DriveAndFinish();
    MessageLog log(ReplayMessages());
    MessageValues<bool> playing(DataType::Race_ReplayPlayingChanged);
    MessageValues<float> rate(DataType::Race_ReplaySlowmoChanged);
    MessageValues<Vector3> progress(DataType::Race_ReplayProgress);
    int readyNotifications = 0;
    // The handler holds a reference to a local variable, so it is removed as soon as the replay
    // plays.
    const int readyHandler = engine::LevelGenerator::onReady().Add([&readyNotifications] { ++readyNotifications; });

    Send(DataType::UI_RaceEndReplay);
    EXPECT_FALSE(StateRaceEnd::IsActive());
    EXPECT_TRUE(StateRaceReplay::IsActive()) << "active from the first frame of loading";
    EXPECT_FALSE(recorder->IsCapturing()) << "the end screen stops recording first";
    ASSERT_TRUE(RunUntilPlaying());
    engine::LevelGenerator::onReady().Remove(readyHandler);

    // StateRaceReplay_Activated comes after loading, although IsActive is true from the first
    // frame of it. Listeners that need a finished road can wait for the message.
    EXPECT_EQ(log.Joined(), "StateRaceEnd_Deactivated Race_ReplayLoad_Start StateRaceReplay_Activated");
    EXPECT_EQ(readyNotifications, 1) << "the road was built again";
    EXPECT_EQ(generator->startLevelIndex, StateRace::StartLevel);
    // Comparing whole lists also proves that the state and the rate were announced once and not
    // repeated during loading.
    EXPECT_EQ(playing.values, std::vector<bool>{true});
    EXPECT_EQ(rate.values, std::vector<float>{1.0f});
    EXPECT_FALSE(progress.values.empty());
    EXPECT_FALSE(origin->enabled()) << "the floating origin waits for the replay's end";
    EXPECT_FALSE(StateRaceReplay::SegmentRanges().empty());

    CarController* car = context.PlayerCar.Get();
    ASSERT_NE(car, nullptr) << "a replay car stands in for the one the end screen took away";
    // The recording drives this car, so player control and automatic gears are off and the engine
    // speed comes from outside.
    EXPECT_FALSE(car->canControl);
    EXPECT_TRUE(car->AIController);
    EXPECT_TRUE(car->ExternalRpm);
    EXPECT_TRUE(car->NotPlayer);
    EXPECT_FALSE(car->automaticGear);
    EXPECT_TRUE(car->enabled());
    ASSERT_TRUE(context.ProjectedPlayer);
    EXPECT_TRUE(context.ProjectedPlayer->enabled());

    // Ten frames are 0.2 s, in which a car recorded at 1 m per frame gets about 10 m along. The
    // bounds are far lower, so they prove movement, not speed.
    world.Frame(10);
    EXPECT_GT(Elapsed(), 0.1f);
    EXPECT_GT(car->transform().position().z, 2.0f) << "the car follows its recording";

    log.Clear();
    Send(DataType::UI_RaceReplayExit);
    // The replay is wound up before the end screen becomes active, so the two states do not
    // overlap.
    EXPECT_EQ(log.Joined(), "StateRaceReplay_Deactivated StateRaceEnd_Activated");
    EXPECT_FALSE(StateRaceReplay::IsActive());
    EXPECT_TRUE(StateRaceEnd::IsActive());
    EXPECT_TRUE(StateRace::CameFromReplay);
    EXPECT_TRUE(origin->enabled());
    EXPECT_EQ(StateRaceReplay::CarPlayback(), nullptr);
    EXPECT_TRUE(StateRaceReplay::SegmentRanges().empty());

    // A handler left subscribed would show up here as a message in the cleared log.
    log.Clear();
    Send(DataType::UI_RaceReplayExit);
    Send(DataType::UI_RaceReplayPlayPause);
    EXPECT_EQ(log.Joined(), "") << "the replay's messages are not heard once it has ended";

    // Leaving must not use up the recording, since the same button has to load it a second time.
    Send(DataType::UI_RaceEndReplay);
    EXPECT_TRUE(RunUntilPlaying()) << "the race can be watched again";
}

TEST_F(ReplayFromEndScreenTest, LeavingPausedRestoresThePhysicsStepAndTheEndScreenSlowsTheRaceAgain) {
    DriveAndFinish();
    // Read before the replay starts, as the value that has to be back after it. Leaving while
    // paused is the hard case, because the time scale is 0 at that moment.
    const float step = engine::Time::fixedDeltaTime();
    Send(DataType::UI_RaceEndReplay);
    ASSERT_TRUE(RunUntilPlaying());
    Send(DataType::UI_RaceReplayPlayPause);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);

    Send(DataType::UI_RaceReplayExit);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), step);
    EXPECT_TRUE(StateRaceEnd::IsDecayStarted()) << "the end screen slows the race down again";
}

TEST_F(RaceReplayFixture, ARecordingWithoutSamplesGoesBackToTheEndScreen) {
    MessageLog log(ReplayMessages());
    // No frame is run: a recording without samples is turned away inside the call, which already
    // leads back to the end screen.
    StateRaceReplay::ActivateWithRecording(0.0f, std::make_shared<const RaceReplayData>());
    EXPECT_FALSE(StateRaceReplay::IsActive());
    EXPECT_TRUE(StateRaceEnd::IsActive());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "StateRaceReplay: the recording has no samples"));
    EXPECT_TRUE(origin->enabled());
}

TEST_F(RaceReplayFixture, ARoadThatCannotBeBuiltAgainGivesUpAndPutsTheWorldBack) {
    // Cleared before the replay starts, so the very first rebuild fails, not a later extension of
    // the road.
    for (engine::LevelSequence& sequence : generator->sequences) {
        sequence.templates.clear();
    }
    MessageLog log(ReplayMessages());
    StateRaceReplay::ActivateWithRecording(0.0f, StraightDrive(2.0f, 20.0f));
    world.Frame(5);
    EXPECT_FALSE(StateRaceReplay::IsActive());
    EXPECT_TRUE(logs.Has(engine::LogLevel::Error,
                         "StateRaceReplay: the road generator stopped before the road was ready."));
    // StateRaceReplay_Deactivated is sent although StateRaceReplay_Activated was not, so listeners
    // must cope with an end that had no beginning.
    EXPECT_EQ(log.Joined(), "Race_ReplayLoad_Start StateRaceReplay_Deactivated StateRaceEnd_Activated");
    EXPECT_TRUE(origin->enabled());
    EXPECT_TRUE(StateRaceEnd::IsDecayStarted()) << "the end screen is back with its slow-down";
    EXPECT_EQ(StateRaceReplay::CarPlayback(), nullptr);
}

TEST_F(RaceReplayFixture, LiveOpponentsStayHiddenAndTheCarsSoundFollowsPauseAndPlay) {
    engine::GameObject& opponent = engine::GameObject::Create("Opponent");
    // Has to be listed before the start, because starting the replay is what hides the opponents.
    context.OpponentCars.emplace_back(&opponent.AddComponent<CarController>());
    ASSERT_TRUE(StartReplay(StraightDrive(5.0f, 20.0f)));
    EXPECT_FALSE(opponent.activeSelf());
    CarController& car = *context.PlayerCar;
    EXPECT_FALSE(car.audioPaused);

    Send(DataType::UI_RaceReplayPlayPause);
    EXPECT_TRUE(car.audioPaused);
    Send(DataType::UI_RaceReplayPlayPause);
    EXPECT_FALSE(car.audioPaused);
    // The sound comes back after this seek because the replay was playing when it began.
    DragTo(0.5f);
    EXPECT_TRUE(car.audioPaused) << "silent while the seek loads";
    ASSERT_TRUE(RunUntilSeekEnds());
    EXPECT_FALSE(car.audioPaused);

    Send(DataType::UI_RaceReplayExit);
    EXPECT_FALSE(opponent.activeSelf()) << "the replay does not bring back the opponents it hid";
}

// ---- Playing, pausing and slow motion --------------------------------------------------------------------

TEST_F(RaceReplayFixture, ReachingTheEndPausesAndPlayThereStartsAgainFromTheBeginning) {
    // Subscribed before the start, so the first true is caught and the list reads true, then
    // false.
    MessageValues<bool> playing(DataType::Race_ReplayPlayingChanged);
    ASSERT_TRUE(StartReplay(StraightDrive(1.0f, 20.0f)));
    // 60 frames are 1.2 s, enough to run past the end of the 1 s recording.
    world.Frame(60);
    ASSERT_TRUE(StateRaceReplay::CarPlayback()->IsFinished());
    EXPECT_FALSE(StateRaceReplay::IsPlaying());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(playing.values, (std::vector<bool>{true, false}));

    Send(DataType::UI_RaceReplayPlayPause);
    EXPECT_TRUE(StateRaceReplay::IsSeeking()) << "play at the end seeks to the start";
    ASSERT_TRUE(RunUntilSeekEnds());
    EXPECT_TRUE(StateRaceReplay::IsPlaying());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_LT(Elapsed(), 0.05f);
    // Compared with 20 m/s × the time shown, not with 0, because play may already have resumed for
    // a frame or two.
    EXPECT_NEAR(context.PlayerCar->transform().position().z, 20.0f * Elapsed(), 0.5f);
    EXPECT_EQ(playing.Last(), true);
    world.Frame(10);
    EXPECT_GT(Elapsed(), 0.1f) << "and plays on";
}

TEST_F(RaceReplayFixture, PauseStopsAtOnceAndPlayEasesBackOverAQuarterOfTheRealTime) {
    ASSERT_TRUE(StartReplay(StraightDrive(5.0f, 20.0f)));
    Send(DataType::UI_RaceReplayPlayPause);
    EXPECT_FALSE(StateRaceReplay::IsPlaying());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    const float pausedAt = Elapsed();
    world.Frame(5);
    EXPECT_FLOAT_EQ(Elapsed(), pausedAt);

    // Play starts from a time scale of 0, where scaled time stands still, so the ease has to be
    // counted in real time.
    Send(DataType::UI_RaceReplayPlayPause);
    EXPECT_TRUE(StateRaceReplay::IsEasing());
    world.Frame(4);  // 0.08 s of the 0.15 s ease
    EXPECT_GT(engine::Time::timeScale(), 0.3f);
    EXPECT_LT(engine::Time::timeScale(), 0.8f);
    // Nine frames in all make 0.18 s, past the 0.15 s of the ease.
    world.Frame(5);
    EXPECT_FALSE(StateRaceReplay::IsEasing());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RaceReplayFixture, SlowMotionWhilePausedOnlyAnnouncesTheRateAndTheNextPlayEasesToIt) {
    // Chosen by the test, so the announced rate and the final time scale can be compared with a
    // known number.
    context.RaceSettings->slowmo.timeScale = 0.25f;
    MessageValues<float> rate(DataType::Race_ReplaySlowmoChanged);
    ASSERT_TRUE(StartReplay(StraightDrive(5.0f, 20.0f)));
    Send(DataType::UI_RaceReplayPlayPause);

    Send(DataType::UI_RaceReplaySlowmo);
    EXPECT_TRUE(StateRaceReplay::IsSlowMotion());
    // The mode and its announcement change at once, but the world stays stopped: applying 0.25
    // here would start a paused replay.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(StateRaceReplay::IsEasing());
    EXPECT_EQ(rate.values, (std::vector<float>{1.0f, 0.25f}));

    Send(DataType::UI_RaceReplayPlayPause);
    EXPECT_TRUE(StateRaceReplay::IsEasing());
    // 0.18 s again, enough to end the ease, this time at 0.25 instead of 1.
    world.Frame(9);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);

    // The message carries the rate being eased to, so 1 is announced before any frame has moved
    // the time scale.
    Send(DataType::UI_RaceReplaySlowmo);
    EXPECT_EQ(rate.Last(), 1.0f);
}

TEST_F(RaceReplayFixture, ACameraSwitchAppliesTheRateAtOnceAndCancelsTheEase) {
    context.RaceSettings->slowmo.timeScale = 0.4f;
    // A long ease keeps the test clear of its end: two frames are 0.04 s of 2 s, so the time scale
    // is still near 1 and well above 0.4.
    context.RaceSettings->slowmo.durationIn = 2.0f;
    ASSERT_TRUE(StartReplay(StraightDrive(5.0f, 20.0f)));
    Send(DataType::UI_RaceReplaySlowmo);
    ASSERT_TRUE(StateRaceReplay::IsEasing());
    world.Frame(2);
    ASSERT_GT(engine::Time::timeScale(), 0.5f);

    // The ease is skipped, not sped up: the full slow motion rate of 0.4 applies without another
    // frame.
    Send(DataType::CameraManager_CameraChanged);
    EXPECT_FALSE(StateRaceReplay::IsEasing());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);

    Send(DataType::UI_RaceReplayPlayPause);
    Send(DataType::CameraManager_CameraChanged);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "paused stays paused";
}

// Twenty a second means at least 0.05 s between two messages. Frames of 0.02 s first reach that on
// the third, at 0.06 s, so 50 frames give about 16 messages.
TEST_F(RaceReplayFixture, ProgressIsPublishedAtMostTwentyTimesARealSecondWhilePausedToo) {
    ASSERT_TRUE(StartReplay(StraightDrive(4.0f, 20.0f)));
    Send(DataType::UI_RaceReplayPlayPause);
    // Subscribed after the pause, so the messages counted are those sent while the time scale is
    // 0.
    MessageValues<Vector3> progress(DataType::Race_ReplayProgress);
    world.Frame(50);  // 1 s of real time in frames of 0.02 s
    EXPECT_GE(progress.values.size(), 16u) << "one every third frame of 0.02 s";
    EXPECT_LE(progress.values.size(), 20u);
    const Vector3 last = progress.Last();
    // The vector carries three separate numbers: x the fraction played, y the seconds played, z
    // the length of the recording in seconds.
    EXPECT_FLOAT_EQ(last.x, Elapsed() / 4.0f);
    EXPECT_FLOAT_EQ(last.y, Elapsed());
    EXPECT_FLOAT_EQ(last.z, 4.0f);
}

}  // namespace
}  // namespace zephrin::testing
