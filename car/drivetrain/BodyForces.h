#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <optional>

namespace zephrin {

struct AerodynamicSettings {
    float dragCoefficient = 0.3f;
    /// m^2.
    float frontalArea = 1.8f;
    /// kg/m^3.
    float airDensity = 1.225f;
    /// Body drag that corresponds to the drag coefficient.
    float bodyDragReference = 0.03f;
};

/// Forces and torques the car adds to its body besides the wheels.
class BodyForces {
public:
    /// Down force of one axle, N: s^2 / 27.777779 x factor for the forward speed s in m/s.
    static float DownForce(float forwardSpeed, float factor);
    /// Axle midpoint moved along the car's up axis to the height of the centre of mass.
    static engine::Vector3 DownForcePoint(engine::Vector3 axleMidpoint, engine::Vector3 up,
                                          engine::Vector3 centreOfMass);
    /// Quadratic air drag, never more than stops the car within the step.
    static engine::Vector3 AerodynamicDrag(engine::Vector3 velocity, float mass, float stepSec,
                                           float bodyDrag, float dragReduction,
                                           const AerodynamicSettings& settings);
    /// The rigid body's own linear drag: 0 when air drag is modelled.
    static float RigidBodyLinearDrag(bool physicalDriveAndDrag, float bodyDrag, float dragReduction);
    /// Damping rate of the wheels for the drive mode.
    static float WheelDampingRate(bool physicalDriveAndDrag, float driveTorqueWheelDivisor,
                                  bool physicalDampingWithTorqueSplit, float physicalRate, float rollingRate);

    /// Gyroscopic torque of one spinning wheel. `axisWorld` and `axisLocal` are its spin axis in world
    /// and car space, `previousLocal` that of the last step (used when |p|^2 > 0.5 and `hasPrevious`).
    static engine::Vector3 WheelGyroTorque(engine::Vector3 axisWorld, engine::Vector3 axisLocal,
                                           engine::Vector3 previousLocal, bool hasPrevious,
                                           engine::Vector3 angularVelocity, engine::Quaternion carRotation,
                                           float stepSec, float inertia, float wheelRpm);
    /// The summed torque limited in length; nothing for a zero or non-finite sum.
    static std::optional<engine::Vector3> LimitGyroTorque(engine::Vector3 sum, float maxTorque);
};

}  // namespace zephrin
