#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Transform;
}

namespace zephrin {

/// A camera rig of the camera director, by the number the designer settings use
/// (e.g. the replay's rig); the rigs themselves are not built yet.
enum class CameraType : int32_t {};

/// The camera that renders the scene; stands in until the engine renders. It keeps the settings a
/// render reads and takes one-off renders into a target, which draw nothing yet.
class RenderCamera : public engine::Component {
public:
    /// A temporary render target.
    struct Target {
        int32_t width = 0;
        int32_t height = 0;
        int32_t depthBits = 0;
        int32_t antiAliasing = 1;
        bool hdr = false;
    };

    /// Degrees, vertical.
    float fieldOfView = 60.0f;
    float aspect = 16.0f / 9.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    bool useOcclusionCulling = true;
    bool allowHDR = true;
    bool allowMSAA = true;
    /// Layer bits drawn.
    int32_t cullingMask = -1;
    /// Cleared to this colour (alpha included) before drawing.
    engine::Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};

    /// Takes another camera's view, culling and clearing settings (not its target or its object).
    void CopySettingsFrom(const RenderCamera& from) {
        fieldOfView = from.fieldOfView;
        aspect = from.aspect;
        nearClipPlane = from.nearClipPlane;
        farClipPlane = from.farClipPlane;
        orthographic = from.orthographic;
        useOcclusionCulling = from.useOcclusionCulling;
        allowHDR = from.allowHDR;
        allowMSAA = from.allowMSAA;
        cullingMask = from.cullingMask;
        backgroundColor = from.backgroundColor;
    }

    /// Renders once into the target; draws nothing until the engine renders.
    void Render(const Target& target) { lastTarget = target; }
    /// The target of the last one-off render.
    Target lastTarget;
};

/// A camera-rig shot; the one with the highest priority is live.
class VirtualCamera : public engine::Component {
public:
    int32_t priority = 10;
    /// The target the shot follows.
    engine::Ref<engine::Transform> Follow;

    /// The target jumped by delta (a world shift): the shot must not damp across the jump. The
    /// stand-in keeps the sum of the jumps it was told.
    void OnTargetObjectWarped(engine::Transform* /*target*/, engine::Vector3 delta) { warpedDelta += delta; }
    engine::Vector3 warpedDelta;
};

}  // namespace zephrin
