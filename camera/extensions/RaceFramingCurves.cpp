/*
 * Overrides a chase rig's distance or tracked offset and its tilt from curves, while remembering
 * the values it replaces. Before the camera's pipeline the stage values are copied into a struct,
 * PrePipeline changes that struct, and WriteRig copies it back to the stages. The baseline is
 * captured once, before the first override, and serves as the fallback for empty curves. It is
 * restored when the car is lost, a mode flag changes, other values are passed in or the extension
 * is disabled.
 */
#include "camera/extensions/RaceFramingCurves.h"

#include "car/CarController.h"
#include "data/settings/SettingsController.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/Recomposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"

namespace zephrin {

namespace Mathf = engine::Mathf;

// With the default distance curve, whose keys are at 0.7 and 1.1, an x of 1.3 is read at 1.1 and
// gives 0.01.
float RaceFramingCurves::EvaluateClamped(const engine::AnimationCurve& curve, float x, float fallback) {
    if (curve.length() == 0) {
        return fallback;
    }
    const float first = curve[0].time;
    const float last = curve[curve.length() - 1].time;
    return curve.Evaluate(Mathf::Clamp(x, first, last));
}

// The mode flags are stored with the values, so a restore undoes the fields that were really
// driven even if the public flags have changed since.
void RaceFramingCurves::Capture(const RigFramingValues& values) {
    baseline_ = values;
    capturedOffsetMode_ = useTrackedOffsetInsteadOfDistance;
    capturedTiltMode_ = applySpeedTilt;
    captured_ = true;
}

void RaceFramingCurves::RestoreBaseline() {
    if (!captured_) {
        return;
    }
    if (values_ != nullptr) {
        if (capturedOffsetMode_) {
            values_->trackedOffsetZ = baseline_.trackedOffsetZ;
        } else {
            values_->cameraDistance = baseline_.cameraDistance;
        }
        if (capturedTiltMode_) {
            values_->tilt = baseline_.tilt;
        }
        // rigValues_ is only a copy of the stage settings, so restoring it has no effect on the
        // rig until it is written out.
        if (values_ == &rigValues_) {
            WriteRig();
        }
    }
    captured_ = false;
}

void RaceFramingCurves::WriteRig() {
    engine::VirtualCamera* camera = rigCamera_.Get();
    auto* body = camera != nullptr ? camera->GetStage<engine::FramingTransposer>() : nullptr;
    auto* recomposer = GetComponent<engine::Recomposer>();
    if (body == nullptr || recomposer == nullptr) {
        return;
    }
    body->cameraDistance = rigValues_.cameraDistance;
    body->trackedObjectOffset.z = rigValues_.trackedOffsetZ;
    recomposer->tilt = rigValues_.tilt;
}

void RaceFramingCurves::PrePipelineMutateCameraState(engine::VirtualCamera& camera,
                                                     engine::CameraState& /*state*/, float /*deltaTime*/) {
    if (&camera != VirtualCameraOf()) {
        return;
    }
    auto* body = camera.GetStage<engine::FramingTransposer>();
    auto* recomposer = GetComponent<engine::Recomposer>();
    if (body == nullptr || recomposer == nullptr) {
        return;
    }
    rigCamera_ = &camera;
    rigValues_ = {body->cameraDistance, body->trackedObjectOffset.z, recomposer->tilt};
    PrePipeline(rigValues_, camera.Follow.Get(), SettingsController::FOV());
    WriteRig();
}

void RaceFramingCurves::PrePipeline(RigFramingValues& values, engine::Transform* followTarget,
                                    float fovFactor) {
    // The restore must come before values_ is switched, because it writes through the old pointer.
    // A struct passed in has to stay alive as long as its baseline is captured.
    if (values_ != &values) {
        // Another rig's values: the old rig keeps what it had before we touched it.
        RestoreBaseline();
        values_ = &values;
    }
    if (followed_.Get() != followTarget) {
        followed_ = followTarget;
        car_ = followTarget != nullptr ? followTarget->GetComponentInParent<CarController>() : nullptr;
    }
    if (!car_) {
        RestoreBaseline();
        return;
    }
    // Restoring first puts the rig's own numbers back into values, so the capture below does not
    // take a curve result as the baseline.
    if (captured_ &&
        (capturedOffsetMode_ != useTrackedOffsetInsteadOfDistance || capturedTiltMode_ != applySpeedTilt)) {
        RestoreBaseline();
    }
    if (!captured_) {
        Capture(values);
    }
    if (useTrackedOffsetInsteadOfDistance) {
        values.trackedOffsetZ = EvaluateClamped(trackedOffsetZByFov, fovFactor, baseline_.trackedOffsetZ);
    } else {
        values.cameraDistance =
            Mathf::Max(EvaluateClamped(distanceByFov, fovFactor, baseline_.cameraDistance), 0.01f);
    }
    // The sign of the speed is dropped, so reversing tilts like driving forward: by default 10
    // degrees at standstill and 1 from 110 up.
    if (applySpeedTilt) {
        values.tilt = EvaluateClamped(tiltBySpeed, Mathf::Abs(car_->speed), baseline_.tilt);
    }
}

// Clearing both references makes the next PrePipeline with a target look up the car again.
void RaceFramingCurves::OnDisable() {
    RestoreBaseline();
    followed_.Reset();
    car_.Reset();
}

}  // namespace zephrin
