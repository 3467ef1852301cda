/*
 * Keeps objects, virtual cameras and rigid bodies in step when the floating origin shifts the
 * world. The base class registers one handler on enable and removes it on disable or destroy, and
 * each subclass applies the shift to its own kind of target.
 */
#include "world/sky/FloatingOriginListener.h"

#include "camera/CamManager.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"

namespace zephrin {

// A copy (a template's instance) registers on its own when enabled.
FloatingOriginListenerBase::FloatingOriginListenerBase(const FloatingOriginListenerBase& original)
    : engine::Component(original) {}

void FloatingOriginListenerBase::OnEnable() {
    // A non-zero handler marks a live registration, so a second enable does not add another.
    if (handler_ != 0) {
        return;
    }
    engine::FloatingOrigin* origin = engine::FindObjectOfType<engine::FloatingOrigin>(true);
    if (origin == nullptr) {
        return;
    }
    origin_ = engine::Ref<engine::FloatingOrigin>(*origin);
    // The handler holds a reference and checks it, rather than relying on a raw this.
    const engine::Ref<FloatingOriginListenerBase> self(*this);
    handler_ = origin->AddHandler([self](engine::Vector3 shift) {
        if (FloatingOriginListenerBase* listener = self.Get()) {
            listener->OnOriginShift(shift);
        }
    });
}

void FloatingOriginListenerBase::OnDisable() {
    Unregister();
}

void FloatingOriginListenerBase::OnDestroy() {
    Unregister();
}

void FloatingOriginListenerBase::Unregister() {
    if (engine::FloatingOrigin* origin = origin_.Get(); origin != nullptr && handler_ != 0) {
        origin->RemoveHandler(handler_);
    }
    // Clearing the handler makes the second call, from OnDestroy after OnDisable, do nothing.
    handler_ = 0;
    origin_ = {};
}

void FloatingOriginListener::Awake() {
    trans_ = engine::Ref<engine::Transform>(transform());
    onCamManager_ = GetComponent<CamManager>() != nullptr;
}

void FloatingOriginListener::OnOriginShift(engine::Vector3 shift) {
    if (onCamManager_ || !trans_) {
        return;
    }
    // An object at x = 120 moves to x = 20 for a shift of 100.
    trans_->SetPosition(trans_->position() - shift);
}

void FloatingOriginListenerCamera::OnOriginShift(engine::Vector3 shift) {
    if (engine::VirtualCamera* camera = virtualCamera.Get()) {
        // Takes the target's displacement, which is the negated shift.
        camera->OnTargetObjectWarped(camera->Follow.Get(), -shift);
    }
}

void FloatingOriginListenerRigid::OnOriginShift(engine::Vector3 shift) {
    if (engine::Rigidbody* body = rigid.Get()) {
        body->SetPosition(body->position() - shift);
    }
}

}  // namespace zephrin
