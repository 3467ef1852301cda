/*
 * Records the caliper's rotation relative to its wheel once at the start, then places it from the
 * wheel's current pose in every LateUpdate.
 */
#include "car/wheels/BrakeCaliperStableFix.h"

#include "engine/scene/Transform.h"

namespace zephrin {

engine::Quaternion BrakeCaliperStableFix::Stable(engine::Quaternion q) {
    return engine::Quaternion::LookRotation(q * engine::Vector3::forward, q * engine::Vector3::up);
}

void BrakeCaliperStableFix::Start() {
    if (!wheelVisual) {
        wheelVisual = engine::Ref<engine::Transform>(transform().parent());
    }
    if (engine::Transform* wheel = wheelVisual.Get()) {
        // Inverse(wheel) * caliper is undone by wheel * offset in LateUpdate, so the caliper keeps
        // its starting rotation until the wheel turns.
        rotationOffset_ = engine::Quaternion::Inverse(Stable(wheel->rotation())) * transform().rotation();
    }
}

void BrakeCaliperStableFix::LateUpdate() {
    engine::Transform* wheel = wheelVisual.Get();
    if (wheel == nullptr) {
        return;
    }
    const engine::Quaternion r = Stable(wheel->rotation());
    transform().SetPositionAndRotation(wheel->position() + r * localOffset, r * rotationOffset_);
}

}  // namespace zephrin
