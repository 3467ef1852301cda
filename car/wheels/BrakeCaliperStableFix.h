#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}  // namespace engine

namespace zephrin {

/// A simpler caliper follower than BrakeCaliperVisual: after each frame's work it puts itself at
/// localOffset from its wheel model, turned with the wheel's forward and up directions rebuilt into
/// a clean rotation, so that a scaled or sheared rim never skews it.
class BrakeCaliperStableFix final : public engine::Component {
public:
    /// The wheel model followed; the parent when not set.
    engine::Ref<engine::Transform> wheelVisual;
    /// In the wheel model's stable frame, m.
    engine::Vector3 localOffset;

    void Start() override;
    void LateUpdate() override;

    /// The rotation made of q's forward and up directions alone.
    static engine::Quaternion Stable(engine::Quaternion q);

private:
    engine::Quaternion rotationOffset_ = engine::Quaternion::identity;
};

}  // namespace zephrin
