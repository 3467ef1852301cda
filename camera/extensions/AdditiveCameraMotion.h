#pragma once

#include "camera/extensions/SpringMotion.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace zephrin {

/// Adds spring offsets from the car's acceleration to its own transform's local pose, after all
/// per-frame updates; it relies on the rig re-posing the camera every frame.
class AdditiveCameraMotion : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> carRb;
    float springStrength = 80.0f;
    float damping = 10.0f;
    float lateralForce = 0.035f;
    float accelerationForce = 0.025f;
    float bumpForce = 0.05f;
    float rollForce = 1.5f;
    float pitchForce = 1.0f;
    float speedShake = 0.003f;
    float shakeFrequency = 14.0f;
    /// Metres.
    float maxPosOffset = 0.08f;
    /// Degrees.
    float maxRotOffset = 3.0f;

    void Start() override;
    void LateUpdate() override;

    /// Springs x, y, z (m) and pitch, yaw, roll (degrees).
    MotionSpring x, y, z, pitch, yaw, roll;

private:
    CarAccelerationMeter meter_;
};

}  // namespace zephrin
