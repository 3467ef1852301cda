#include "flow/menu/StateMenuCustomization.h"

#include "flow/menu/MenuNavigation.h"

namespace zephrin {

namespace {
constexpr const char* kStandInText = "customization (categories, items, purchase) is not built yet";
}  // namespace

engine::Task StateMenuCustomization::Initialize() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuCustomization", kStandInText);
    co_await engine::NextFrame{};
}

std::vector<MenuHandler> StateMenuCustomization::Handlers() {
    using Nav = MenuNavigation<StateMenuCustomization>;
    return {
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_Customization_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
    };
}

void StateMenuCustomization::Activate() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuCustomization", kStandInText);
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuCustomization_Activated);
}

void StateMenuCustomization::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuCustomization_Deactivated);
}

bool StateMenuCustomization::IsActive() { return active_; }

void StateMenuCustomization::ResetForTests() {
    active_ = false;
    loggedStandIn_ = false;
}

}  // namespace zephrin
