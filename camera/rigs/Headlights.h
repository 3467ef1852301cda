#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class LensFlare;
}  // namespace engine

namespace zephrin {

/// A headlight's flare, bright only when seen from in front within an angle window and at a middle
/// distance.
class Headlights : public engine::Component {
public:
    /// The viewer; the object tagged "MainCamera" when none.
    engine::Ref<engine::GameObject> cameraMain;
    float BrightnessMultiplier = 4.0f;
    /// Signed angle between the headlight's forward and the view, degrees, rounded.
    float RelativeAngle = 0.0f;
    /// The open window of RelativeAngle, degrees.
    float MinHeadlightAngle = -170.0f;
    float MaxHeadlightAngle = 9.0f;
    /// Camera to headlight, metres, rounded.
    float distance = 0.0f;
    /// BrightnessMultiplier / distance.
    float brightness = 0.0f;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::LensFlare> flare_;
};

}  // namespace zephrin
