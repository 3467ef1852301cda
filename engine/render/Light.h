#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
public:
    Light() = default;
    Light(const Light&) = default;

    LightType type = LightType::Point;
    float intensity = 1.0f;
    /// m.
    float range = 10.0f;
    /// Degrees, spot lights: the outer cone, and the inner cone of full strength.
    float spotAngle = 30.0f;
    float innerSpotAngle = 21.8f;
    LightShadows shadows = LightShadows::None;
    Color color = Color(1, 1, 1, 1);
    /// Layers lit.
    int32_t cullingMask = ~0;

    /// Every light of the loaded scenes in creation order, lights of inactive objects when asked.
    static std::vector<Light*> GetLights(bool includeInactive);
};

}  // namespace engine
