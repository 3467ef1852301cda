#include "camera/rigs/FixPosition.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

void FixPosition::Awake() {
    object_ = engine::Ref<engine::GameObject>(gameObject());
    parent_ = engine::Ref<engine::Transform>(transform().parent());
    fixedX_ = transform().position().x + 2.5f;
    localZOffset_ = transform().localPosition().z;
}

engine::Vector3 FixPosition::GetPosition() const {
    // A root object has no parent to follow; its depth is then its own offset from the origin.
    const float parentZ = parent_ ? parent_->position().z : 0.0f;
    return {fixedX_, 0.0f, parentZ + localZOffset_};
}

void FixPosition2::LookAlong(engine::GameObject& object, engine::Vector3 direction) const {
    object.transform().SetRotation(engine::Quaternion::LookRotation(direction));
}

void FixPosition3::FixedUpdate() {
    engine::Transform& self = transform();
    self.SetPosition({8.0f, 1.0f, self.localPosition().z});
}

}  // namespace zephrin
