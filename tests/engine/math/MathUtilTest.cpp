/*
 * Checks the scalar math helpers, mostly with small tables of inputs and expected results. The
 * emphasis is on the edges: halves, overflow, NaN, angles that wrap, empty ranges and steps that
 * would pass their target. SmoothDamp keeps its state in the caller's velocity variable, so its
 * tests follow that value along with the result.
 */
#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {
namespace {

// What a and b mean depends on the test: start and target angle for DeltaAngle, value and length
// for Repeat and PingPong.
struct ScalarCase {
    float a;
    float b;
    float expected;
};

TEST(Mathf, RoundToIntSendsHalvesToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {
        {0.5f, 0},   {1.5f, 2},    {2.5f, 2},    {3.5f, 4},   {-0.5f, 0}, {-1.5f, -2},
        {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}, {7.0f, 7},  {100.5f, 100},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(expected, Mathf::RoundToInt(value)) << value;
    }
}

TEST(Mathf, IntConversionsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(std::numeric_limits<int>::max(), Mathf::RoundToInt(1e20f));
    EXPECT_EQ(std::numeric_limits<int>::min(), Mathf::FloorToInt(-1e20f));
    EXPECT_EQ(0, Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()));
    // This value is exactly the smallest int, so it converts without saturating. It is written as
    // a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(-2147483647 - 1, Mathf::FloorToInt(-2147483648.0f));
}

TEST(Mathf, SignCountsZeroAsPositive) {
    EXPECT_EQ(1.0f, Mathf::Sign(0.0f));
    EXPECT_EQ(1.0f, Mathf::Sign(3.0f));
    EXPECT_EQ(-1.0f, Mathf::Sign(-0.001f));
}

// Results lie above -180 and up to 180, so a half turn is +180 whichever way it is given. From 720
// to 45 the difference is -675, and adding two full turns gives 45.
TEST(Mathf, DeltaAngleTakesTheShortestWayRound) {
    const ScalarCase cases[] = {
        {0, 90, 90},   {0, 270, -90},  {350, 10, 20}, {10, 350, -20},
        {0, 180, 180}, {0, -180, 180}, {720, 45, 45}, {-90, 630, 0},
    };
    for (const ScalarCase& c : cases) {
        EXPECT_NEAR(c.expected, Mathf::DeltaAngle(c.a, c.b), 1e-4f) << c.a << " -> " << c.b;
    }
}

// Negative values wrap upwards, so -1 in 3 gives 2, and a value equal to the length gives 0.
TEST(Mathf, RepeatWrapsIntoTheLength) {
    const ScalarCase cases[] = {
        {0.0f, 3.0f, 0.0f},  {3.0f, 3.0f, 0.0f},      {4.5f, 3.0f, 1.5f},       {-1.0f, 3.0f, 2.0f},
        {-3.0f, 3.0f, 0.0f}, {370.0f, 360.0f, 10.0f}, {-10.0f, 360.0f, 350.0f},
    };
    for (const ScalarCase& c : cases) {
        EXPECT_NEAR(c.expected, Mathf::Repeat(c.a, c.b), 1e-4f) << c.a << " in " << c.b;
    }
}

// The pattern repeats after twice the length: with length 2, 5.5 becomes 1.5 on the way up, and 3
// becomes 4 - 3 = 1 on the way down.
TEST(Mathf, PingPongBouncesBetweenZeroAndLength) {
    const ScalarCase cases[] = {
        {0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, {2.0f, 2.0f, 2.0f},  {3.0f, 2.0f, 1.0f},
        {4.0f, 2.0f, 0.0f}, {5.5f, 2.0f, 1.5f}, {-1.0f, 2.0f, 1.0f},
    };
    for (const ScalarCase& c : cases) {
        EXPECT_NEAR(c.expected, Mathf::PingPong(c.a, c.b), 1e-5f) << c.a << " in " << c.b;
    }
}

TEST(Mathf, AngleHelpersWrapAcrossZero) {
    // Halfway along the 20 degrees from 350 to 10 is 360, which Repeat brings back to 0.
    EXPECT_NEAR(0.0f, Mathf::Repeat(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f), 1e-4f);
    EXPECT_NEAR(355.0f, Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 1e-4f);
    // The limit exceeds the 20 degrees left, so the target comes back exactly as given, not as
    // 370.
    EXPECT_EQ(10.0f, Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f));
}

