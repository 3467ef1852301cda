/*
 * Computes extra forces and torques on the car's body from plain values. No state is kept between
 * calls, so the wheel axis of the previous step comes in as a parameter.
 */
#include "car/drivetrain/BodyForces.h"

#include "car/drivetrain/Drivetrain.h"
#include "engine/math/MathUtil.h"

namespace zephrin {

using engine::Vector3;
using engine::Mathf::Max;
using engine::Mathf::Min;

// The speed is squared, so reversing also gives a positive force for a positive factor. At 50 m/s
// the result is 90 times the factor.
float BodyForces::DownForce(float forwardSpeed, float factor) {
    return forwardSpeed * forwardSpeed / 27.777779f * factor;
}

Vector3 BodyForces::DownForcePoint(Vector3 axleMidpoint, Vector3 up, Vector3 centreOfMass) {
    // Only the offset along up is added, which needs up to have length 1.
    return axleMidpoint + up * Vector3::Dot(centreOfMass - axleMidpoint, up);
}

Vector3 BodyForces::AerodynamicDrag(Vector3 velocity, float mass, float stepSec, float bodyDrag,
                                    float dragReduction, const AerodynamicSettings& settings) {
    const float a = velocity.magnitude();
    // Written as a negation so that a NaN speed also ends here, and the division by a below stays
    // valid.
    if (!(a > 0.0001f))
        return Vector3{};
    // With the default settings, a body drag of 0.03 and no reduction, k is about 0.331, which
    // gives roughly 827 N at 50 m/s.
    const float k = Max(bodyDrag - dragReduction, 0.0f) / Max(settings.bodyDragReference, 0.0001f) * 0.5f *
                    Max(settings.airDensity, 0.0f) * Max(settings.dragCoefficient, 0.0f) *
                    Max(settings.frontalArea, 0.0f);
    // The second term is the force that uses up the whole momentum in one step; anything larger
    // would push the car backwards.
    const float force = Min(k * a * a, a * mass / Max(stepSec, 0.0001f));
    return velocity * (-force / a);
}

float BodyForces::RigidBodyLinearDrag(bool physicalDriveAndDrag, float bodyDrag, float dragReduction) {
    return physicalDriveAndDrag ? 0.0f : Max(bodyDrag - dragReduction, 0.0f);
}

float BodyForces::WheelDampingRate(bool physicalDriveAndDrag, float driveTorqueWheelDivisor,
                                   bool physicalDampingWithTorqueSplit, float physicalRate,
                                   float rollingRate) {
    if (physicalDriveAndDrag || (driveTorqueWheelDivisor > 1.001f && physicalDampingWithTorqueSplit))
        return physicalRate;
    return rollingRate;
}

Vector3 BodyForces::WheelGyroTorque(Vector3 axisWorld, Vector3 axisLocal, Vector3 previousLocal,
                                    bool hasPrevious, Vector3 angularVelocity, engine::Quaternion carRotation,
                                    float stepSec, float inertia, float wheelRpm) {
    Vector3 rate = Vector3::Cross(axisWorld, angularVelocity);
    if (hasPrevious && previousLocal.sqrMagnitude() > 0.5f) {
        Vector3 turn = (axisLocal - previousLocal) / stepSec;
        // A unit axis can only change at right angles to itself, so the part along the axis that
        // the finite difference leaves is removed.
        turn -= axisLocal * Vector3::Dot(turn, axisLocal);
        rate += carRotation * turn;
    }
    return rate * (-inertia * wheelRpm * kRpmToRadPerSec);
}

std::optional<Vector3> BodyForces::LimitGyroTorque(Vector3 sum, float maxTorque) {
    const float squared = sum.sqrMagnitude();
    // The square is tested, so a finite sum whose square overflows is dropped as well.
    if (!engine::Mathf::IsFinite(squared) || squared == 0.0f)
        return std::nullopt;
    return Vector3::ClampMagnitude(sum, maxTorque);
}

}  // namespace zephrin
