#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {

/// A lens flare drawn where its object appears on screen; the headless backend keeps the record.
class LensFlare final : public Component {
public:
    LensFlare() = default;
    LensFlare(const LensFlare&) = default;

    /// The flare asset's name.
    std::string flare;
    float brightness = 1.0f;
    Color color = Color(1, 1, 1, 1);
    /// How fast it fades in and out when hidden or shown, per second.
    float fadeSpeed = 3.0f;
};

}  // namespace engine
