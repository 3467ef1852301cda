#pragma once

#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// The shop screen opened from the hub: a plain navigation state that announces itself and goes
/// back to the hub on the back button or the shop button again.
class StateMenuShop {
public:
    static constexpr MenuStateId kId = MenuStateId::Shop;

    StateMenuShop() = delete;
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    static std::vector<MenuHandler> Handlers();

    static inline bool active_ = false;
};

}  // namespace zephrin
