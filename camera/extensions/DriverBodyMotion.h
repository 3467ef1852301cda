#pragma once

#include "camera/extensions/SpringMotion.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

/// Sways the driver's body model with the car's acceleration, once per frame, about the rest pose
/// it had when the component started.
class DriverBodyMotion : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> carRb;
    /// When empty, the own transform.
    engine::Ref<engine::Transform> driverBody;
    float springStrength = 80.0f;
    float damping = 10.0f;
    float sideForce = 0.035f;
    float forwardForce = 0.045f;
    float verticalForce = 0.025f;
    float rollForce = 3.0f;
    /// Degrees.
    float maxRoll = 10.0f;
    float pitchForce = 2.5f;
    /// Degrees.
    float maxPitch = 8.0f;
    float rotationSpring = 80.0f;
    float rotationDamping = 10.0f;
    /// Metres.
    float maxPositionOffset = 0.08f;

    void Start() override;
    void Update() override;

    MotionSpring x, y, z, pitch, roll;

private:
    engine::Transform* Body() const;

    CarAccelerationMeter meter_;
    engine::Vector3 restPosition_;
    engine::Quaternion restRotation_;
    bool started_ = false;
};

}  // namespace zephrin
