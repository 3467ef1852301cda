#include "flow/menu/StateMenuSettings.h"

#include "flow/menu/MenuNavigation.h"

namespace zephrin {

namespace {
constexpr const char* kStandInText = "the settings screen is not built yet";
}  // namespace

engine::Task StateMenuSettings::Initialize() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuSettings", kStandInText);
    co_await engine::NextFrame{};
}

std::vector<MenuHandler> StateMenuSettings::Handlers() {
    using Nav = MenuNavigation<StateMenuSettings>;
    return {
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_Bottom_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
    };
}

void StateMenuSettings::Activate() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuSettings", kStandInText);
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuSettings_Activated);
}

void StateMenuSettings::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuSettings_Deactivated);
}

bool StateMenuSettings::IsActive() { return active_; }

void StateMenuSettings::ResetForTests() {
    active_ = false;
    loggedStandIn_ = false;
}

}  // namespace zephrin
