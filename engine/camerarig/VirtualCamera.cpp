#include "engine/camerarig/VirtualCamera.h"

#include "engine/camerarig/CameraExtension.h"
#include "engine/camerarig/TargetGroup.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {
namespace {
// The rig service's list of enabled virtual cameras; handles read empty once a camera is destroyed.
struct Registry {
    std::vector<Ref<VirtualCamera>> enabled;
    int64_t nextSequence = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void BringGroupUpToDate(const Ref<Transform>& target) {
    if (const Transform* placed = target.Get()) {
        if (auto* group = placed->GetComponent<TargetGroup>()) {
            group->DoUpdate();
        }
    }
}
}  // namespace

VirtualCamera::VirtualCamera(const VirtualCamera& other)
    : Component(other),
      priority(other.priority),
      Follow(other.Follow),
      LookAt(other.LookAt),
      lens(other.lens),
      standbyUpdate(other.standbyUpdate),
      inheritPosition(other.inheritPosition),
      followTargetAttachment(other.followTargetAttachment),
      lookAtTargetAttachment(other.lookAtTargetAttachment) {
    for (std::size_t i = 0; i < stages_.size(); ++i) {
        if (other.stages_[i]) {
            stages_[i] = other.stages_[i]->Clone();
        }
    }
}

void VirtualCamera::OnEnable() {
    PreviousStateIsValid = false;
    Registry& registry = TheRegistry();
    enableSequence_ = registry.nextSequence++;
    registry.enabled.emplace_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase_if(TheRegistry().enabled, [this](const Ref<VirtualCamera>& entry) {
        return !entry || entry.Get() == this;
    });
}

std::vector<VirtualCamera*> VirtualCamera::AllEnabled() {
    std::vector<VirtualCamera*> cameras;
    for (const Ref<VirtualCamera>& entry : TheRegistry().enabled) {
        if (VirtualCamera* camera = entry.Get(); camera != nullptr && camera->isActiveAndEnabled()) {
            cameras.push_back(camera);
        }
    }
    return cameras;
}

VirtualCamera* VirtualCamera::FindLive() {
    // Runs every frame: reads the registry in place instead of copying it as AllEnabled does.
    VirtualCamera* live = nullptr;
    for (const Ref<VirtualCamera>& entry : TheRegistry().enabled) {
        VirtualCamera* camera = entry.Get();
        if (camera == nullptr || !camera->isActiveAndEnabled()) {
            continue;
        }
        if (live == nullptr || camera->priority > live->priority ||
            (camera->priority == live->priority && camera->enableSequence_ > live->enableSequence_)) {
            live = camera;
        }
    }
    return live;
}

CameraStage* VirtualCamera::GetStage(CameraStageKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    return index < stages_.size() ? stages_[index].get() : nullptr;
}

void VirtualCamera::RemoveStage(CameraStageKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    if (index < stages_.size()) {
        stages_[index].reset();
    }
}

std::vector<CameraExtension*> VirtualCamera::Extensions() const {
    std::vector<CameraExtension*> extensions = GetComponents<CameraExtension>();
    std::erase_if(extensions, [](const CameraExtension* extension) { return !extension->isActiveAndEnabled(); });
    return extensions;
}

void VirtualCamera::UpdateCameraState(Vector3 worldUp, float deltaTime) {
    if (deltaTime >= 0.0f) {
        const int64_t frame = Time::frameCount();
        if (lastUpdateFrame_ == frame) {
            deltaTime = 0.0f;  // damping has already advanced this frame
        }
        lastUpdateFrame_ = frame;
    }
    const float stageTime = PreviousStateIsValid && hasState_ ? deltaTime : -1.0f;
    BringGroupUpToDate(Follow);
    BringGroupUpToDate(LookAt);

    CameraState state;
    state.lens = lens;
    state.referenceUp = worldUp.sqrMagnitude() > 1e-8f ? worldUp.normalized() : Vector3::up;
    if (const Transform* lookAt = LookAt.Get()) {
        state.referenceLookAt = lookAt->position();
        state.hasLookAt = true;
    }
    if (PreviousStateIsValid && hasState_) {
        state.rawPosition = state_.rawPosition;
        state.rawOrientation = state_.rawOrientation;
    } else {
        state.rawPosition = transform().position();
        state.rawOrientation = transform().rotation();
    }

    const std::vector<CameraExtension*> extensions = Extensions();
    for (CameraExtension* extension : extensions) {
        extension->PrePipelineMutateCameraState(*this, state, stageTime);
    }
    if (stageTime < 0.0f) {
        SettleBodyAndAim(state);
    }
    for (std::size_t i = 0; i < stages_.size(); ++i) {
        CameraStage* stage = stages_[i].get();
        if (stage != nullptr && stage->enabled && stage->IsValid(*this)) {
            stage->MutateCameraState(*this, state, stageTime);
            if (static_cast<CameraStageKind>(i) == CameraStageKind::Aim) {
                ReframeBodyAndAim(state);
            }
        }
        for (CameraExtension* extension : extensions) {
            extension->PostPipelineStageCallback(*this, static_cast<CameraStageKind>(i), state, stageTime);
        }
    }
    for (CameraExtension* extension : extensions) {
        extension->PostPipelineStageCallback(*this, CameraStageKind::Finalize, state, stageTime);
    }

    state_ = state;
    hasState_ = true;
    transform().SetPositionAndRotation(state_.rawPosition, state_.rawOrientation);
    PreviousStateIsValid = true;
}

bool VirtualCamera::UsableBodyAndAim(CameraStage*& body, CameraStage*& aim) {
    body = GetStage(CameraStageKind::Body);
    aim = GetStage(CameraStageKind::Aim);
    return body != nullptr && aim != nullptr && body->enabled && aim->enabled && body->IsValid(*this) &&
           aim->IsValid(*this);
}

// The body places the camera by its orientation and the aim turns it from its position, so a cut
// passes them back and forth until the framing stops changing: the cut shows the settled shot
// instead of one that drifts into place over the next frames.
void VirtualCamera::SettleBodyAndAim(CameraState& state) {
    CameraStage* body = nullptr;
    CameraStage* aim = nullptr;
    if (!UsableBodyAndAim(body, aim)) {
        return;
    }
    constexpr int kMaxPasses = 64;
    // Sine of the turn between passes; an angle from a quaternion dot is too coarse in float.
    constexpr float kSettledSine = 1e-6f;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const Vector3 before = state.rawOrientation * Vector3::forward;
        body->MutateCameraState(*this, state, -1.0f);
        aim->MutateCameraState(*this, state, -1.0f);
        if (Vector3::Cross(before, state.rawOrientation * Vector3::forward).magnitude() < kSettledSine) {
            return;
        }
    }
}

