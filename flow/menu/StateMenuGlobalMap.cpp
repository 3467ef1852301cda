#include "flow/menu/StateMenuGlobalMap.h"

#include "flow/menu/MenuNavigation.h"
#include "flow/menu/StateMenuGlobalMapTransitionOut.h"

namespace zephrin {

std::vector<MenuHandler> StateMenuGlobalMap::Handlers() {
    using Nav = MenuNavigation<StateMenuGlobalMap>;
    return {
        {DataType::UI_GlobalMap_Bottom_Panel_Back, ObserverCallback::Bind<&StateMenuGlobalMap::OnBack>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&Nav::ToTire>()},
    };
}

void StateMenuGlobalMap::Activate() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuGlobalMap",
                                 "the global map (points, roads, deliveries, rewards) is not built yet");
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_Activated);
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_Activated_2);
}

void StateMenuGlobalMap::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_Deactivated);
}

void StateMenuGlobalMap::OnBack() {
    Deactivate();
    StateMenuGlobalMapTransitionOut::Activate({});
}

bool StateMenuGlobalMap::IsActive() { return active_; }

void StateMenuGlobalMap::ResetForTests() {
    active_ = false;
    loggedStandIn_ = false;
}

}  // namespace zephrin
