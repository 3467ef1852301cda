/*
 * Checks how frame times become FPS samples and how samples lower the session's graphics. The
 * first two tests feed FrameRateMonitor frame lengths by hand, so no real time passes. The others
 * start SettingsController and hand it finished samples through OnFpsSample, skipping the
 * monitor's timing. The two halves meet in the monitor's interruption callback, which makes the
 * controller forget a poor sample it has counted.
 */
#include "SettingsTestFixture.h"

#include "engine/log/Log.h"

#include <vector>

namespace zephrin::testing {
namespace {

TEST(FrameRateMonitor, SamplesAfterWarmUpAndRestartsOnAHitch) {
    FrameRateMonitor monitor;
    std::vector<float> samples;
    int interruptions = 0;
    monitor.onFpsSample = [&](float fps) { samples.push_back(fps); };
    monitor.onFpsMonitoringInterrupted = [&] { ++interruptions; };
    // Feeds equal frames until the given time is used up: run(8.0f, 0.025f) is about 320 ticks at
    // 40 frames per second.
    auto run = [&](float seconds, float frame) {
        for (float t = 0.0f; t < seconds; t += frame) monitor.Tick(frame);
    };
    run(8.0f, 0.025f);  // warm-up: nothing sampled
    EXPECT_TRUE(samples.empty());
    // A sample covers about 4 seconds after the 8 second warm-up; the extra 0.05 absorbs rounding
    // in the summed frame times.
    run(4.05f, 0.025f);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0], 40.0f, 0.1f);
    monitor.Tick(0.5f);
    EXPECT_EQ(interruptions, 1);
    // 7.9 seconds is just short of a warm-up. Had the hitch not restarted it, a second 4 second
    // sample would have arrived by now.
    run(7.9f, 0.02f);  // the hitch began a new warm-up
    EXPECT_EQ(samples.size(), 1u);
    // Frames of zero or negative length do not count as interruptions.
    monitor.Tick(0.0f);
    monitor.Tick(-1.0f);
    EXPECT_EQ(interruptions, 1);
}

TEST(FrameRateMonitor, SuspendedOrUnfocusedMonitorDoesNotSample) {
    FrameRateMonitor monitor;
    int samples = 0;
    int restored = 0;
    monitor.onFpsSample = [&](float) { ++samples; };
    monitor.onFocusRestored = [&] { ++restored; };
    // A zero warm-up lets sampling begin at once, so the silence that follows is due to the
    // suspension alone.
    monitor.Restart(0.0f);
    monitor.Suspend();
    // 400 frames of 0.02 are 8 seconds, enough for two samples if the monitor were running.
    for (int i = 0; i < 400; ++i) monitor.Tick(0.02f);
    // Resumed before focus is taken away, so the second loop tests the loss of focus by itself.
    monitor.Resume(0.0f);
    monitor.SetFocused(false);
    for (int i = 0; i < 400; ++i) monitor.Tick(0.02f);
    EXPECT_EQ(samples, 0);
    monitor.SetFocused(true);
    EXPECT_EQ(restored, 1);
    // 201 frames are 4.02 seconds, one sample's worth. The unfocused time adds nothing to it.
    for (int i = 0; i < 201; ++i) monitor.Tick(0.02f);
    EXPECT_EQ(samples, 1);
}

using FrameRateReactionTest = SettingsTest;

TEST_F(FrameRateReactionTest, SustainedLowRateLowersUltraThenTheFrameRate) {
    engine::PlayerPrefs::SetInt("GraphicsQuality", 3);
    engine::PlayerPrefs::SetInt("FPS", 2);
    SettingsController::RunStartupFirstStep(Phone(12000));
    ASSERT_EQ(SettingsController::SessionQuality(), 3);
    engine::LogCapture capture;
    std::vector<std::pair<int32_t, int32_t>> after;  // (session quality, frame rate level) after each sample
    for (int i = 0; i < 4; ++i) {
        SettingsController::OnFpsSample(40.0f);
        after.emplace_back(SettingsController::SessionQuality(), SettingsController::SessionFrameRateLevel());
    }
    // Two poor samples in a row cost one step, and the count then starts over. The first pair
    // takes quality from 3 to 2; the second leaves quality at 2 and takes the frame rate level
    // from 2 to 1.
    std::vector<std::pair<int32_t, int32_t>> expected = {{3, 2}, {2, 2}, {2, 2}, {2, 1}};
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(capture.Has(engine::LogLevel::Info,
                            "Session graphics quality reduced from Ultra to High after sustained average FPS of 40.0"));
    EXPECT_TRUE(capture.Has(engine::LogLevel::Info,
                            "Session target frame rate reduced from 60 to 45 after sustained average FPS of 40.0"));
    EXPECT_EQ(SettingsController::TargetFrameRate(), 45);
    // At 45 the bar is 35: 40 is good enough. Nothing of this is stored.
    SettingsController::OnFpsSample(40.0f);
    // A second sample is needed because one poor sample would not lower anything anyway.
    SettingsController::OnFpsSample(40.0f);
    EXPECT_EQ(SettingsController::SessionFrameRateLevel(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GraphicsQuality"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FPS"), 2);
}

// Expects the count to go 1, back to 0 at 55, 1, back to 0 at the interruption, then 1 and 2. No
// quality is stored, so the phone's default of 2 applies and the step falls on the frame rate
// rather than on Ultra.
TEST_F(FrameRateReactionTest, AGoodSampleOrAnInterruptionBreaksTheRun) {
    engine::PlayerPrefs::SetInt("FPS", 2);
    SettingsController::RunStartupFirstStep(Phone(12000));
    SettingsController::OnFpsSample(30.0f);
    SettingsController::OnFpsSample(55.0f);
    SettingsController::OnFpsSample(30.0f);
    // Calls the handler directly, standing in for a hitch seen by the monitor.
    SettingsController::Monitor().onFpsMonitoringInterrupted();
    SettingsController::OnFpsSample(30.0f);
    EXPECT_EQ(SettingsController::SessionFrameRateLevel(), 2);
    SettingsController::OnFpsSample(30.0f);
    EXPECT_EQ(SettingsController::SessionFrameRateLevel(), 1);
}

TEST_F(FrameRateReactionTest, ThirtyFramesPerSecondIsNeverLowered) {
    SettingsController::RunStartupFirstStep(Phone(4000));
    // Four poor samples would be enough for two steps, yet level 0 is the floor.
    for (int i = 0; i < 4; ++i) SettingsController::OnFpsSample(10.0f);
    EXPECT_EQ(SettingsController::SessionFrameRateLevel(), 0);
}

}  // namespace
}  // namespace zephrin::testing
