#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace zephrin {

/// Keeps its object where the target is, each frame after the target has moved (LateUpdate), so that
/// a sound source rides with the camera. Without a target it stays where it is.
class TransformFollower final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    /// Also take the target's rotation.
    bool followRotation = false;

    void LateUpdate() override;
};

}  // namespace zephrin
