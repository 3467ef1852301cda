#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace zephrin {

/// Mouse-driven orbit around a target: the right button held turns it with "Mouse X" and "Mouse Y".
/// The director gives it the car and the chase distance but never enables it.
class CameraOrbit : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    /// Metres from the target.
    float distance = 10.0f;
    /// Degrees per second per unit of mouse axis.
    float xSpeed = 250.0f;
    float ySpeed = 120.0f;
    /// Pitch limits, degrees.
    float yMinLimit = -5.0f;
    float yMaxLimit = 60.0f;

    /// Current yaw and pitch, degrees.
    float Yaw() const { return x_; }
    float Pitch() const { return y_; }

    void Start() override;
    void LateUpdate() override;
    /// One orbit step over dt seconds (LateUpdate runs it with the frame time).
    void Step(float deltaTime);

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
};

}  // namespace zephrin
