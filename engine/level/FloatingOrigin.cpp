/*
 * Shifts the world back toward the origin when the followed target strays too far. LateUpdate asks
 * PendingShift for the offset and hands it to Shift, which moves the registered objects, then adds
 * to the running total, then tells the handlers.
 */
#include "engine/level/FloatingOrigin.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FloatingOrigin::Register(Transform& object) {
    const Ref<Transform> handle(object);
    if (std::find(registered_.begin(), registered_.end(), handle) == registered_.end()) {
        registered_.push_back(handle);
    }
}

void FloatingOrigin::Unregister(Transform& object) {
    const Ref<Transform> handle(object);
    std::erase_if(registered_, [&handle](const Ref<Transform>& entry) { return entry == handle; });
}

Vector3 FloatingOrigin::PendingShift() const {
    const Transform* followed = target_.Get();
    if (followed == nullptr) {
        return Vector3::zero;
    }
    const Vector3 position = followed->position();
    Vector3 shift;
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis is judged alone: at x = 1200 with threshold 1000 and factor 0.5 the shift is
        // 600, while a factor above 1 counts as 1.
        if (std::abs(position[axis]) > threshold && axisFactors[axis] > 0.0f) {
            shift[axis] = position[axis] * std::min(axisFactors[axis], 1.0f);
        }
    }
    return shift;
}

void FloatingOrigin::Shift(Vector3 shift) {
    if (shift == Vector3::zero) {
        return;
    }
    // Entries whose object is gone must go first, since the loop below dereferences every entry
    // unchecked.
    std::erase_if(registered_, [](const Ref<Transform>& entry) { return !entry; });
    for (const Ref<Transform>& entry : registered_) {
        if (auto* body = entry->GetComponent<Rigidbody>()) {
            body->SetPosition(body->position() - shift);
        } else {
            entry->SetPosition(entry->position() - shift);
        }
    }
    totalShift_ += shift;
    handlers_.Raise(shift);
}

void FloatingOrigin::LateUpdate() {
    if (shiftingEnabled) {
        Shift(PendingShift());
    }
}

}  // namespace engine
