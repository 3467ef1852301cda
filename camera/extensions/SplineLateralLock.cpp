#include "camera/extensions/SplineLateralLock.h"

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
    if (road == nullptr || !road->Project(cameraPosition, sample_)) {
        return;
    }
    lateralOffset_ = Vector3::Dot(cameraPosition - sample_.position, sample_.right());
    lookAt_ = lookAt;
    locked_ = true;
}

void SplineLateralLock::Release() {
    lookAt_.Reset();
    locked_ = false;
}

void SplineLateralLock::PostPipelineStageCallback(engine::VirtualCamera& camera,
                                                  engine::CameraStageKind stage, engine::CameraState& state,
                                                  float /*deltaTime*/) {
    if (stage != engine::CameraStageKind::Finalize || &camera != VirtualCameraOf()) {
        return;
    }
    PostFinalStage(state.positionCorrection, state.rawOrientation, state.orientationCorrection,
                   state.rawPosition, state.referenceUp, state.referenceLookAt);
    if (locked_ && lookAt_) {
        state.hasLookAt = true;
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
    if (road->Project(finalPosition, sample_)) {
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
