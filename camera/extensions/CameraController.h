#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class VirtualCamera;
}  // namespace engine

namespace zephrin {

/// Development zoom: the mouse wheel narrows or widens the virtual camera on the same object.
class CameraController : public engine::Component {
public:
    /// Degrees of field of view per unit of the wheel axis.
    float zoomSpeed = 40.0f;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::VirtualCamera> camera_;
};

}  // namespace zephrin
