#pragma once

#include <string>

namespace zephrin {

class CamManager;

/// Puts the camera director in the scene being built: the main camera's object with the director,
/// its own cameras, the brain and the image effects, and beside it an object with every rig and
/// the roadside camera. The values here are the game's scene values.
struct CamDirectorBuilder {
    static CamManager& Build(const std::string& name = "CameraDirector");
};

}  // namespace zephrin
