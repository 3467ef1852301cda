#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {
class Camera;
class GameObject;
class LevelSegment;
}  // namespace engine

namespace zephrin {


/// The one-off render of a finish gate during race loading, so that its graphics are ready before the
/// gate is first seen. Everything it changes on the gate is put back afterwards.
class FinishGateWarmup {
public:
    FinishGateWarmup() = delete;

    static constexpr const char* kCameraName = "Finish GPU warmup camera";
    static constexpr int32_t kTargetSize = 512;
    static constexpr int32_t kDepthBits = 24;

    /// Where the warm-up camera stands and what it renders into.
    struct Shot {
        engine::Vector3 position;
        engine::Quaternion rotation;
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
        int32_t antiAliasing = 1;
        bool hdr = false;
        /// Renderers drawn.
        int32_t renderers = 0;
    };

    /// The camera framing a box from behind the gate along its forward axis, at a 60 degree view.
    static Shot Frame(const engine::Bounds& box, engine::Vector3 gateForward, engine::Quaternion gateRotation,
                      const engine::Camera& mainCamera, int32_t qualityAntiAliasing);

    /// Shows the gate (showGate), draws its enabled renderers once from a hidden camera copied from the
    /// main one, then restores the gate's active flag, pose and renderer layers and the placer's held
    /// gate. None when the gate has no renderer to draw.
    static std::optional<Shot> RenderOnce(engine::GameObject& finish, const engine::Camera& mainCamera,
                                          const std::function<void()>& showGate,
                                          engine::Ref<engine::GameObject>& heldGate);

    /// The segment's direct child "Finish", or null.
    static engine::GameObject* FinishOf(const engine::LevelSegment& segment);
};

}  // namespace zephrin
