/*
 * Checks the chase camera's closed-form spring, its cheap maths helpers and the shake channel
 * against independent references, with no world or camera object. Integrate solves the spring's
 * equation by brute force, and SpringStep must land beside it, first for single steps from a fresh
 * state, then over a run of frames in which each solver carries its own state. The shake tests
 * walk a channel through one segment and into the next, so the order of their Next calls matters.
 */
#include "camera/extensions/DynaChaseCamera.h"
#include "camera/extensions/DynaChaseState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zephrin {
namespace {

using engine::Vector3;

/// Reference: RK4 of x'' = -s(x - goal) - d(v - goalVelocity) in many tiny steps.
void Integrate(double& x, double& v, double goal, double goalVelocity, double s, double d, double dt) {
    // At dt 0.1 s each sub-step is 25 microseconds, so the reference's own error is negligible
    // beside the tolerances below.
    const int steps = 4000;
    const double h = dt / steps;
    // A steady goalVelocity shifts the rest point to goal + d * goalVelocity / s. For
    // overDampedGoalVelocity that is 0 + 10 * 2 / 10 = 2, not the goal at 0.
    auto acc = [&](double px, double pv) { return -s * (px - goal) - d * (pv - goalVelocity); };
    for (int i = 0; i < steps; ++i) {
        const double k1x = v, k1v = acc(x, v);
        const double k2x = v + 0.5 * h * k1v, k2v = acc(x + 0.5 * h * k1x, v + 0.5 * h * k1v);
        const double k3x = v + 0.5 * h * k2v, k3v = acc(x + 0.5 * h * k2x, v + 0.5 * h * k2v);
        const double k4x = v + h * k3v, k4v = acc(x + h * k3x, v + h * k3v);
        x += h / 6.0 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6.0 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
}

struct SpringCase {
    std::string name;
    float stiffness, damping;
    float x, v, goal, goalVelocity;
};

class SpringStepTest : public ::testing::TestWithParam<SpringCase> {};

// One step of the closed form lands where the equation of motion takes the spring, within the
// error of its cheap exponential and arctangent.
TEST_P(SpringStepTest, MatchesNumericalIntegration) {
    const SpringCase& c = GetParam();
    // The cheap exponential holds while the fastest decay times the step stays about 1 or below
    // (the chase camera's steps of at most 0.1 s with its own stiffness and damping).
    const float disc = c.damping * c.damping - 4.0f * c.stiffness;
    // With disc below zero the decay is just damping / 2. overDampedHeavy gives (30 + sqrt(884)) /
    // 2 = 29.9, so its 0.1 s step (2.99) is skipped while its 1/30 s step (0.996) still runs.
    const float fastestDecay = (c.damping + std::sqrt(std::max(disc, 0.0f))) / 2.0f;
    for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.1f}) {
        if (fastestDecay * dt > 1.2f) {
            continue;
        }
        float x = c.x, v = c.v;
        DynaChaseCamera::SpringStep(x, v, c.goal, c.goalVelocity, c.stiffness, c.damping, dt);
        double rx = c.x, rv = c.v;
        Integrate(rx, rv, c.goal, c.goalVelocity, c.stiffness, c.damping, dt);
        // The tolerance grows with the size of the motion. For critical at 0.1 s scale is 1.01,
        // which allows an error of about 0.0041 in x.
        const double scale =
            std::abs(c.x - c.goal) + std::abs(c.v) * dt + std::abs(c.goalVelocity) * 0.1 + 0.01;
        EXPECT_NEAR(x, rx, 0.004 * scale + 1e-4) << c.name << " dt " << dt;
        // sqrt(stiffness) is the natural angular frequency, which turns the length in scale into a
        // speed.
        EXPECT_NEAR(v, rv, 0.004 * (std::abs(c.v) + std::abs(rv) + scale * std::sqrt(c.stiffness)) + 1e-3)
            << c.name << " dt " << dt;
    }
}

