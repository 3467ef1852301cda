#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <utility>

namespace zephrin {

struct RearSlipLimiterSettings {
    float activationSlip = 0.07f;
    float releaseSlip = 0.065f;
    /// Steering lock divisor when fully engaged (> 1 to act).
    float angleDivisor = 1.65f;
    /// Per second.
    float engagementRate = 4.0f;
    float releaseRate = 3.0f;
};

struct RearSlipLimiterState {
    bool engaged = false;
    /// 0..1.
    float amount = 0.0f;
};

/// Caster, kingpin inclination, scrub radius, trail and camber of a front wheel.
struct FrontGeometry {
    /// Degrees.
    float casterAngle = 7.0f;
    float kingpinInclination = 8.0f;
    /// m.
    float scrubRadius = 0.03f;
    float mechanicalTrail = 0.02f;
    /// Degrees per metre of compression.
    float camberGainPerMeter = 8.0f;
    /// Static camber, degrees.
    float camberAngle = 2.0f;
};

/// Steering and front-suspension geometry formulas. Angles in degrees; positive steers right.
class Steering {
public:
    /// (left, right) front angles for the steer u: the inner wheel gets u, the outer u x ackermann.
    static std::pair<float, float> FrontWheelAngles(float steer, float ackermann, float steerLimit);
    /// Speed, km/h, below which the steering helper stays out: the velocity of a car that has all but
    /// stopped points anywhere, and the helper would swing the front wheels after it.
    static constexpr float kHelperFadeStartKmh = 1.0f;
    /// Speed, km/h, from which the helper and its prediction act in full.
    static constexpr float kHelperFadeFullKmh = 6.0f;

    /// The helper fade moves at 5 per second.
    static float HelperBlendStep(float blend, float target, float dtSec);
    /// 0..1: how much of the helper (its blend target and its look-ahead) acts at this speed.
    static float HelperSpeedFade(float speedKmh);
    /// Heading-to-velocity angle about world up for a car moving forwards (velocity not more than
    /// about 104 degrees off the heading); nothing when it is still or moving backwards.
    static std::optional<float> HelperAngle(engine::Vector3 heading, engine::Vector3 velocity);
    /// True when the horizontal velocity points backwards against the heading.
    static bool MovingBackwards(engine::Vector3 heading, engine::Vector3 velocity);
    /// Angle from the heading turned ahead by the yaw rate over the look-ahead, to the velocity.
    static float PredictedHelperAngle(engine::Vector3 heading, engine::Vector3 velocity,
                                      float yawRateRadPerSec, float lookAheadSec);
    /// Steering factor of the rear-slip limiter; `active` false gives 1 and clears the state.
    static float RearSlipSteeringFactor(RearSlipLimiterState& state, bool active, float rearSlip,
                                        const RearSlipLimiterSettings& settings, float dtSec);

    /// Rotation of a front wheel about its steering axis (side +1 right, -1 left).
    static engine::Quaternion SteeringAxisRotation(float side, float steerAngle,
                                                   const FrontGeometry& geometry);
    /// Suspension centre moved by the scrub radius and trail turning about the steering axis.
    static engine::Vector3 SuspensionCentre(engine::Vector3 baseCentre, float side, float steerAngle,
                                            const FrontGeometry& geometry);
    /// Suspension travel used for camber gain, m.
    static float WheelTravel(bool hasHit, float suspensionDistance, float hitLocalY, float radius);
    /// Camber of a front wheel from the steering-axis tilt, static camber and camber gain.
    static float FrontCamber(float side, float steerAngle, float travel, const FrontGeometry& geometry);
};

}  // namespace zephrin
