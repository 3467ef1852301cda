/*
 * Runs the settings state: a static flag plus a handler table that is subscribed on activation and
 * removed on deactivation. Each entry is a MenuNavigation move, so no settings value is read or
 * written here.
 */
#include "flow/menu/StateMenuSettings.h"

#include "flow/menu/MenuNavigation.h"

namespace zephrin {

engine::Task StateMenuSettings::Initialize() { co_await engine::NextFrame{}; }

std::vector<MenuHandler> StateMenuSettings::Handlers() {
    using Nav = MenuNavigation<StateMenuSettings>;
    return {
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToCarShop>()},
        // The settings button toggles the screen: pressed here, it closes it.
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&Nav::ToTuningEngine>()},
        {DataType::UI_Menu_GlobalMap, ObserverCallback::Bind<&Nav::ToGlobalMap>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToCustomization>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&Nav::ToTire>()},
        {DataType::UI_Menu_Bottom_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
    };
}

// Expects an inactive state, since it subscribes without testing the flag.
void StateMenuSettings::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuSettings_Activated);
}

// A call while inactive is ignored, so the deactivated message goes out once per activation.
void StateMenuSettings::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuSettings_Deactivated);
}

bool StateMenuSettings::IsActive() { return active_; }

// Resets the flag without unsubscribing or announcing.
void StateMenuSettings::ResetForTests() {
    active_ = false;
}

}  // namespace zephrin
