#pragma once

#include "engine/scene/Ref.h"

namespace engine {
class Component;
}

namespace zephrin {

class NitroSettings;

/// Stand-in for the nitro boost of the player's car: no boost, no flames, no sounds yet.
class NitroController {
public:
    /// Start-up: logs that nitro is not built yet.
    static void Initialize(const NitroSettings& settings, engine::Ref<engine::Component> host);
};

}  // namespace zephrin
