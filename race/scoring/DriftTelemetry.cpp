/*
 * Builds one telemetry sample from raw kinematics, deriving both forms of the drift angle from the
 * travel direction and the facing axis.
 */
#include "race/scoring/DriftTelemetry.h"

namespace zephrin {

namespace {

constexpr float kStillSpeed = 0.00001f;

}  // namespace

DriftSample DriftSample::FromKinematics(float speedKmh, bool grounded, engine::Vector3 velocity,
                                        engine::Vector3 forward, engine::Vector3 angularVelocity,
                                        double roadDistance) {
    DriftSample sample;
    sample.speed = speedKmh;
    sample.grounded = grounded;
    const float magnitude = velocity.magnitude();
    // Guards the division at near-zero speed; the zero vector then makes the dot product below 0.
    sample.velocityDirection = magnitude > kStillSpeed ? velocity / magnitude : engine::Vector3::zero;
    sample.forward = forward;
    // This is a true cosine only if the caller passes a unit-length forward.
    sample.angleCosine = engine::Vector3::Dot(sample.velocityDirection, forward);
    sample.signedAngle = engine::Vector3::SignedAngle(sample.velocityDirection, forward, engine::Vector3::up);
    sample.angularVelocity = angularVelocity;
    sample.roadDistance = roadDistance;
    return sample;
}

}  // namespace zephrin