// The body placed the camera by the orientation of the last update; the aim has turned it since.
// Placing again by the new orientation, and turning again from the new place, with the damping
// already worked out, makes the two agree within the frame, so the shot does not depend on how
// many frames it took to get there.
void VirtualCamera::ReframeBodyAndAim(CameraState& state) {
    CameraStage* body = nullptr;
    CameraStage* aim = nullptr;
    if (!UsableBodyAndAim(body, aim)) {
        return;
    }
    constexpr int kMaxPasses = 16;
    constexpr float kSettledSine = 1e-6f;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const Vector3 before = state.rawOrientation * Vector3::forward;
        body->Reframe(*this, state);
        aim->Reframe(*this, state);
        if (Vector3::Cross(before, state.rawOrientation * Vector3::forward).magnitude() < kSettledSine) {
            return;
        }
    }
}

void VirtualCamera::OnTargetObjectWarped(Transform* target, Vector3 delta) {
    if (target != nullptr && target == Follow.Get()) {
        state_.rawPosition += delta;
        transform().SetPosition(transform().position() + delta);
        if (CameraStage* body = GetStage(CameraStageKind::Body)) {
            body->OnTargetObjectWarped(target, delta);
        }
    }
    if (target != nullptr && target == LookAt.Get()) {
        if (CameraStage* aim = GetStage(CameraStageKind::Aim)) {
            aim->OnTargetObjectWarped(target, delta);
        }
    }
    for (CameraExtension* extension : Extensions()) {
        extension->OnTargetObjectWarped(target, delta);
    }
}

void VirtualCamera::ForceCameraPosition(Vector3 position, Quaternion rotation) {
    state_.rawPosition = position;
    state_.rawOrientation = rotation;
    state_.positionCorrection = Vector3::zero;
    state_.orientationCorrection = Quaternion::identity;
    state_.lens = lens;
    hasState_ = true;
    transform().SetPositionAndRotation(position, rotation);
    for (const auto& stage : stages_) {
        if (stage) {
            stage->ForceCameraPosition(position, rotation);
        }
    }
    for (CameraExtension* extension : Extensions()) {
        extension->ForceCameraPosition(position, rotation);
    }
}

}  // namespace engine