TEST(Mathf, LerpFamilyClampsWhereNamed) {
    EXPECT_EQ(10.0f, Mathf::Lerp(0.0f, 10.0f, 2.0f));
    EXPECT_EQ(20.0f, Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f));
    EXPECT_EQ(0.25f, Mathf::InverseLerp(2.0f, 6.0f, 3.0f));
    // An empty range gives 0 instead of a division by zero.
    EXPECT_EQ(0.0f, Mathf::InverseLerp(5.0f, 5.0f, 7.0f));
    EXPECT_EQ(1.0f, Mathf::InverseLerp(2.0f, 6.0f, 9.0f));
    EXPECT_EQ(3.0f, Mathf::MoveTowards(0.0f, 10.0f, 3.0f));
    EXPECT_EQ(10.0f, Mathf::MoveTowards(9.0f, 10.0f, 3.0f));
    EXPECT_EQ(-3.0f, Mathf::MoveTowards(0.0f, -10.0f, 3.0f));
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The tolerance grows with the values: half a unit is nothing at a million, while 1e-5 is
    // already a difference at 1. Around zero only something as tiny as Epsilon passes.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    // 300 frames are 5 seconds, many times the smoothing time of 0.3, so the value has settled by
    // the end. It may never step back or pass 10 on the way.
    for (int step = 0; step < 300; ++step) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
        ASSERT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(10.0f, value, 1e-3f);
    EXPECT_NEAR(0.0f, velocity, 1e-2f);
}

TEST(Mathf, SmoothDampRespectsTheSpeedLimit) {
    float velocity = 0.0f;
    const float dt = 0.1f;
    const float value = Mathf::SmoothDamp(0.0f, 1000.0f, velocity, 1.0f, dt, 5.0f);
    // At 5 units a second, a step of 0.1 s may cover at most 0.5.
    EXPECT_LE(value, 5.0f * dt + 1e-4f);
    EXPECT_GT(value, 0.0f);
}

TEST(Mathf, SmoothDampSnapsWhenALargeStepWouldPassTheTarget) {
    float velocity = 50.0f;
    // At this speed a one second step would run far past the target, so the value lands on it and
    // the velocity is cleared.
    EXPECT_EQ(1.0f, Mathf::SmoothDamp(0.9f, 1.0f, velocity, 0.01f, 1.0f));
    EXPECT_EQ(0.0f, velocity);
}

TEST(Mathf, PerlinNoiseIsSmoothBoundedAndRepeatable) {
    // The two extremes start at opposite ends so that samples can only pull them apart.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float x = static_cast<float>(i) * 0.173f - 50.0f;
        const float y = static_cast<float>(i % 37) * 0.291f;
        const float n = Mathf::PerlinNoise(x, y);
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
        EXPECT_EQ(n, Mathf::PerlinNoise(x, y));
        // A shift of 0.001 may change the result by at most 0.01, which rules out jumps between
        // cells.
        EXPECT_NEAR(n, Mathf::PerlinNoise(x + 0.001f, y), 0.01f);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, 0.3f);
    EXPECT_GT(highest, 0.7f);
    // Whole-number coordinates give the middle value, as gradient noise is zero at its grid
    // points. NaN gets the same value, and coordinates far beyond the int range must still give a
    // usable result.
    EXPECT_EQ(0.5f, Mathf::PerlinNoise(3.0f, 7.0f));
    EXPECT_EQ(0.5f, Mathf::PerlinNoise(NAN, 1.0f));
    EXPECT_GE(Mathf::PerlinNoise(1e20f, -3e9f), 0.0f);
}

}  // namespace
}  // namespace engine
