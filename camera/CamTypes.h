#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

namespace zephrin {

/// A camera rig of the camera director, by the number the designer settings use
/// (e.g. the replay's rig); the rigs themselves are not built yet.
enum class CameraType : int32_t {};

/// The camera that renders the scene; stands in until the engine renders.
class RenderCamera : public engine::Component {};

/// A camera-rig shot; the one with the highest priority is live.
class VirtualCamera : public engine::Component {
public:
    int32_t priority = 10;
};

}  // namespace zephrin
