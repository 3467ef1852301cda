/*
 * Steers a car along the road and picks its speed from the bends ahead, keeping no state between
 * calls. Compute finds the car's place on the road, aims at a point further along it, and turns
 * that point into a steering value and the speed error into pedals. The speed is the lowest of the
 * cruise speed, the line's cap and what the coming bends allow after braking. Drive writes the
 * result into the car's controls. Speeds are passed in km/h, while the formulas work in m/s.
 */
#include "app/RoadFollowingAid.h"

#include "car/CarController.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/SplineSample.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace zephrin::app {

using engine::Vector3;

namespace {

/// The aid slows down for the bends of this many spans of road ahead, one after another from the car.
constexpr int kBendChecks = 3;
/// Length of one span, m.
constexpr float kBendSpanM = 30.0f;

// Signed angle to the target in the car's own plane, positive to the right; height along `up`
// drops out. A target 10 m ahead and 10 m to the right gives 45. `forward` must have unit length
// to match the normalised `right`.
float BearingDeg(Vector3 position, Vector3 forward, Vector3 up, Vector3 target) {
    const Vector3 right = Vector3::Normalize(Vector3::Cross(up, forward));
    const Vector3 toTarget = target - position;
    return std::atan2(Vector3::Dot(toTarget, right), Vector3::Dot(toTarget, forward)) * engine::Mathf::Rad2Deg;
}

}  // namespace

float RoadFollowingAid::Steering(Vector3 position, Vector3 forward, Vector3 up, Vector3 target, float steerLockDeg) {
    const float bearingDeg = BearingDeg(position, forward, up, target);
    // The floor keeps the division below finite when the target lies on the car.
    const float distance = std::max((target - position).magnitude(), 0.1f);
    // Past 90 degrees the sine shrinks again, so the arc formula would steer less the further
    // behind the target is.
    if (std::fabs(bearingDeg) >= 90.0f) {
        return bearingDeg > 0.0f ? 1.0f : -1.0f;
    }
    const float bearing = bearingDeg * engine::Mathf::Deg2Rad;
    // Wheel angle of the arc through the target. At 10 m and 30 degrees: atan(2 * 2.5 * 0.5 / 10)
    // is about 14 degrees; times the gain, over a 30 degree lock, the control is about 0.75.
    const float wheelDeg = std::atan(2.0f * kWheelbaseM * std::sin(bearing) / distance) * engine::Mathf::Rad2Deg;
    return std::clamp(kSteeringGain * wheelDeg / std::max(steerLockDeg, 1.0f), -1.0f, 1.0f);
}

float RoadFollowingAid::BendSpeedKmh(float turnDeg, float overM, float cruiseKmh) {
    // Radius is arc length over angle, and speed is the root of acceleration times radius. 30
    // degrees over 30 m gives a radius of about 57 m and about 51 km/h. A nearly straight span
    // returns early, before the division by its tiny angle.
    const float turn = std::fabs(turnDeg) * engine::Mathf::Deg2Rad;
    if (turn < 1e-4f) {
        return cruiseKmh;
    }
    const float radius = std::max(overM, 0.0f) / turn;
    return std::min(cruiseKmh, std::sqrt(kLateralAccel * radius) * 3.6f);
}

float RoadFollowingAid::ApproachSpeedKmh(float laterKmh, float inM) {
    const float later = laterKmh / 3.6f;
    // From v² = later² + 2 * a * d: 51 km/h wanted in 30 m allows about 75.6 km/h now. A negative
    // distance counts as none.
    return std::sqrt(later * later + 2.0f * kBrakingAccel * std::max(inM, 0.0f)) * 3.6f;
}

RoadFollowingAid::Pedals RoadFollowingAid::HoldSpeed(float speedKmh, float targetKmh) {
    const float error = targetKmh - speedKmh;
    // Full throttle from 10 km/h below the target, half at 5 below. The brake starts 3 km/h above
    // it and is full at 18 above; the gap keeps the pedals from alternating around the target.
    if (error > 0.0f) {
        return {std::clamp(error / 10.0f, 0.0f, 1.0f), 0.0f};
    }
    if (error < -3.0f) {
        return {0.0f, std::clamp((-error - 3.0f) / 15.0f, 0.0f, 1.0f)};
    }
    return {};
}

std::optional<RoadFollowingAid::Controls> RoadFollowingAid::Compute(const CarController& car,
                                                                   const engine::LevelGenerator& level,
                                                                   float cruiseKmh,
                                                                   const engine::SplineSample* projected,
                                                                   Line line) {
    const engine::Transform& body = car.transform();
    engine::SplineSample here;
    if (projected != nullptr) {
        here = *projected;
    } else if (!level.Project(body.position(), here)) {
        return std::nullopt;
    }
    const float speedKmh = car.Rigid ? car.Rigid->velocity().magnitude() * 3.6f : 0.0f;
    double travelled = 0.0;
    // Aims 0.9 s ahead but at least 8 m, which applies below 32 km/h; at 72 km/h it is 18 m. A car
    // without a rigid body counts as standing still.
    const double lookAhead = std::max(8.0, speedKmh / 3.6 * 0.9);
    const engine::SplineSample ahead = level.Evaluate(level.Travel(here.percent, lookAhead, 1, travelled));
    const Vector3 target = ahead.position + ahead.right() * line.offsetM;
    const float targetKmh = std::min(TargetSpeedKmh(level, here.percent, cruiseKmh), line.speedCapKmh);
    const Pedals pedals = HoldSpeed(speedKmh, targetKmh);
    return Controls{Steering(body.position(), body.forward(), body.up(), target, car.steerAngle), pedals.throttle,
                    pedals.brake};
}

void RoadFollowingAid::Drive(CarController& car, const engine::LevelGenerator& level, float cruiseKmh,
                             const engine::SplineSample* here) {
    // When Compute gives nothing, the car's controls keep their earlier values.
    if (const std::optional<Controls> controls = Compute(car, level, cruiseKmh, here)) {
        car.ctrSteeringWheel = controls->steeringWheel;
        car.ctrAcceleration = controls->throttle;
        car.ctrBrake = controls->brake;
    }
}

float RoadFollowingAid::TargetSpeedKmh(const engine::LevelGenerator& level, double percent, float cruiseKmh) {
    float target = cruiseKmh;
    double travelled = 0.0;
    // Each span starts where the one before it ends, so each place is looked up on the road once.
    engine::SplineSample from = level.Evaluate(level.Travel(percent, 0.0, 1, travelled));
    for (int check = 1; check <= kBendChecks; ++check) {
        const float ahead = kBendSpanM * static_cast<float>(check);
        const engine::SplineSample to = level.Evaluate(level.Travel(percent, ahead, 1, travelled));
        const float turnDeg = Vector3::Angle(from.forward, to.forward);
        const float bendKmh = BendSpeedKmh(turnDeg, kBendSpanM, cruiseKmh);
        // The distance left for braking runs to the start of the span: 0, 30 and 60 m. With a
        // cruise speed of 100 km/h, a 30 degree turn in the second span limits the speed now to
        // about 75.6 km/h, not to the bend's own 51.
        target = std::min(target, ApproachSpeedKmh(bendKmh, ahead - kBendSpanM));
        from = to;
    }
    return target;
}

}  // namespace zephrin::app
