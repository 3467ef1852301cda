#pragma once

#include "flow/menu/MenuStateId.h"

#include <functional>

namespace zephrin {

/// Stand-in of the camera flight out of the global map: announces itself and runs the action at once
/// (the hub when there is none).
class StateMenuGlobalMapTransitionOut {
public:
    static constexpr MenuStateId kId = MenuStateId::GlobalMapTransitionOut;

    StateMenuGlobalMapTransitionOut() = delete;
    static void Activate(const std::function<void()>& action);
    static void ResetForTests();

private:
    static inline bool loggedStandIn_ = false;
};

}  // namespace zephrin
