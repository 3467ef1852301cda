#include "camera/extensions/SplineLateralLock.h"

#include "engine/camerarig/CameraStage.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/level/LevelGenerator.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;

engine::LevelGenerator* SplineLateralLock::Road() {
    if (!levelGenerator) {
        levelGenerator = engine::FindObjectOfType<engine::LevelGenerator>();
    }
    engine::LevelGenerator* road = levelGenerator.Get();
    return road != nullptr && road->ready() ? road : nullptr;
}

void SplineLateralLock::Engage(Vector3 cameraPosition, engine::Transform* lookAt) {
    if (locked_) {
        return;
    }
    engine::LevelGenerator* road = Road();
    if (road == nullptr || !road->Project(cameraPosition, sample_, hint_)) {
        return;
    }
    lateralOffset_ = Vector3::Dot(cameraPosition - sample_.position, sample_.right());
    lookAt_ = lookAt;
    locked_ = true;
    // The lock aims the camera itself. Left to aim at its own target, the rig's aim would settle the
    // body's framing against that target, which the lock then turns away from: the two disagree by
    // the sideways correction every frame, and with the car far below the road the rig's framing
    // folds and leaps. So the rig's look-at waits until the lock is released.
    engine::VirtualCamera* rig = VirtualCameraOf();
    if (rig != nullptr && lookAt != nullptr) {
        rigLookAt_ = rig->LookAt;
        rig->LookAt = {};
        aimTaken_ = true;
    }
}

void SplineLateralLock::Release() {
    engine::VirtualCamera* rig = VirtualCameraOf();
    if (aimTaken_ && rig != nullptr && !rig->LookAt) {
        rig->LookAt = rigLookAt_;
    }
    aimTaken_ = false;
    rigLookAt_.Reset();
    lookAt_.Reset();
    locked_ = false;
}

void SplineLateralLock::PostPipelineStageCallback(engine::VirtualCamera& camera,
                                                  engine::CameraStageKind stage, engine::CameraState& state,
                                                  float deltaTime) {
    if (stage != engine::CameraStageKind::Finalize || &camera != VirtualCameraOf()) {
        return;
    }
    const Vector3 rigCorrection = state.positionCorrection;
    PostFinalStage(state.positionCorrection, state.rawOrientation, state.orientationCorrection,
                   state.rawPosition, state.referenceUp, state.referenceLookAt);
    if (!locked_ || !lookAt_) {
        return;
    }
    state.hasLookAt = true;
    engine::CameraStage* body = camera.GetStage(engine::CameraStageKind::Body);
    if (deltaTime >= 0.0f || body == nullptr || !body->enabled || !body->IsValid(camera)) {
        return;
    }
    // A cut: the body placed the camera by an orientation from before it. Place and aim again until
    // they agree, so that the cut shows the shot the following frames hold.
    constexpr int kMaxPasses = 64;
    constexpr float kSettledSqr = 1e-8f;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const Vector3 before = state.rawPosition + state.positionCorrection;
        body->MutateCameraState(camera, state, -1.0f);
        state.positionCorrection = rigCorrection;
        PostFinalStage(state.positionCorrection, state.rawOrientation, state.orientationCorrection,
                       state.rawPosition, state.referenceUp, state.referenceLookAt);
        if ((state.rawPosition + state.positionCorrection - before).sqrMagnitude() < kSettledSqr) {
            return;
        }
    }
}

void SplineLateralLock::PostFinalStage(Vector3& positionCorrection, Quaternion& rawOrientation,
                                       Quaternion orientationCorrection, Vector3 rawPosition,
                                       Vector3 referenceUp, Vector3& referenceLookAt) {
    if (!locked_) {
        return;
    }
    engine::LevelGenerator* road = Road();
    if (road == nullptr) {
        return;
    }
    const Vector3 finalPosition = rawPosition + positionCorrection;
    if (road->Project(finalPosition, sample_, hint_)) {
        const Vector3 right = sample_.right();
        const float lateral = lateralOffset_ - Vector3::Dot(finalPosition - sample_.position, right);
        positionCorrection += right * lateral;
    }
    if (!lookAt_) {
        return;
    }
    const Vector3 target = lookAt_->position();
    referenceLookAt = target;
    const Vector3 d = target - (rawPosition + positionCorrection);
    if (d.sqrMagnitude() <= 0.0001f) {
        return;
    }
    Vector3 up = referenceUp;
    if (Vector3::Cross(up, Vector3::Normalize(d)).sqrMagnitude() < 0.0001f) {
        up = rawOrientation * Vector3::up;
    }
    rawOrientation = Quaternion::LookRotation(d, up) * Quaternion::Inverse(orientationCorrection);
}

}  // namespace zephrin
