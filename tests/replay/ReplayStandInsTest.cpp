/*
 * Checks how the recorder, the playbacks and the ghost-file functions behave when there is nothing
 * to record, play or load, and that the callers' loops can still rely on them. An empty recording
 * must count as finished, a recorder must not report itself full, and file functions must decline
 * without logging errors. Two further tests cover arithmetic on the recorded data: the rotation
 * round trip and the conversion of time to a sample position.
 */
#include "replay/GhostTools.h"
#include "replay/RaceReplayData.h"
#include "replay/RaceReplayRecorder.h"
#include "replay/ReplayCarPlayback.h"
#include "replay/ReplayOpponentsPlayback.h"
#include "replay/ReplayRotation.h"
#include "replay/ReplaySoundEvents.h"
#include "replay/ReplayTrafficPlayback.h"

#include "car/CarController.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>

namespace zephrin {
namespace {

class ReplayStandInsTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the world exists before the car
    // is created in it.
    engine::TestWorld world;
    CarController& car = engine::GameObject::Create("Car").AddComponent<CarController>();
};

TEST_F(ReplayStandInsTest, RecorderNeverFillsAndBuildsAnEmptyRecordingOfTheCar) {
    RaceReplayRecorder recorder(car, "Kestrel", {4, 0, 2}, GhostTuning{});
    recorder.SetCapturing(true);
    // A hundred steps with capturing on still leave no frames. The recording built afterwards
    // carries the car key and item ids given to the constructor but no samples.
    for (int i = 0; i < 100; ++i) {
        recorder.RecordStep();
    }
    EXPECT_FALSE(recorder.IsFull()) << "the race's recording loop must be able to end only by being stopped";
    EXPECT_FALSE(recorder.HasFrames()) << "there is no replay to offer";
    const RaceReplayData replay = recorder.BuildReplay();
    EXPECT_EQ(replay.carKey, "Kestrel");
    EXPECT_EQ(replay.customizationItemIds, (std::vector<int32_t>{4, 0, 2}));
    EXPECT_TRUE(replay.originCompensated);
    EXPECT_EQ(replay.SampleCount(), 0u);
    recorder.Dispose();
    EXPECT_FALSE(recorder.IsCapturing());
}

TEST_F(ReplayStandInsTest, RecorderHandleEmptiesWhenTheRecorderGoes) {
    engine::Ref<RaceReplayRecorder> handle;
    {
        RaceReplayRecorder recorder(car, "Kestrel", {}, GhostTuning{});
        // The handle does not own the recorder, which lives on the stack; it must turn empty once
        // the recorder is destroyed at the end of the block.
        handle = engine::Ref<RaceReplayRecorder>(&recorder);
        EXPECT_TRUE(handle);
    }
    EXPECT_FALSE(handle);
}

TEST_F(ReplayStandInsTest, PlaybackOfAnEmptyRecordingIsFinishedFromTheStart) {
    ReplayCarPlayback playback(car, std::make_shared<RaceReplayData>());
    EXPECT_TRUE(playback.IsFinished()) << "a replay loop over it stops at once";
    // Advancing and seeking must leave an empty recording at 0. Progress has to be 0 as well,
    // although the duration it relates to is 0.
    playback.Advance(0.5f);
    playback.SeekNormalized(0.7f, true);
    playback.Seek(3.0f, true);
    EXPECT_FLOAT_EQ(playback.ElapsedTime(), 0.0f);
    EXPECT_FLOAT_EQ(playback.Progress(), 0.0f);
    EXPECT_FLOAT_EQ(playback.Duration(), 0.0f);
}

TEST_F(ReplayStandInsTest, ReplayOfTrafficOpponentsAndEffectsMakesNoCar) {
    int carsMade = 0;
    ReplayOpponentsPlayback opponents({}, {OpponentReplayTrack{"Boreas", "", true, {}}},
                                      [&](const OpponentReplayTrack&) {
                                          // Counts the requests for a car. The empty handle
                                          // returned would also show whether the playback copes
                                          // without one.
                                          ++carsMade;
                                          return engine::Ref<CarController>{};
                                      });
    ReplayTrafficPlayback traffic({}, {TrafficReplayTrack{"Van"}});
    ReplaySoundEvents effects({ReplayEffectEvent{1.0f}});
    opponents.SetAudioPlaying(true);
    opponents.AdvanceTo(0.0f, true);
    opponents.AdvanceTo(2.0f, false);
    traffic.Seek(0.0f);
    traffic.AdvanceTo(2.0f);
    effects.AdvanceTo(2.0f, true);
    effects.Seek(0.0f);
    EXPECT_EQ(carsMade, 0);
    opponents.Dispose();
    traffic.Stop();
    effects.Dispose();
}

TEST(ReplayRotationTest, ARecordedRotationComesBackAsRecorded) {
    const engine::Quaternion turn = engine::Quaternion::Euler(10.0f, 200.0f, -5.0f);
    // Compared by angle within a small tolerance, since the conversion need not return the exact
    // components.
    EXPECT_NEAR(engine::Quaternion::Angle(ReplayRotation::FromQuaternion(turn).ToQuaternion(), turn), 0.0f, 1e-3f);
    EXPECT_EQ(ReplayRotation{}.ToQuaternion(), engine::Quaternion::identity);
}

TEST(RaceReplayDataTest, FrameAtTimeStaysInsideTheSamples) {
    RaceReplayData replay;
    EXPECT_DOUBLE_EQ(replay.FrameAtTime(1.0f, 0.02f), 0.0) << "empty";
    // Eleven samples have indices 0 to 10. The result is time / step kept within that range: 0.05
    // / 0.02 = 2.5 lies between two samples, and 1.0 / 0.02 = 50 is cut to 10. A negative time, a
    // step of 0 and NaN all give 0.
    replay.positions.resize(11);
    struct Case {
        float time;
        float step;
        double expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{0.1f, 0.02f, 5.0}, Case{0.05f, 0.02f, 2.5}, Case{1.0f, 0.02f, 10.0},
                         Case{-1.0f, 0.02f, 0.0}, Case{0.1f, 0.0f, 0.0}, Case{nan, 0.02f, 0.0}}) {
        EXPECT_NEAR(replay.FrameAtTime(c.time, c.step), c.expected, 1e-5) << c.time << " / " << c.step;
    }
}

TEST(GhostToolsTest, NoGhostFileIsFoundLoadedOrWrittenEvenFromAWorker) {
    engine::LogCapture log;
    RaceReplayData replay;
    const std::string path = GhostTools::GetGhostPath(1, "SP_03", true);
    EXPECT_FALSE(GhostTools::GhostFileExists(1, "SP_03", true));
    EXPECT_FALSE(GhostTools::TryLoadFile(path, replay));
    EXPECT_FALSE(GhostTools::TryLoadAsset("bytes", replay));
    GhostTools::DeleteGhostFile(1, "SP_03", true);
    // Starts as true, so that false afterwards proves Save ran and declined. The join comes before
    // the read, which keeps the two threads from touching it at once.
    bool saved = true;
    std::thread worker([&] { saved = GhostTools::Save(replay, path); });
    worker.join();
    EXPECT_FALSE(saved);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace zephrin
