/*
 * Turns steering input and car motion into front-wheel angles, and computes how steering and
 * suspension travel move and tilt a front wheel. The helper functions compare heading with
 * velocity on the ground plane, while a speed fade and a blend step scale their effect. The
 * rear-slip limiter keeps its progress in a state owned by the caller; the other functions depend
 * on their arguments alone. SuspensionCentre and FrontCamber both build on SteeringAxisRotation,
 * so they share one steering axis.
 */
#include "car/drivetrain/Steering.h"

#include "engine/math/MathUtil.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Max;
using engine::Mathf::MoveTowards;

namespace {

// Drops the vertical part, so slopes and suspension bounce do not change the steering angles.
Vector3 Horizontal(Vector3 v) {
    return Vector3{v.x, 0.0f, v.z};
}

}  // namespace

std::pair<float, float> Steering::FrontWheelAngles(float steer, float ackermann, float steerLimit) {
    // A steer of 30 with an ackermann of 0.8 gives 24 on the left and 30 on the right; -30 gives
    // -30 and -24. The limit applies to the outer wheel only, so the caller has to keep the steer
    // itself in range.
    const float outer = Clamp(steer * ackermann, -steerLimit, steerLimit);
    if (steer >= 0.0f)
        return {outer, steer};
    return {steer, outer};
}

float Steering::HelperBlendStep(float blend, float target, float dtSec) {
    return MoveTowards(blend, target, 5.0f * dtSec);
}

float Steering::HelperSpeedFade(float speedKmh) {
    const float t = Clamp01((speedKmh - kHelperFadeStartKmh) / (kHelperFadeFullKmh - kHelperFadeStartKmh));
    // The fade is flat at both ends: 3.5 km/h is halfway and gives 0.5.
    return t * t * (3.0f - 2.0f * t);
}

bool Steering::MovingBackwards(Vector3 heading, Vector3 velocity) {
    const Vector3 v = Horizontal(velocity);
    // The bound is on the squared speed, so it means 0.1 in velocity units. It also keeps the
    // division below away from zero.
    if (v.sqrMagnitude() <= 0.01f)
        return false;
    return Vector3::Dot(Horizontal(heading).normalized(), v / v.magnitude()) <= -0.25f;
}

std::optional<float> Steering::HelperAngle(Vector3 heading, Vector3 velocity) {
    const Vector3 h = Horizontal(heading);
    const Vector3 v = Horizontal(velocity);
    // Uses the same two bounds as MovingBackwards; change them together, or a motion could count
    // as backwards there and still get an angle here.
    if (v.sqrMagnitude() <= 0.01f || Vector3::Dot(h.normalized(), v / v.magnitude()) <= -0.25f)
        return std::nullopt;
    return Vector3::SignedAngle(h, v, Vector3::up);
}

float Steering::PredictedHelperAngle(Vector3 heading, Vector3 velocity, float yawRateRadPerSec,
                                     float lookAheadSec) {
    // The factor converts radians to degrees: 1 rad/s over 0.1 s turns the heading by about 5.7
    // degrees. There is no standstill test here, unlike in HelperAngle.
    const float turn = yawRateRadPerSec * 57.29578f * lookAheadSec;
    const Vector3 ahead = Quaternion::AngleAxis(turn, Vector3::up) * Horizontal(heading);
    return Vector3::SignedAngle(ahead, Horizontal(velocity), Vector3::up);
}

float Steering::RearSlipSteeringFactor(RearSlipLimiterState& state, bool active, float rearSlip,
                                       const RearSlipLimiterSettings& settings, float dtSec) {
    if (!active || settings.angleDivisor <= 1.0f) {
        state = RearSlipLimiterState{};
        return 1.0f;
    }
    const float activation = Max(settings.activationSlip, 0.0f);
    const float release = Clamp(settings.releaseSlip, 0.0f, activation);
    // Two thresholds give hysteresis: by default the limiter engages above 0.07 and lets go at
    // 0.065 or less, so slip hovering around one value does not switch it each step. Clamping the
    // release to the activation keeps that order for odd settings.
    state.engaged = rearSlip > activation || (state.engaged && rearSlip > release);
    const float rate = Max(state.engaged ? settings.engagementRate : settings.releaseRate, 0.1f);
    state.amount = MoveTowards(state.amount, state.engaged ? 1.0f : 0.0f, rate * dtSec);
    // With a divisor of 1.65 the factor goes from 1 to about 0.61 as the amount goes from 0 to 1.
    return 1.0f + (1.0f / settings.angleDivisor - 1.0f) * state.amount;
}

Quaternion Steering::SteeringAxisRotation(float side, float steerAngle, const FrontGeometry& geometry) {
    // The side flips the inward lean, so the left and right axes mirror each other, while caster
    // is the same for both.
    const Vector3 axis =
        Quaternion::Euler(-geometry.casterAngle, 0.0f, side * geometry.kingpinInclination) * Vector3::up;
    return Quaternion::AngleAxis(steerAngle, axis);
}

Vector3 Steering::SuspensionCentre(Vector3 baseCentre, float side, float steerAngle,
                                   const FrontGeometry& geometry) {
    const Vector3 arm{side * geometry.scrubRadius, 0.0f, -geometry.mechanicalTrail};
    // Subtracting the unrotated arm leaves only the shift caused by steering, so a steer angle of
    // zero returns the base centre.
    return baseCentre + SteeringAxisRotation(side, steerAngle, geometry) * arm - arm;
}

float Steering::WheelTravel(bool hasHit, float suspensionDistance, float hitLocalY, float radius) {
    if (!hasHit || suspensionDistance <= 0.0001f)
        return 0.0f;
    // The fraction is how far the suspension is extended. A hit at -0.4 with radius 0.3 and
    // distance 0.2 gives 0.5, so 0.1 m of travel; a negative fraction counts as full compression
    // and anything above 1 as none.
    const float f = (-hitLocalY - radius) / suspensionDistance;
    return suspensionDistance * (f < 0.0f ? 1.0f : 1.0f - engine::Mathf::Min(f, 1.0f));
}

float Steering::FrontCamber(float side, float steerAngle, float travel, const FrontGeometry& geometry) {
    const Vector3 right = SteeringAxisRotation(side, steerAngle, geometry) * Vector3::right;
    // Rounding can push the component slightly past 1, where the arcsine has no value, hence the
    // clamp.
    const float tilt = engine::Mathf::Asin(Clamp(right.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    return tilt + side * (geometry.camberAngle + travel * geometry.camberGainPerMeter);
}

}  // namespace zephrin
