#pragma once

#include "core/messages/ObserverCallback.h"
#include "engine/camerarig/CameraExtension.h"
#include "engine/math/Rect.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace engine {
class PovAim;
class VirtualCamera;
}  // namespace engine

namespace zephrin {

/// What UI_Confiner_RectChanged carries: the screen rectangle (pixels, none to switch the confiner
/// off) and a float the confiner does not use.
using ConfinerRect = std::pair<std::optional<engine::Rect>, float>;

/// Rig extension that lets touches steer a POV rig only inside a screen rectangle: while a touch
/// lies inside it (and not on an interface element) the POV axes read the input axes, otherwise
/// they read nothing.
class RectTransformConfiner : public engine::CameraExtension {
public:
    engine::Ref<engine::VirtualCamera> vCamera;
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    /// Whether a finger lies over an interface element; empty while there is no interface event
    /// system.
    std::function<bool(int32_t fingerId)> pointerOverInterface;

    /// Remembers the POV stage's deceleration times and subscribes the rectangle message.
    void Awake() override;
    void OnDestroy() override;
    /// Called by the director; off releases the input, on gives the deceleration back.
    void SetConfinerEnabled(bool enabled);
    /// After its rig's aim stage: the axes read input only for a touch inside the rectangle.
    void PostPipelineStageCallback(engine::VirtualCamera& camera, engine::CameraStageKind stage,
                                   engine::CameraState& state, float deltaTime) override;

    const std::optional<engine::Rect>& rect() const { return rect_; }
    bool confinerEnabled() const { return confiner_; }

private:
    void OnRectChanged();
    engine::PovAim* Pov() const;
    /// Names and values cleared, both axes stopped, no deceleration.
    void ReleaseInput();
    void RestoreDeceleration();
    void ReadInput(bool read);

    std::optional<engine::Rect> rect_;
    float horizontalDecelTime_ = 0.0f;
    float verticalDecelTime_ = 0.0f;
    bool confiner_ = true;
};

}  // namespace zephrin
