#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace engine {

/// A colour-ramp image effect on a camera: remaps the image through a ramp texture while enabled.
class ColorCorrectionRamp final : public Component {
public:
    ColorCorrectionRamp() = default;
    ColorCorrectionRamp(const ColorCorrectionRamp&) = default;

    /// The ramp texture's name.
    std::string textureRamp;
};

}  // namespace engine
