#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {

enum class LightType { Spot, Directional, Point };

class Light final : public Component {
public:
    Light() = default;
    Light(const Light&) = default;

    LightType type = LightType::Point;
    float intensity = 1.0f;
    /// m.
    float range = 10.0f;
    /// Degrees, spot lights.
    float spotAngle = 30.0f;
    Color color = Color(1, 1, 1, 1);
    /// Layers lit.
    int32_t cullingMask = ~0;
};

}  // namespace engine
