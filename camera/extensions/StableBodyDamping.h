#pragma once

#include "engine/camerarig/CameraExtension.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}  // namespace engine

namespace zephrin {

/// The framing body stage after it ran, as the damping correction reads it.
struct StableBodyFrame {
    float dt = 0.0f;
    engine::Transform* followTarget = nullptr;
    /// The camera carried a valid state over from its previous frame.
    bool previousStateValid = true;
    /// The stage qualifies: valid, no target group, unlimited soft zone, centred or no dead-zone
    /// depth, no dead-zone width or height, follow attachment 1.
    bool eligible = true;
    engine::Vector3 trackedPoint;
    engine::Vector3 rawPosition;
    engine::Quaternion rawOrientation;
    bool targetMovementOnly = false;
    /// Metres.
    float cameraDistance = 10.0f;
    float deadZoneDepth = 0.0f;
    engine::Vector2 screen{0.5f, 0.5f};
    /// Per-axis damping, s.
    engine::Vector3 damping;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    /// Degrees, vertical.
    float fieldOfView = 60.0f;
    float aspect = 16.0f / 9.0f;
};

/// Body-stage extension that corrects the framing body stage's damping so that the camera trails
/// its target the same way at any frame length. It serves stages on the plain one-step damping law
/// (exact only at 1/60 s); a stage that already damps frame-rate independently is left alone.
class StableBodyDamping : public engine::CameraExtension {
public:
    /// After its own camera's body stage: moves the raw position by the correction and tells the
    /// stage it is there.
    void PostPipelineStageCallback(engine::VirtualCamera& camera, engine::CameraStageKind stage,
                                   engine::CameraState& state, float deltaTime) override;
    /// Correction of the raw position, camera-local; zero when none is due this frame.
    engine::Vector3 PostBodyStage(const StableBodyFrame& frame);
    /// The followed target jumped: the stored tracked point moves with it.
    void OnTargetObjectWarped(engine::Transform* target, engine::Vector3 delta) override;
    void ForceCameraPosition(engine::Vector3 /*position*/, engine::Quaternion /*rotation*/) override {
        OnForceCameraPosition();
    }
    void OnForceCameraPosition() { valid_ = false; }
    void OnEnable() override { valid_ = false; }

    /// Camera-local correction of one axis: movement this frame, damping s, offset of the target in
    /// the camera, and the band [low, high] in which no correction is due.
    static float Compensation(float movement, float damping, float dt, float offset, float low, float high);

private:
    engine::Ref<engine::Transform> previousTarget_;
    engine::Vector3 previousPoint_;
    engine::Quaternion previousOrientation_;
    bool valid_ = false;
};

}  // namespace zephrin
