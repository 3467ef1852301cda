#pragma once

#include "engine/camerarig/CameraExtension.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class VirtualCamera;
}  // namespace engine

namespace zephrin {

class CarController;

/// The values of a chase rig that the framing curves drive: the framing body stage's camera
/// distance and tracked-offset z and the recomposer's tilt.
struct RigFramingValues {
    /// Metres.
    float cameraDistance = 0.0f;
    /// Metres along the target's forward.
    float trackedOffsetZ = 0.0f;
    /// Degrees.
    float tilt = 0.0f;
};

/// Chase-rig extension that fits the rig's distance (or tracked offset) to the player's field-of-view
/// setting and its tilt to the car's speed, and gives the rig its own values back when there is no
/// car to follow.
class RaceFramingCurves : public engine::CameraExtension {
public:
    bool useTrackedOffsetInsteadOfDistance = false;
    /// FOV factor -> tracked offset z, m.
    engine::AnimationCurve trackedOffsetZByFov = engine::AnimationCurve::Linear(0.7f, -3.5f, 1.1f, -3.5f);
    bool applySpeedTilt = true;
    /// FOV factor -> camera distance, m.
    engine::AnimationCurve distanceByFov = engine::AnimationCurve::Linear(0.7f, 2.0f, 1.1f, 0.01f);
    /// |speed| km/h -> tilt, degrees.
    engine::AnimationCurve tiltBySpeed = engine::AnimationCurve::EaseInOut(0.0f, 10.0f, 110.0f, 1.0f);

    /// Before its own camera's pipeline: works on the framing body stage and the recomposer on this
    /// object (nothing without either), with the player's field-of-view setting.
    void PrePipelineMutateCameraState(engine::VirtualCamera& camera, engine::CameraState& state,
                                      float deltaTime) override;
    /// Before the rig's pipeline: fits the values to the FOV factor and the car of the follow target.
    /// `values` are the rig's live values, written in place; empty target: the baseline comes back.
    void PrePipeline(RigFramingValues& values, engine::Transform* followTarget, float fovFactor);
    /// Puts the captured distance (or offset) and tilt back into the rig's values.
    void RestoreBaseline();
    /// Forgets the rig values it works on (with the baseline restored first).
    void OnDisable() override;

    /// Fallback for a curve without keys; else the curve at x clamped to its key times.
    static float EvaluateClamped(const engine::AnimationCurve& curve, float x, float fallback);

    bool captured() const { return captured_; }

private:
    void Capture(const RigFramingValues& values);
    /// Puts the rig values back into the stages of the camera they were read from.
    void WriteRig();

    engine::Ref<engine::VirtualCamera> rigCamera_;
    RigFramingValues rigValues_;
    RigFramingValues* values_ = nullptr;
    engine::Ref<engine::Transform> followed_;
    engine::Ref<CarController> car_;
    RigFramingValues baseline_;
    bool capturedOffsetMode_ = false;
    bool capturedTiltMode_ = false;
    bool captured_ = false;
};

}  // namespace zephrin
