#pragma once

#include "engine/math/Color.h"

namespace engine {

/// The project renders in linear colour space: colours given in gamma space are converted before lighting.
inline constexpr bool kLinearColorSpace = true;

/// Red, green and blue from gamma to linear (sRGB curve); alpha unchanged.
Color GammaToLinear(Color color);

/// Properties the forward-lit shaders read for their main light (colour, and direction with w 0).
inline constexpr const char* kMainLightColorProperty = "_MainLightColor";
inline constexpr const char* kMainLightDirectionProperty = "_MainLightDirection";
/// The keyword that lets forward-lit draws receive the main light's screen-space shadows.
inline constexpr const char* kMainLightScreenShadowsKeyword = "_MAIN_LIGHT_SCREEN_SHADOWS";

}  // namespace engine
