#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace zephrin {

/// The formulas a traffic vehicle drives by, over plain values: the force law toward the target
/// point, the brake zone that keeps distance to what is ahead, the speed ramp while the speed is
/// held, the lateral weave and the tipped-over test.
struct TrafficDriveModel {
    /// Gap-independent constants of the brake zone.
    static constexpr float kBaseBrakeDecel = 8.0f;
    static constexpr float kMaxBrakeDecel = 14.0f;
    /// Acceleration back toward a higher speed, m/s².
    static constexpr float kRecoverAccel = 2.5f;
    static constexpr float kMaxReach = 40.0f;
    static constexpr float kReactionSec = 0.25f;
    /// m/s below the leader's speed per metre a follower is inside its kept gap.
    static constexpr float kGapReopenRate = 2.0f;

    /// targetSpeed × (sqrDistance + x)^pow, clamped to [clampMin, clampMax] (the upper bound first);
    /// a law that gives no number (a fractional power of a negative base) pushes with 0.
    static float DriveForce(float targetSpeed, float sqrDistance, float x, float pow, float clampMin, float clampMax);

    struct Reach {
        /// Forward speed, not below 0, m/s.
        float forwardSpeed = 0.0f;
        /// Reaction distance, m.
        float reaction = 0.0f;
        /// Length of the box cast, m.
        float reach = 0.0f;
    };
    /// How far the brake zone looks this step.
    static Reach BrakeReach(float dtSec, float forwardSpeed, float targetSpeed, float distance, float distanceMin);
    /// One obstacle at `hitDistance` moving forward at `obstacleSpeed`: raises `brakeDecel` to what stops
    /// in the gap (at most 14) and lowers `limit` to a speed that still stops behind it; inside the
    /// kept gap the limit drops below the obstacle's speed so the gap opens again.
    static void BrakeForObstacle(const Reach& reach, float obstacleSpeed, float hitDistance, float distanceMin,
                                 float& brakeDecel, float& limit);
    /// The commanded speed one brake-zone step later.
    static float MoveTargetSpeed(float targetSpeed, float limit, float brakeDecel, float dtSec);
    /// Forward speed one held step later: toward the target at `brakeDecel` when faster, 2.5 when slower.
    static float RampSpeed(float forwardSpeed, float targetSpeed, float brakeDecel, float stepSec);

    /// Weave progress rate by speed: 0 below 0.5 m/s, full from 5 m/s, smooth between.
    static float WeaveRate(float speed);
    /// Smootherstep of u clamped to 0..1.
    static float WeaveBlend(float u);

    /// Pitch (made 0..360) within [15, 345] or roll within [10, 350].
    static bool IsTippedOver(engine::Vector3 eulerAngles);
    /// Yaw from the vehicle's forward to `direction` about its up axis, degrees in (-180, 180].
    static float YawTo(engine::Quaternion vehicleRotation, engine::Vector3 direction);
    /// sign(h) × min(h², angVelMax), degrees per second.
    static float YawRate(float yawDeg, float angVelMax);
    /// 0 below `minAngle`, else clamp(gain × angle, ±maxAngle).
    static float LimitSteer(float angleDeg, float minAngle, float gain, float maxAngle);
};

}  // namespace zephrin
