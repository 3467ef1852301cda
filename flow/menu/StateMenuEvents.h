#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// Stand-in screen state: announces itself, logs that its screen is not built yet, and goes back
/// to the hub (StateMenuIdle) on its back message.
class StateMenuEvents {
public:
    static constexpr MenuStateId kId = MenuStateId::Events;

    StateMenuEvents() = delete;
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    static std::vector<MenuHandler> Handlers();

    static inline bool active_ = false;
    static inline bool loggedStandIn_ = false;
};

}  // namespace zephrin
