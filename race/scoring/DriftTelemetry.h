#pragma once

#include "engine/math/Vector3.h"

namespace zephrin {

/// The car's kinematics in one physics step, as the drift rules read them.
struct DriftSample {
    float speed = 0.0f;  ///< km/h, as the car reports it.
    /// Any of the four wheels touches the ground.
    bool grounded = true;
    /// Unit velocity of the body; zero when it barely moves.
    engine::Vector3 velocityDirection;
    engine::Vector3 forward = engine::Vector3::forward;
    /// Cosine of the drift angle; 0 when the car stands still.
    float angleCosine = 0.0f;
    /// Degrees from the velocity direction to the forward axis about the world up, -180..180.
    float signedAngle = 0.0f;
    /// rad/s; only the yaw (y) matters.
    engine::Vector3 angularVelocity;
    /// m along the road since the last reset.
    double roadDistance = 0.0;

    /// The sample of a car moving with `velocity` (m/s) while facing `forward`.
    static DriftSample FromKinematics(float speedKmh, bool grounded, engine::Vector3 velocity,
                                      engine::Vector3 forward, engine::Vector3 angularVelocity,
                                      double roadDistance);
};

/// This physics step's sample and the last one's.
struct DriftTelemetry {
    DriftSample current;
    DriftSample previous;
};

}  // namespace zephrin
