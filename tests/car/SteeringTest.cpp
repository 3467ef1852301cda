/*
 * Checks the steering arithmetic through static calls on plain numbers and vectors, with no world
 * or car behind them. The one thing carried between calls is the rear slip limiter's state, so
 * that test depends on the order of its calls. Helper angles are in degrees, the yaw rate in
 * radians per second.
 */
#include "car/drivetrain/Steering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using engine::Vector3;

TEST(SteeringTest, AckermannGivesTheOuterWheelItsShare) {
    struct Case {
        float steer;
        float ackermann;
        float left;
        float right;
    };
    // The outer wheel's angle is the steer times the share: steering right by 20 at 0.8 gives the
    // left wheel 16 and leaves the right at 20. At 40 and 1.5 the product 60 is cut to the 50
    // limit.
    for (const Case& c : {Case{20.0f, 1.0f, 20.0f, 20.0f}, Case{20.0f, 0.8f, 16.0f, 20.0f},
                          Case{-20.0f, 0.8f, -20.0f, -16.0f}, Case{40.0f, 1.5f, 50.0f, 40.0f}}) {
        const auto [left, right] = Steering::FrontWheelAngles(c.steer, c.ackermann, 50.0f);
        EXPECT_FLOAT_EQ(left, c.left) << c.steer << " " << c.ackermann;
        EXPECT_FLOAT_EQ(right, c.right) << c.steer << " " << c.ackermann;
    }
}

TEST(SteeringTest, HelperAngleOnlyWhileMovingForwards) {
    const Vector3 heading{0.0f, 0.0f, 1.0f};
    const auto sliding = Steering::HelperAngle(heading, {10.0f, 0.0f, 10.0f});
    ASSERT_TRUE(sliding.has_value());
    EXPECT_NEAR(*sliding, 45.0f, 1e-3f);
    EXPECT_FALSE(Steering::HelperAngle(heading, {0.0f, 0.0f, -10.0f}).has_value());
    EXPECT_TRUE(Steering::MovingBackwards(heading, {0.0f, 0.0f, -10.0f}));
    // Falling with hardly any motion along the heading counts as neither forwards nor backwards,
    // so both answers are no.
    EXPECT_FALSE(Steering::HelperAngle(heading, {0.01f, 5.0f, 0.0f}).has_value());
    EXPECT_FALSE(Steering::MovingBackwards(heading, {0.01f, 5.0f, 0.0f}));
    // The helper fades at 5 per second.
    EXPECT_FLOAT_EQ(Steering::HelperBlendStep(1.0f, 0.0f, 0.1f), 0.5f);
}

TEST(SteeringTest, PredictedHelperTurnsTheHeadingByTheYawRate) {
    const Vector3 heading{0.0f, 0.0f, 1.0f};
    const Vector3 velocity{10.0f, 0.0f, 10.0f};
    // Yawing right at 1 rad/s for 0.1 s turns the heading 5.73 degrees towards the velocity.
    EXPECT_NEAR(Steering::PredictedHelperAngle(heading, velocity, 1.0f, 0.1f), 45.0f - 5.729578f, 1e-3f);
    EXPECT_NEAR(Steering::PredictedHelperAngle(heading, velocity, 0.0f, 0.1f), 45.0f, 1e-3f);
}

TEST(SteeringTest, RearSlipLimiterEngagesWithHysteresisAndReducesTheLock) {
    const RearSlipLimiterSettings settings;
    RearSlipLimiterState state;
    EXPECT_FLOAT_EQ(Steering::RearSlipSteeringFactor(state, true, 0.06f, settings, 0.1f), 1.0f);
    // Slip 0.1 engages the limiter and 0.1 s raises the amount to 0.4, so the factor goes 0.4 of
    // the way from 1 to 1/1.65, about 0.842.
    const float engaging = Steering::RearSlipSteeringFactor(state, true, 0.1f, settings, 0.1f);
    EXPECT_TRUE(state.engaged);
    EXPECT_FLOAT_EQ(state.amount, 0.4f);
    EXPECT_FLOAT_EQ(engaging, 1.0f + (1.0f / 1.65f - 1.0f) * 0.4f);
    // Between release and activation it stays engaged.
    Steering::RearSlipSteeringFactor(state, true, 0.068f, settings, 0.1f);
    EXPECT_TRUE(state.engaged);
    Steering::RearSlipSteeringFactor(state, true, 0.06f, settings, 0.1f);
    EXPECT_FALSE(state.engaged);
    EXPECT_FLOAT_EQ(state.amount, 0.5f);
    // With the flag off the amount drops to exactly 0 in one call instead of fading, even at a
    // slip of 0.5.
    EXPECT_FLOAT_EQ(Steering::RearSlipSteeringFactor(state, false, 0.5f, settings, 0.1f), 1.0f);
    EXPECT_EQ(state.amount, 0.0f);
}

TEST(SteeringTest, SuspensionGeometryAtStraightAheadKeepsTheCentre) {
    const FrontGeometry geometry;
    const Vector3 base{0.8f, 0.0f, 1.3f};
    EXPECT_TRUE(Vector3::Approximately(Steering::SuspensionCentre(base, 1.0f, 0.0f, geometry), base));
    // Steered, the contact patch swings about the axis: the centre moves.
    EXPECT_GT((Steering::SuspensionCentre(base, 1.0f, 30.0f, geometry) - base).magnitude(), 0.005f);
    // Straight ahead the camber is the static camber plus the gain of the travel; steering about the
    // tilted axis leans the wheel.
    const float straight = Steering::FrontCamber(1.0f, 0.0f, 0.0f, geometry);
    EXPECT_NEAR(straight, 2.0f, 1e-4f);
    // A travel of 0.05 adds 0.4 to the static 2.0; the other side's wheel gets the opposite sign.
    EXPECT_NEAR(Steering::FrontCamber(1.0f, 0.0f, 0.05f, geometry), 2.4f, 1e-4f);
    EXPECT_NEAR(Steering::FrontCamber(-1.0f, 0.0f, 0.0f, geometry), -2.0f, 1e-4f);
    EXPECT_GT(std::abs(Steering::FrontCamber(1.0f, 30.0f, 0.0f, geometry) - straight), 0.5f);
}

TEST(SteeringTest, WheelTravelFromTheHitBelowTheCentre) {
    EXPECT_EQ(Steering::WheelTravel(false, 0.3f, -0.5f, 0.35f), 0.0f);
    // Travel is suspension length plus radius minus the depth of the hit: 0.3 + 0.35 - 0.5 = 0.15.
    // A hit at 0.2 would give 0.45 and is held to 0.3; one at 1.0 would be negative and gives 0.
    EXPECT_FLOAT_EQ(Steering::WheelTravel(true, 0.3f, -0.5f, 0.35f), 0.3f * (1.0f - 0.5f));
    EXPECT_FLOAT_EQ(Steering::WheelTravel(true, 0.3f, -0.2f, 0.35f), 0.3f);
    EXPECT_EQ(Steering::WheelTravel(true, 0.3f, -1.0f, 0.35f), 0.0f);
}

}  // namespace
}  // namespace zephrin
