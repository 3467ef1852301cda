/*
 * Turns plain speeds, distances and angles into the forces, speed limits and steering values of a
 * traffic vehicle, keeping no state between calls. Braking is a chain: the look-ahead from
 * BrakeReach goes into BrakeForObstacle, which tightens a deceleration and a speed limit, and
 * those two are what MoveTargetSpeed works with over a time step. The remaining functions stand
 * alone.
 */
#include "world/traffic/TrafficDriveModel.h"

#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

float TrafficDriveModel::DriveForce(float targetSpeed, float sqrDistance, float x, float pow, float clampMin,
                                    float clampMax) {
    const float force = targetSpeed * std::pow(sqrDistance + x, pow);
    // Tested before clamping, because a NaN would pass through both std::min and std::max
    // unchanged.
    if (std::isnan(force)) {
        return 0.0f;
    }
    return std::max(std::min(force, clampMax), clampMin);
}

TrafficDriveModel::Reach TrafficDriveModel::BrakeReach(float dtSec, float forwardSpeed, float targetSpeed,
                                                       float distance, float distanceMin) {
    Reach result;
    result.forwardSpeed = std::max(0.0f, forwardSpeed);
    const float speed = std::max(targetSpeed, result.forwardSpeed);
    result.reaction = (dtSec + kReactionSec) * speed;
    // The factor 0.0625 is 1 / (2 × 8), the stopping distance at the base deceleration. At 20 m/s
    // with a 0.05 s step and a 4 m minimum this gives 4 + 6 + 25 = 35 m.
    result.reach = std::min(std::max(distance, distanceMin + result.reaction + speed * speed * 0.0625f), kMaxReach);
    return result;
}

void TrafficDriveModel::BrakeForObstacle(const Reach& reach, float obstacleSpeed, float hitDistance,
                                         float distanceMin, float& brakeDecel, float& limit) {
    const float lead = std::max(0.0f, obstacleSpeed);
    const float gap = std::max(0.0f, hitDistance - distanceMin);
    const float closing = std::max(0.0f, reach.forwardSpeed - lead);
    // Flooring the gap at 0.5 m avoids a division by zero at contact. Closing at 10 m/s over a 10
    // m gap needs 100 / 20 = 5 m/s².
    const float needed = std::min(closing * closing / (2.0f * std::max(gap, 0.5f)), kMaxBrakeDecel);
    brakeDecel = std::max(brakeDecel, needed);
    // Only ever raises the deceleration and lowers the limit, so several obstacles can be applied
    // in turn and the strictest wins.
    limit = std::min(limit, std::sqrt(lead * lead + 16.0f * std::max(0.0f, gap - reach.reaction)));
    // Inside the kept gap, matching the leader's speed would hold the two bumpers together for good:
    // drop below it until the gap is open again.
    const float shortfall = std::max(0.0f, distanceMin - std::max(0.0f, hitDistance));
    if (shortfall > 0.0f) {
        limit = std::min(limit, std::max(0.0f, lead - kGapReopenRate * shortfall));
    }
}

float TrafficDriveModel::MoveTargetSpeed(float targetSpeed, float limit, float brakeDecel, float dtSec) {
    const float rate = limit < targetSpeed ? brakeDecel : kRecoverAccel;
    return engine::Mathf::MoveTowards(targetSpeed, limit, rate * dtSec);
}

float TrafficDriveModel::RampSpeed(float forwardSpeed, float targetSpeed, float brakeDecel, float stepSec) {
    const float rate = forwardSpeed > targetSpeed ? brakeDecel : kRecoverAccel;
    const float step = rate * stepSec;
    // Landing exactly on the target when it is within one step keeps the speed from swinging
    // around it.
    if (std::abs(targetSpeed - forwardSpeed) <= step) {
        return targetSpeed;
    }
    return forwardSpeed + (targetSpeed > forwardSpeed ? step : -step);
}

float TrafficDriveModel::WeaveRate(float speed) {
    const float t = engine::Mathf::Clamp01((speed - 0.5f) / 4.5f);
    return t * t * (3.0f - 2.0f * t);
}

float TrafficDriveModel::WeaveBlend(float u) {
    u = engine::Mathf::Clamp01(u);
    return engine::Mathf::Clamp01(u * u * u * (u * (6.0f * u - 15.0f) + 10.0f));
}

bool TrafficDriveModel::IsTippedOver(engine::Vector3 eulerAngles) {
    // Wrapping comes first so that small negative angles count as level: a pitch of -10 becomes
    // 350 and passes, while a roll of -12 becomes 348 and counts as tipped.
    const float pitch = engine::Mathf::Repeat(eulerAngles.x, 360.0f);
    const float roll = engine::Mathf::Repeat(eulerAngles.z, 360.0f);
    return (pitch >= 15.0f && pitch <= 345.0f) || (roll >= 10.0f && roll <= 350.0f);
}

float TrafficDriveModel::YawTo(engine::Quaternion vehicleRotation, engine::Vector3 direction) {
    const engine::Vector3 local = engine::Quaternion::Inverse(vehicleRotation) * direction;
    // A direction along the up axis, or a zero one, has no yaw.
    if (local.x * local.x + local.z * local.z < 1e-12f) {
        return 0.0f;
    }
    float yaw = std::atan2(local.x, local.z) * engine::Mathf::Rad2Deg;
    if (yaw <= -180.0f) {
        yaw += 360.0f;
    }
    return yaw;
}

float TrafficDriveModel::YawRate(float yawDeg, float angVelMax) {
    const float rate = std::min(yawDeg * yawDeg, angVelMax);
    return yawDeg > 0.0f ? rate : (yawDeg < 0.0f ? -rate : 0.0f);
}

float TrafficDriveModel::LimitSteer(float angleDeg, float minAngle, float gain, float maxAngle) {
    if (std::abs(angleDeg) < minAngle) {
        return 0.0f;
    }
    return engine::Mathf::Clamp(gain * angleDeg, -maxAngle, maxAngle);
}

}  // namespace zephrin