// Many frames in a row follow the same path, and the spring settles on its goal.
TEST_P(SpringStepTest, FollowsTheTrajectoryOverManyFrames) {
    const SpringCase& c = GetParam();
    const float dt = 1.0f / 60.0f;
    float x = c.x, v = c.v;
    double rx = c.x, rv = c.v;
    double worst = 0.0;
    // Neither state is reset to the other, so small errors of single steps may add up over these
    // two seconds.
    for (int frame = 0; frame < 120; ++frame) {
        DynaChaseCamera::SpringStep(x, v, c.goal, c.goalVelocity, c.stiffness, c.damping, dt);
        Integrate(rx, rv, c.goal, c.goalVelocity, c.stiffness, c.damping, dt);
        worst = std::max(worst, std::abs(x - rx));
    }
    // A kick of speed v carries an undamped spring v / sqrt(stiffness) far, so underDampedKicked
    // has an amplitude of 2 / 3.16 + 0.01 = 0.64.
    const double amplitude = std::abs(c.x - c.goal) + std::abs(c.v) / std::sqrt(c.stiffness) + 0.01;
    EXPECT_LT(worst, 0.03 * amplitude) << c.name;
}

// The sign of damping² - 4 * stiffness picks the regime: 100 - 100 = 0 is critical, 16 - 400
// under-damped, 100 - 40 over-damped. The names become test names, so they must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Regimes, SpringStepTest,
    ::testing::Values(SpringCase{"critical", 25.0f, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                      SpringCase{"criticalMoving", 100.0f, 20.0f, -0.5f, 3.0f, 0.2f, 0.0f},
                      SpringCase{"underDamped", 100.0f, 4.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                      SpringCase{"underDampedKicked", 10.0f, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f},
                      SpringCase{"underDampedBelowGoal", 40.0f, 6.0f, -2.0f, -1.0f, 0.5f, 0.0f},
                      SpringCase{"overDamped", 10.0f, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                      SpringCase{"overDampedGoalVelocity", 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, 2.0f},
                      SpringCase{"overDampedHeavy", 4.0f, 30.0f, 0.3f, -1.0f, 1.0f, 0.0f}),
    [](const ::testing::TestParamInfo<SpringCase>& param) { return param.param.name; });

TEST(SpringStep, NoTimeLeavesTheSpringExactlyWhereItWas) {
    const SpringCase cases[] = {{"critical", 25.0f, 10.0f, 0.7f, -0.3f, 0.0f, 1.0f},
                                {"under", 100.0f, 4.0f, 0.7f, -0.3f, 0.1f, 0.0f},
                                {"over", 10.0f, 10.0f, 0.7f, -0.3f, 0.0f, 5.0f}};
    for (const SpringCase& c : cases) {
        // Exact equality is meant: a zero or negative step must return the inputs untouched in
        // each regime, not merely close to them.
        for (float dt : {0.0f, -0.02f}) {
            float x = c.x, v = c.v;
            DynaChaseCamera::SpringStep(x, v, c.goal, c.goalVelocity, c.stiffness, c.damping, dt);
            EXPECT_EQ(x, c.x) << c.name << " dt " << dt;
            EXPECT_EQ(v, c.v) << c.name << " dt " << dt;
        }
    }
}

TEST(SpringStep, SpringAtRestOnItsGoalStaysThere) {
    // With stiffness 10 critical damping is 2 * sqrt(10) = 6.32456, so the middle value sits
    // almost on the border between the formulas. EXPECT_NEAR also fails on NaN, which catches a
    // division by zero there.
    for (float damping : {2.0f, 6.32456f, 20.0f}) {
        float x = 0.0f, v = 0.0f;
        for (int i = 0; i < 30; ++i) {
            DynaChaseCamera::SpringStep(x, v, 0.0f, 0.0f, 10.0f, damping, 1.0f / 60.0f);
        }
        EXPECT_NEAR(x, 0.0f, 1e-6f) << damping;
        EXPECT_NEAR(v, 0.0f, 1e-5f) << damping;
    }
}

TEST(DynaChaseFormulas, FastAtanStaysCloseToTheRealOne) {
    // The samples lie on both sides of -1 and 1 and at the borders themselves; 0.0016 rad is about
    // 0.09 degrees.
    for (float z : {-1000.0f, -3.0f, -1.0f, -0.4f, 0.0f, 0.25f, 0.9f, 1.0f, 1.7f, 50.0f}) {
        EXPECT_NEAR(DynaChaseCamera::FastAtan(z), std::atan(z), 0.0016f) << z;
    }
}

TEST(DynaChaseFormulas, TurnRaisesAboutRightAndTurnsLeftAboutUp) {
    // sin(0.2) = 0.1987, so the bounds of 0.19 fix the direction of the turn as well as its rough
    // size.
    const Vector3 raised = DynaChaseCamera::Turn(Vector3::forward, 0.2f, Vector3::right);
    EXPECT_GT(raised.y, 0.19f);
    const Vector3 left = DynaChaseCamera::Turn(Vector3::forward, 0.2f, Vector3::up);
    EXPECT_LT(left.x, -0.19f);
    EXPECT_NEAR(DynaChaseCamera::ElevationAngle(raised, Vector3::up), 0.2f * 57.29578f, 1e-3f);
    // A vector this short counts as having no direction: it yields 0, although it points straight
    // up.
    EXPECT_EQ(DynaChaseCamera::ElevationAngle(Vector3{0.0f, 0.005f, 0.0f}, Vector3::up), 0.0f);
}

TEST(DynaChaseFormulas, SmoothTowardMovesByTheClampedFraction) {
    // The fraction is rate * dt held to 0..1: 0.3 moves 3 of 10, 3.0 lands on the target without
    // overshoot, and a negative rate stays put.
    EXPECT_FLOAT_EQ(DynaChaseCamera::SmoothToward(0.0f, 10.0f, 30.0f, 0.01f), 3.0f);
    EXPECT_FLOAT_EQ(DynaChaseCamera::SmoothToward(0.0f, 10.0f, 300.0f, 0.01f), 10.0f);
    EXPECT_FLOAT_EQ(DynaChaseCamera::SmoothToward(4.0f, 10.0f, -5.0f, 0.01f), 4.0f);
    // 0.75 / sqrt(1 + 0.75²) = 0.75 / 1.25 = 0.6.
    EXPECT_FLOAT_EQ(DynaChaseCamera::SoftSaturate(0.75f), 0.6f);
}

TEST(ShakeChannel, SegmentEndHoldsTheValueThenHeadsForTheOppositeSign) {
    for (uint32_t seed : {DynaChaseState::kSeed1, DynaChaseState::kSeed2, DynaChaseState::kSeed3, 0u}) {
        ShakeChannel channel;
        channel.Reset(seed);
        const float firstTarget = channel.target;
        EXPECT_EQ(std::abs(firstTarget), 1.0f);
        // periodScale 9 and multiplier 1: segments of 0.1 s, ten frames of 0.01 s.
        float last = 0.0f;
        int frames = 0;
        // The frames test forces one Next call even if a freshly reset channel already has elapsed
        // at or past duration.
        while (channel.elapsed < channel.duration || frames == 0) {
            last = channel.Next(9.0f, 1.0f, 0.01f);
            ++frames;
        }
        // Ten float additions of 0.01 can end just short of 0.1, which costs an eleventh frame.
        EXPECT_GE(frames, 10) << seed;
        EXPECT_LE(frames, 11) << seed;
        EXPECT_NEAR(last, firstTarget, 1e-6f) << "a segment ends on its target";
        // This call also picks the next target, so it has to come before the checks on
        // channel.target.
        const float held = channel.Next(9.0f, 1.0f, 0.01f);
        EXPECT_EQ(held, last) << "the frame a segment ends returns the previous value";
        EXPECT_LT(channel.target * firstTarget, 0.0f) << "the next target has the opposite sign";
        EXPECT_LE(std::abs(channel.target), 1.0f);
        const float moving = channel.Next(9.0f, 1.0f, 0.01f);
        // Multiplying by firstTarget, which is 1 or -1, lets one comparison serve both signs.
        EXPECT_LT(moving * firstTarget, last * firstTarget) << "and the value moves toward it";
    }
}

TEST(ShakeChannel, SeedZeroCountsAsOneAndChannelsDiffer) {
    ShakeChannel zero, one, other;
    zero.Reset(0);
    one.Reset(1);
    other.Reset(DynaChaseState::kSeed2);
    EXPECT_EQ(zero.state, one.state);
    EXPECT_NE(zero.state, other.state);
    // Shifts of 13, 17 and 5 by hand: 1 becomes 8193, the right shift adds nothing, and 8193 ^
    // 262176 = 270369. Zero would map to zero for ever, hence its replacement by one.
    EXPECT_EQ(ShakeChannel::Xorshift(1u), 270369u);
}

}  // namespace
}  // namespace zephrin
