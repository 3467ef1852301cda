/*
 * Checks the clocks that a frame advances: scaled, real and fixed time, and the limits on their
 * settings. The clock state is static, so the fixture resets it before and after each test.
 */
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/time/TimeDriver.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

class Clock : public ::testing::Test {
protected:
    void SetUp() override { TimeDriver::Reset(); }
    void TearDown() override { TimeDriver::Reset(); }
};

TEST_F(Clock, AFrameAdvancesScaledTimeByTheClampedIntervalAndRealTimeByTheWholeOne) {
    Time::SetTimeScale(0.5f);
    // The 1 s frame is cut to the maximum of 1/3 s and then halved by the scale, so scaled time
    // moves by 1/6 s.
    TimeDriver::BeginFrame(1.0);
    EXPECT_EQ(1, Time::frameCount());
    EXPECT_FLOAT_EQ(1.0f, Time::unscaledDeltaTime());
    EXPECT_DOUBLE_EQ(1.0, Time::realtimeSinceStartup());
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime() * 0.5f, Time::deltaTime());
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::time());
}

TEST_F(Clock, InsideAFixedStepTimeReadsTheFixedClock) {
    // The 0.05 s hold two steps of 0.02 s. Time reads 0.02 and 0.04 inside them and returns to the
    // frame's 0.05 once the step has ended.
    TimeDriver::BeginFrame(0.05);
    ASSERT_TRUE(TimeDriver::TryBeginFixedStep());
    EXPECT_FLOAT_EQ(0.02f, Time::deltaTime());
    EXPECT_FLOAT_EQ(0.02f, Time::time());
    TimeDriver::EndFixedStep();
    ASSERT_TRUE(TimeDriver::TryBeginFixedStep());
    EXPECT_FLOAT_EQ(0.04f, Time::time());
    TimeDriver::EndFixedStep();
    EXPECT_FALSE(TimeDriver::TryBeginFixedStep()) << "0.01 s is left in the accumulator";
    EXPECT_FLOAT_EQ(0.05f, Time::time());
    EXPECT_FLOAT_EQ(0.05f, Time::deltaTime());
}

TEST_F(Clock, BadSettingsAreRefusedAndLogged) {
    LogCapture log;
    const float bad[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float value : bad) {
        Time::SetFixedDeltaTime(value);
        Time::SetMaximumDeltaTime(value);
    }
    Time::SetTimeScale(-1.0f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(0.02f, Time::fixedDeltaTime());
    EXPECT_FLOAT_EQ(1.0f / 3.0f, Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(1.0f, Time::timeScale());
    // Four bad values through two setters make 8, and the two bad scales make 10.
    EXPECT_EQ(10u, log.Count(LogLevel::Error));
    // Zero is refused for the two intervals but valid as a scale: it stops time.
    Time::SetTimeScale(0.0f);
    EXPECT_FLOAT_EQ(0.0f, Time::timeScale());
}

}  // namespace
}  // namespace engine
