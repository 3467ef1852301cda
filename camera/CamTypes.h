#pragma once

#include "engine/camerarig/VirtualCamera.h"
#include "engine/render/Camera.h"

#include <cstdint>

namespace zephrin {

/// A camera rig of the camera director, by the number the designer settings use
/// (e.g. the replay's rig); the rigs themselves are not built yet.
enum class CameraType : int32_t {};

// The render camera and the rig shot live in the engine now; these names keep code written
// against the old ones compiling until it moves over.
using RenderCamera = engine::Camera;
using VirtualCamera = engine::VirtualCamera;

}  // namespace zephrin
