#pragma once

#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// Stand-in of the global map screen: announces itself (both activation messages), opens the tire
/// screen on the tire button and leaves through the transition out on its back button.
class StateMenuGlobalMap {
public:
    static constexpr MenuStateId kId = MenuStateId::GlobalMap;

    StateMenuGlobalMap() = delete;
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    static void OnBack();
    static std::vector<MenuHandler> Handlers();

    static inline bool active_ = false;
    static inline bool loggedStandIn_ = false;
};

}  // namespace zephrin
