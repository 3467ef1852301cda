/*
 * Checks the minutes and seconds text of a duration and then a countdown that is advanced by hand,
 * frame by frame. Game time is global, so the fixture resets it around each test and counts how
 * often the time-up callback runs.
 */
#include "core/utils/CountdownTimer.h"
#include "core/utils/PauseUtils.h"

#include "engine/time/Time.h"
#include "engine/time/TimeDriver.h"

#include <gtest/gtest.h>

#include <limits>

namespace zephrin {
namespace {

TEST(CountdownTimerFormat, MinutesAndSecondsComponents) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Hours are dropped, not carried into the minutes: 3725 s is 1 h 2 min 5 s and shows as 02:05.
    // Parts of a second are cut off, so 59.4 stays 59.
    const Case cases[] = {
        {65.0f, "01:05"}, {3725.0f, "02:05"}, {0.0f, "00:00"}, {59.4f, "00:59"},
        {599.9996f, "10:00"},  // a duration keeps whole milliseconds
        {-5.0f, "00:-05"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountdownTimer::FormatMinutesSeconds(c.seconds), c.text) << c.seconds;
    }
}

// Frames of 0.25 s of game time.
class CountdownTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TimeDriver::Reset();
        timer_.AddTimeUp([this] { ++timeUps_; });
    }
    void TearDown() override { engine::TimeDriver::Reset(); }
    void Frame() {
        // Time has to advance before the tick, so that the timer sees this frame's 0.25 s.
        engine::TimeDriver::BeginFrame(0.25);
        timer_.Tick();
    }
    CountdownTimer timer_;
    int timeUps_ = 0;
};

TEST_F(CountdownTimerTest, RunsOutOnceAndReadsFinishedStoppedAndEmpty) {
    timer_.SetDuration(1.0f);
    timer_.Start();
    // Three frames use 0.75 s of 1.0 s. The fourth ends the countdown, and the fifth shows that
    // the callback doesn't run again.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(timeUps_, 0);
    EXPECT_FLOAT_EQ(timer_.Remaining(), 0.25f);
    Frame();
    Frame();
    EXPECT_EQ(timeUps_, 1);
    EXPECT_TRUE(timer_.IsFinished());
    EXPECT_FALSE(timer_.IsRunning());
    EXPECT_EQ(timer_.Remaining(), 0.0f);
}

TEST_F(CountdownTimerTest, ZeroDurationFiresOnTheFirstTick) {
    // No duration was set, so this runs on the timer's initial one.
    timer_.Start();
    Frame();
    EXPECT_EQ(timeUps_, 1);
}

TEST_F(CountdownTimerTest, PausedTimerNeverFiresAndHeldTimeDoesNotCount) {
    timer_.SetDuration(1.0f);
    timer_.Start();
    Frame();
    timer_.Pause();
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(timeUps_, 0);
    timer_.Resume();
    Frame();
    // Only the frame before the pause and the one after it count: 1.0 - 2 × 0.25 = 0.5. The ten
    // held frames would have been 2.5 s.
    EXPECT_FLOAT_EQ(timer_.Remaining(), 0.5f);
    EXPECT_EQ(timeUps_, 0);
}

TEST_F(CountdownTimerTest, RemovedCallbackIsNotCalled) {
    int other = 0;
    int32_t token = timer_.AddTimeUp([&] { ++other; });
    timer_.RemoveTimeUp(token);
    timer_.Start();
    Frame();
    // Removal by token takes out this callback alone; the one added in SetUp still runs.
    EXPECT_EQ(other, 0);
    EXPECT_EQ(timeUps_, 1);
}

TEST_F(CountdownTimerTest, PausingGameTimeHoldsTheCountdown) {
    timer_.SetDuration(1.0f);
    timer_.Start();
    PauseUtils::SetPaused(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Ten frames would be 2.5 s, well past the 1.0 s duration, if the time scale of 0 didn't hold
    // them back.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(timeUps_, 0);
    PauseUtils::SetPaused(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace zephrin
