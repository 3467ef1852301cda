#pragma once

#include "flow/menu/MenuStateId.h"

namespace zephrin {

/// Stand-in of the camera flight into the global map: announces itself and hands over to
/// StateMenuGlobalMap at once (no camera flight yet).
class StateMenuGlobalMapTransitionIn {
public:
    static constexpr MenuStateId kId = MenuStateId::GlobalMapTransitionIn;

    StateMenuGlobalMapTransitionIn() = delete;
    static void Activate();
    static void ResetForTests();

private:
    static inline bool loggedStandIn_ = false;
};

}  // namespace zephrin
