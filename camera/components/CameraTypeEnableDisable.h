#pragma once

#include "camera/CamTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}  // namespace engine

namespace zephrin {

/// Hides its object while one camera type is shown (parts of the player's car in the cockpit view).
/// Only objects whose hierarchy root is on the named layer take part.
class CameraTypeEnableDisable : public engine::Component {
public:
    CamTypes cameraType = CamTypes::Cockpit;
    std::string layerName = "Characters";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// −1 before Awake or for an unknown layer name.
    int32_t layer() const { return layer_; }

private:
    void OnCameraChanged();

    engine::Ref<engine::GameObject> own_;
    engine::Ref<engine::GameObject> root_;
    int32_t layer_ = -1;
};

}  // namespace zephrin
