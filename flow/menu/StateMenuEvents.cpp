#include "flow/menu/StateMenuEvents.h"

#include "flow/menu/MenuNavigation.h"

namespace zephrin {

namespace {
constexpr const char* kStandInText = "the events screen is not built yet";
}  // namespace

std::vector<MenuHandler> StateMenuEvents::Handlers() {
    using Nav = MenuNavigation<StateMenuEvents>;
    return {
        {DataType::UI_Menu_Bottom_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
    };
}

void StateMenuEvents::Activate() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuEvents", kStandInText);
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuEvents_Activated);
}

void StateMenuEvents::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuEvents_Deactivated);
}

bool StateMenuEvents::IsActive() { return active_; }

void StateMenuEvents::ResetForTests() {
    active_ = false;
    loggedStandIn_ = false;
}

}  // namespace zephrin
