/*
 * Opens and closes the shop screen: Activate raises the flag, subscribes the two buttons and
 * announces itself, and either button leads through the navigation helper to the idle state.
 */
#include "flow/menu/StateMenuShop.h"

#include "flow/menu/MenuNavigation.h"

namespace zephrin {

std::vector<MenuHandler> StateMenuShop::Handlers() {
    using Nav = MenuNavigation<StateMenuShop>;
    return {
        {DataType::UI_Menu_Shop, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_Bottom_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
    };
}

void StateMenuShop::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuShop_Activated);
}

void StateMenuShop::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    // The list is built afresh here, so it has to name the same message and callback pairs that
    // Activate subscribed.
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuShop_Deactivated);
}

bool StateMenuShop::IsActive() { return active_; }

void StateMenuShop::ResetForTests() { active_ = false; }

}  // namespace zephrin
