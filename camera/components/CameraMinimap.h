#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace zephrin {

/// Carries the minimap camera and the player arrow with the player's car during a race and shows the
/// minimap object only then. Kept across scene loads.
class CameraMinimap : public engine::Component {
public:
    /// The transform carried with the car.
    engine::Ref<engine::Transform> trans;
    /// The object shown during a race.
    engine::Ref<engine::GameObject> go;
    /// Local position of `trans` under the car.
    engine::Vector3 position;
    /// The player arrow.
    engine::Ref<engine::Transform> transArrow;
    /// Local position of the arrow under the car.
    engine::Vector3 positionArrow;

    void Awake() override;
    void OnDestroy() override;

    /// Clears the camera's target to transparent black (the previous active target comes back).
    void ClearTexture();

private:
    void Show();
    void Attach();
    void Hide();

    engine::Ref<engine::Camera> camera_;
    /// The world rotation the object had when created: the minimap's fixed north.
    engine::Quaternion rotation_;
};

}  // namespace zephrin
