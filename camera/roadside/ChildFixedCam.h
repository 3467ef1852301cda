#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace zephrin {

/// A hand-placed roadside camera position of MainFixedCam's child-camera mode: while enabled and
/// given a player it turns to look at the player every frame.
class ChildFixedCam : public engine::Component {
public:
    /// The object looked at.
    engine::Ref<engine::Transform> player;
    /// Range within which this child holds the camera, m.
    float distance = 50.0f;

    void Update() override;
};

}  // namespace zephrin
