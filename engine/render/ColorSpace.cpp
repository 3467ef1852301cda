/*
 * Undoes the sRGB curve one channel at a time.
 */
#include "engine/render/ColorSpace.h"

#include <cmath>

namespace engine {
namespace {
float ChannelToLinear(float c) {
    if (c <= 0.04045f) {
        return c / 12.92f;
    }
    // Bases here are positive; 0.5 gives about 0.214.
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

Color GammaToLinear(Color color) {
    return Color(ChannelToLinear(color.r), ChannelToLinear(color.g), ChannelToLinear(color.b), color.a);
}

}  // namespace engine
