/*
 * Sets a lens flare's brightness from where the viewer stands. Each frame it derives a rounded
 * distance and a signed angle, and the angle decides between the distance-based brightness and 0.
 * Without a viewer nothing updates; without a flare the public fields still do.
 */
#include "camera/rigs/Headlights.h"

#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"
#include "engine/render/LensFlare.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

using engine::Vector3;
namespace Mathf = engine::Mathf;

void Headlights::Start() {
    if (!cameraMain) {
        cameraMain = engine::Ref<engine::GameObject>(engine::GameObject::FindWithTag("MainCamera"));
    }
    flare_ = engine::Ref<engine::LensFlare>(GetComponent<engine::LensFlare>());
}

void Headlights::Update() {
    const engine::GameObject* viewer = cameraMain.Get();
    if (viewer == nullptr) {
        return;
    }
    const engine::Transform& self = transform();
    const Vector3 view = self.position() - viewer->transform().position();
    distance = Mathf::Round(view.magnitude());
    // With the multiplier at 4, 3 m gives 1.33 and 4 m gives 1, which can reach the flare; 2 m
    // gives 2 and 5 m gives 0.8, both just outside the open range below.
    brightness = BrightnessMultiplier / distance;

    const Vector3 forward = self.forward();
    // With forward +z, a viewer 5 m towards -x gives +90 degrees and one towards +x gives -90.
    const float side = Vector3::Dot(Vector3::Cross(forward, view), Vector3::up) >= 0.0f ? 1.0f : -1.0f;
    RelativeAngle = Mathf::Round(Vector3::Angle(forward, view) * side);

    engine::LensFlare* flare = flare_.Get();
    if (flare == nullptr) {
        return;
    }
    if (MinHeadlightAngle < RelativeAngle && RelativeAngle < MaxHeadlightAngle) {
        // Too near or too far the flare keeps what it had, so it does not flash on the way in.
        if (0.8f < brightness && brightness < 2.0f) {
            flare->brightness = brightness;
        }
    } else {
        flare->brightness = 0.0f;
    }
}

}  // namespace zephrin
