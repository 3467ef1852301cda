#pragma once

#include "engine/curve/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class FloatingOrigin;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;

/// The lag camera of the wheel view: follows a car anchor with a frame-rate independent smooth damp
/// and looks at an optional target. Moves its object once per frame after all per-frame updates.
class CameraLag : public engine::Component {
public:
    /// The anchor followed (the car's "camera2").
    engine::Ref<engine::Transform> attach;
    /// Optional look target.
    engine::Ref<engine::Transform> target;
    /// Smooth time, seconds (the director sets 0.18 when it starts).
    float time = 0.18f;
    /// Smooth time by speed / 1000 (km/h), used while the car changes gear; the scene sets it, a
    /// flat 0.18 s until then.
    engine::AnimationCurve newTimeCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.18f);
    float Coeff = 1.0f;
    /// Current camera position.
    engine::Vector3 pos;

    /// The step a 60-steps-per-second smooth damp takes.
    static constexpr float kReferenceStep = 0.016666668f;

    void AttachCar(CarController& car);
    void DetachCar();
    /// Puts the camera on the anchor at once, looking at the target.
    void Snap();
    CarController* Car() const;
    engine::Vector3 Velocity() const { return velocity_; }

    /// One lag step over dt seconds (LateUpdate runs it with the frame time).
    void Step(float deltaTime);
    /// Moves position after an anchor that went from previousAnchor to anchor in dt, as the
    /// 60-steps-per-second smooth damp would behind an anchor of constant velocity, at any dt.
    /// Unchanged when dt is not above 0.
    static engine::Vector3 FollowMovingTarget(engine::Vector3 position, engine::Vector3 previousAnchor,
                                              engine::Vector3 anchor, engine::Vector3& velocity,
                                              float smoothTime, float deltaTime);
    /// The world moved by -shift.
    void OnOriginShift(engine::Vector3 shift);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void RegisterOriginShift();
    void UnregisterOriginShift();

    engine::Ref<CarController> car_;
    engine::Ref<engine::Transform> lastAnchor_;
    engine::Vector3 previousAnchorPosition_;
    bool initialised_ = false;
    engine::Vector3 velocity_;
    /// The origin-shift registration; a copy of the camera starts unregistered.
    struct OriginRegistration {
        engine::Ref<engine::FloatingOrigin> origin;
        int32_t handler = -1;
        OriginRegistration() = default;
        OriginRegistration(const OriginRegistration&) {}
        OriginRegistration& operator=(const OriginRegistration&) = delete;
    };
    OriginRegistration originShift_;
};

}  // namespace zephrin
