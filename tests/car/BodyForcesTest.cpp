/*
 * Checks the force formulas of BodyForces with plain numbers, with no world or car behind them.
 * Each test passes hand-picked speeds, axes or torques to static functions and compares the result
 * with a value worked out beside the call. Together they cover down force, air drag, body and
 * wheel damping, and the gyro torque of a spinning wheel with its limit.
 */
#include "car/drivetrain/BodyForces.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

// At 27.78 m/s the force is 27.78 x 25 = 694.4, and twice the speed gives four times that, 2777.8.
// The sign of the speed drops out, so reversing at the same speed presses down just as hard.
TEST(BodyForcesTest, DownForceGrowsWithTheSquareOfForwardSpeed) {
    struct Case {
        float speed;
        float expected;
    };
    // 100 km/h straight ahead: 27.78 x factor per axle.
    for (const Case& c : {Case{27.777779f, 27.777779f * 25.0f}, Case{0.0f, 0.0f},
                          Case{-27.777779f, 694.4445f}, Case{55.555558f, 4.0f * 694.4445f}}) {
        EXPECT_NEAR(BodyForces::DownForce(c.speed, 25.0f), c.expected, 1e-2f) << c.speed;
    }
    // The height 0.6 comes from the last point, while x and z stay those of the first; its own
    // height of 0.3 and the other z of 0.2 must not show.
    const Vector3 point = BodyForces::DownForcePoint({1.0f, 0.3f, 1.5f}, Vector3::up, {0.0f, 0.6f, 0.2f});
    EXPECT_TRUE(Vector3::Approximately(point, {1.0f, 0.6f, 1.5f}));
}

TEST(BodyForcesTest, AerodynamicDragOpposesVelocityAndNeverStopsPastZero) {
    const AerodynamicSettings air;
    const Vector3 velocity{0.0f, 0.0f, 40.0f};
    const Vector3 drag = BodyForces::AerodynamicDrag(velocity, 1200.0f, 0.02f, 0.03f, 0.0f, air);
    // About -529.2 N, far below the stopping limit for 1200 kg, so the cap plays no part here.
    EXPECT_NEAR(drag.z, -0.5f * 1.225f * 0.3f * 1.8f * 1600.0f, 1e-2f);
    EXPECT_EQ(drag.x, 0.0f);
    // A huge drag is held to what stops a light body within one step.
    const Vector3 capped = BodyForces::AerodynamicDrag(velocity, 1.0f, 0.02f, 300.0f, 0.0f, air);
    // 40 x 1 / 0.02 = 2000 N, which takes exactly 40 m/s from 1 kg in one 0.02 s step; more would
    // push the body backwards.
    EXPECT_FLOAT_EQ(capped.z, -40.0f * 1.0f / 0.02f);
    // Slipstream reduction below zero drag, and a body at rest, give nothing.
    EXPECT_EQ(BodyForces::AerodynamicDrag(velocity, 1200.0f, 0.02f, 0.03f, 0.05f, air).z, 0.0f);
    EXPECT_EQ(BodyForces::AerodynamicDrag(Vector3{}, 1200.0f, 0.02f, 0.03f, 0.0f, air).sqrMagnitude(), 0.0f);
}

TEST(BodyForcesTest, RigidBodyDragAndWheelDampingFollowTheDriveMode) {
    EXPECT_EQ(BodyForces::RigidBodyLinearDrag(true, 0.05f, 0.01f), 0.0f);
    EXPECT_FLOAT_EQ(BodyForces::RigidBodyLinearDrag(false, 0.05f, 0.01f), 0.04f);
    EXPECT_EQ(BodyForces::RigidBodyLinearDrag(false, 0.05f, 0.09f), 0.0f);
    // The low rate needs the first flag, or a second argument of 2 together with the third flag;
    // either of those two alone gives the high rate.
    EXPECT_FLOAT_EQ(BodyForces::WheelDampingRate(true, 1.0f, false, 0.05f, 0.25f), 0.05f);
    EXPECT_FLOAT_EQ(BodyForces::WheelDampingRate(false, 2.0f, true, 0.05f, 0.25f), 0.05f);
    EXPECT_FLOAT_EQ(BodyForces::WheelDampingRate(false, 2.0f, false, 0.05f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(BodyForces::WheelDampingRate(false, 1.0f, true, 0.05f, 0.25f), 0.25f);
}

TEST(BodyForcesTest, GyroTorqueOfAWheelOnAYawingCar) {
    // Spin axis along x, car yawing about y at 1 rad/s: A x w = (1,0,0) x (0,1,0) = (0,0,1).
    const Vector3 torque =
        BodyForces::WheelGyroTorque(Vector3::right, Vector3::right, Vector3{}, false, Vector3::up,
                                    Quaternion::identity, 0.02f, 1.0f, 600.0f);
    // 0.10471976 is 2 pi / 60, from rpm to rad/s, so 600 rpm with inertia 1 gives 62.83.
    EXPECT_NEAR(torque.z, -600.0f * 0.10471976f, 1e-3f);
    // A steering wheel turning its axis adds the axis rate seen in the car.
    const Vector3 steered{0.0f, 0.0f, 1.0f};
    // With no body rotation, the whole torque comes from the axis moving by -1 along x in 0.5 s, a
    // rate of 2 per second.
    const Vector3 steering = BodyForces::WheelGyroTorque(steered, steered, Vector3::right, true, Vector3{},
                                                         Quaternion::identity, 0.5f, 1.0f, 10.0f);
    EXPECT_NEAR(steering.x, 2.0f * 10.0f * 0.10471976f, 1e-4f);
    EXPECT_NEAR(steering.z, 0.0f, 1e-6f);
}

TEST(BodyForcesTest, GyroSumIsLimitedAndZeroOrNonFiniteAddsNothing) {
    EXPECT_FALSE(BodyForces::LimitGyroTorque(Vector3{}, 2000.0f).has_value());
    EXPECT_FALSE(BodyForces::LimitGyroTorque({engine::Mathf::Infinity, 0.0f, 0.0f}, 2000.0f).has_value());
    // The length of this sum is 5000, so it has to shrink to 0.4 of itself.
    const auto limited = BodyForces::LimitGyroTorque({3000.0f, 0.0f, 4000.0f}, 2000.0f);
    ASSERT_TRUE(limited.has_value());
    EXPECT_NEAR(limited->magnitude(), 2000.0f, 1e-2f);
}

}  // namespace
}  // namespace zephrin
