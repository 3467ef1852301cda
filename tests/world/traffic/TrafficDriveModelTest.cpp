/*
 * Checks the driving arithmetic of TrafficDriveModel on plain numbers, without a world, a vehicle
 * or a frame. The braking functions form a chain: BrakeReach turns speeds into a look-ahead
 * distance, BrakeForObstacle uses it to adjust a deceleration and a speed limit held by the
 * caller, and the speed functions then move towards such values by one time step. The remaining
 * tests cover the weave, tipping over and steering, mostly at their limits.
 */
#include "world/traffic/TrafficDriveModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using Model = TrafficDriveModel;

// The cases follow speed x (squared distance + x)^pow. At a squared distance of 9 that is 10 x 6^5
// = 77760, cut to 1000.
TEST(TrafficDriveModelTest, TheForceLawIsClampedUpperBoundFirstAndBrakesCloseToTheTarget) {
    struct Case {
        float speed, sqrDistance, expected;
    };
    // x -3, pow 5, clamp [-2000, 1000]
    for (const Case& c : {Case{10.0f, 4.0f, 10.0f},        // 10 × 1^5
                          Case{10.0f, 5.0f, 320.0f},       // 10 × 2^5
                          Case{10.0f, 9.0f, 1000.0f},      // far: the largest push
                          Case{10.0f, 2.0f, -10.0f},       // within √3 m: brakes
                          Case{10.0f, 0.0f, -2000.0f},     // -2430 held at the smallest
                          Case{0.5f, 3.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(Model::DriveForce(c.speed, c.sqrDistance, -3.0f, 5.0f, -2000.0f, 1000.0f), c.expected)
            << c.speed << " m/s, d² " << c.sqrDistance;
    }
    // The push of 77760 is first lowered to 100 and then raised to 500. Swapping the two steps
    // would give 100.
    EXPECT_FLOAT_EQ(Model::DriveForce(10.0f, 9.0f, -3.0f, 5.0f, 500.0f, 100.0f), 500.0f)
        << "with crossed bounds the lower one wins, as the upper one is applied first";
    // (1 - 3)^2.5 is not a number, and clamping would not reliably remove it.
    EXPECT_FLOAT_EQ(Model::DriveForce(10.0f, 1.0f, -3.0f, 2.5f, -2000.0f, 1000.0f), 0.0f)
        << "a fractional power of a negative base gives no push instead of a broken body";
}

TEST(TrafficDriveModelTest, AStandingObstacleTenMetresAheadAtTwentyMetresASecond) {
    const float dt = 0.05f;
    const Model::Reach reach = Model::BrakeReach(dt, 20.0f, 20.0f, 10.0f, 2.0f);
    EXPECT_FLOAT_EQ(reach.reaction, 6.0f);               // (0.05 + 0.25) × 20
    EXPECT_FLOAT_EQ(reach.reach, 33.0f);                 // 2 + 6 + 400 / 16
    float decel = Model::kBaseBrakeDecel;
    float limit = 20.0f;
    // Deceleration and limit are passed in and adjusted, so they start at the base rate and the
    // vehicle's own speed. The usable gap is 10 - 2 = 8 m, and stopping in it takes 20² / (2 x 8)
    // = 25.
    Model::BrakeForObstacle(reach, 0.0f, 10.0f, 2.0f, decel, limit);
    EXPECT_FLOAT_EQ(decel, 14.0f) << "400 / 16 = 25 is capped";
    EXPECT_FLOAT_EQ(limit, std::sqrt(16.0f * (8.0f - 6.0f))) << "from the gap minus the reaction distance";

    float nearer = 20.0f;
    float nearerDecel = Model::kBaseBrakeDecel;
    // The usable gap of 5 m is less than the 6 m covered while reacting. Fresh variables keep the
    // first result out of this one.
    Model::BrakeForObstacle(reach, 0.0f, 7.0f, 2.0f, nearerDecel, nearer);
    EXPECT_FLOAT_EQ(nearer, 0.0f) << "within the reaction distance: stop";
}

TEST(TrafficDriveModelTest, TheReachStaysBetweenTheShortestReachAndFortyMetres) {
    // Standing still gives 2 + 0 + 0 = 2 m, raised to the shortest reach of 10.
    EXPECT_FLOAT_EQ(Model::BrakeReach(0.05f, 0.0f, 0.0f, 10.0f, 2.0f).reach, 10.0f);
    // Even at 30 m/s the sum 2 + 9 + 900 / 16 = 67.25 m is well past the cap.
    EXPECT_FLOAT_EQ(Model::BrakeReach(0.05f, 40.0f, 30.0f, 10.0f, 2.0f).reach, 40.0f);
    EXPECT_FLOAT_EQ(Model::BrakeReach(0.05f, -5.0f, 4.0f, 10.0f, 2.0f).forwardSpeed, 0.0f) << "reversing counts as 0";
}

TEST(TrafficDriveModelTest, ALeadingVehicleAsFastAsUsNeedsNoBraking) {
    const Model::Reach reach = Model::BrakeReach(0.05f, 15.0f, 15.0f, 10.0f, 2.0f);
    float decel = Model::kBaseBrakeDecel;
    float limit = 20.0f;
    // The closing speed is zero and the usable gap of 10 m exceeds the 4.5 m reaction distance, so
    // the deceleration stays at its base.
    Model::BrakeForObstacle(reach, 15.0f, 12.0f, 2.0f, decel, limit);
    EXPECT_FLOAT_EQ(decel, Model::kBaseBrakeDecel);
    EXPECT_GE(limit, 15.0f);
}

// A follower that got inside its kept gap (the leader braked or cut in) must fall back; holding the
// leader's speed kept the two bumpers touching for good.
TEST(TrafficDriveModelTest, AFollowerInsideItsKeptGapDropsBelowTheLeadersSpeed) {
    struct Case {
        const char* name;
        float hitDistance, expectedLimit;
    };
    // The limit drops 2 m/s below the leader for each metre inside the gap: 1 m inside gives 13, 2
    // m gives 11. A negative distance counts as touching, so it does not fall to 10.
    for (const Case& c : {Case{"at the kept gap", 2.0f, 15.0f},
                          Case{"half inside", 1.0f, 13.0f},
                          Case{"touching", 0.0f, 11.0f},
                          Case{"a cast that starts inside the leader", -0.5f, 11.0f}}) {
        SCOPED_TRACE(c.name);
        const Model::Reach reach = Model::BrakeReach(0.05f, 15.0f, 15.0f, 10.0f, 2.0f);
        float decel = Model::kBaseBrakeDecel;
        float limit = 20.0f;
        Model::BrakeForObstacle(reach, 15.0f, c.hitDistance, 2.0f, decel, limit);
        EXPECT_FLOAT_EQ(limit, c.expectedLimit);
    }
    const Model::Reach slow = Model::BrakeReach(0.05f, 1.0f, 1.0f, 10.0f, 2.0f);
    float decel = Model::kBaseBrakeDecel;
    float limit = 20.0f;
    // The same rule would give 1 - 4 = -3 m/s here, which is held at zero.
    Model::BrakeForObstacle(slow, 1.0f, 0.0f, 2.0f, decel, limit);
    EXPECT_FLOAT_EQ(limit, 0.0f) << "behind a crawling leader it stops, it never asks to reverse";
}

TEST(TrafficDriveModelTest, TheTargetSpeedAndTheHeldSpeedMoveAtTheirRates) {
    // The given rate of 14 applies to slowing down: 20 - 14 x 0.05 = 19.3. Speeding up ignores it
    // and adds 2.5 x 0.05 = 0.125.
    EXPECT_FLOAT_EQ(Model::MoveTargetSpeed(20.0f, 5.0f, 14.0f, 0.05f), 19.3f);
    EXPECT_FLOAT_EQ(Model::MoveTargetSpeed(5.0f, 20.0f, 14.0f, 0.05f), 5.125f) << "recovers at 2.5 m/s²";
    EXPECT_FLOAT_EQ(Model::RampSpeed(10.0f, 5.0f, 8.0f, 0.05f), 9.6f);
    EXPECT_FLOAT_EQ(Model::RampSpeed(5.0f, 10.0f, 8.0f, 0.05f), 5.125f);
    // A full step would be 0.4 and overshoot the remaining 0.1.
    EXPECT_FLOAT_EQ(Model::RampSpeed(5.1f, 5.0f, 8.0f, 0.05f), 5.0f) << "within one step: exactly the target";
}

TEST(TrafficDriveModelTest, TheWeaveWaitsBelowWalkingSpeedAndEasesInAndOut) {
    EXPECT_FLOAT_EQ(Model::WeaveRate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Model::WeaveRate(2.75f), 0.5f);
    EXPECT_FLOAT_EQ(Model::WeaveRate(30.0f), 1.0f);
    EXPECT_FLOAT_EQ(Model::WeaveBlend(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Model::WeaveBlend(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Model::WeaveBlend(2.0f), 1.0f);
    // This tells the curve apart from the common 3t² - 2t³, which gives 0.028 here; 6t⁵ - 15t⁴ +
    // 10t³ gives about 0.0086 and passes.
    EXPECT_LT(Model::WeaveBlend(0.1f), 0.01f) << "starts flat";
}

TEST(TrafficDriveModelTest, TippedOverByPitchFromFifteenAndByRollFromTenDegrees) {
    struct Case {
        engine::Vector3 euler;
        bool tipped;
    };
    // Angles wrap: 345.1 means -14.9 and 350.5 means -9.5, both within their limits, while -20 is
    // accepted unwrapped. The limits themselves count as tipped, and yaw plays no part.
    for (const Case& c : {Case{{14.9f, 0.0f, 0.0f}, false}, Case{{15.0f, 0.0f, 0.0f}, true},
                          Case{{20.0f, 90.0f, 0.0f}, true}, Case{{345.1f, 0.0f, 0.0f}, false},
                          Case{{-20.0f, 0.0f, 0.0f}, true}, Case{{0.0f, 0.0f, 9.9f}, false},
                          Case{{0.0f, 0.0f, 10.0f}, true}, Case{{0.0f, 0.0f, 350.5f}, false},
                          Case{{0.0f, 270.0f, 0.0f}, false}}) {
        EXPECT_EQ(Model::IsTippedOver(c.euler), c.tipped) << c.euler.ToString();
    }
}

TEST(TrafficDriveModelTest, YawSteerAndYawRate) {
    // Facing +x, the right-hand side is -z. The direction need not have unit length, and straight
    // behind gives +180 rather than -180.
    const engine::Quaternion heading = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);  // facing +x
    EXPECT_NEAR(Model::YawTo(heading, {1.0f, 0.0f, 0.0f}), 0.0f, 1e-3f);
    EXPECT_NEAR(Model::YawTo(heading, {1.0f, 0.0f, -1.0f}), 45.0f, 1e-3f) << "to the right is positive";
    EXPECT_NEAR(Model::YawTo(heading, {0.0f, 0.0f, 1.0f}), -90.0f, 1e-3f);
    EXPECT_NEAR(Model::YawTo(heading, {-1.0f, 0.0f, 0.0f}), 180.0f, 1e-3f);
    // The rate is 5 per degree, so -20 degrees would give -100, just at the limit.
    EXPECT_FLOAT_EQ(Model::YawRate(5.0f, 100.0f), 25.0f);
    EXPECT_FLOAT_EQ(Model::YawRate(-20.0f, 100.0f), -100.0f);
    // 0.4 lies inside the dead zone of 0.5. Beyond it the angle is multiplied by 3, so 40 would
    // give 120 and is held at 50.
    EXPECT_FLOAT_EQ(Model::LimitSteer(0.4f, 0.5f, 3.0f, 50.0f), 0.0f);
    EXPECT_FLOAT_EQ(Model::LimitSteer(-10.0f, 0.5f, 3.0f, 50.0f), -30.0f);
    EXPECT_FLOAT_EQ(Model::LimitSteer(40.0f, 0.5f, 3.0f, 50.0f), 50.0f);
}

}  // namespace
}  // namespace zephrin
