#pragma once

#include "flow/menu/MenuStateId.h"

namespace zephrin {

/// Finds a menu state's public, parameterless Activate by its identity (the tire screen's way back).
class MenuStateRegistry {
public:
    using Activation = void (*)();
    /// Null when the state has no parameterless Activate (or is not known).
    static Activation FindActivate(MenuStateId id);
};

}  // namespace zephrin
