/*
 * Turns button messages on the map screen into departures to other menu states. The screen itself
 * holds only one flag; its behaviour lies in the message table that Activate subscribes and
 * Deactivate removes. Each departure first deactivates this screen and then activates the next
 * state, so its handlers are gone before the next state begins. The tab and back buttons share
 * OutTo, which passes the next screen's Activate function to the flight out as its closing action.
 */
#include "flow/menu/StateMenuGlobalMap.h"

#include "car/tires/TiresManager.h"
#include "core/context/GameContext.h"
#include "flow/menu/GlobalMapMenuScene.h"
#include "flow/menu/MenuNavigation.h"
#include "flow/menu/StateMenuGlobalMapTransitionOut.h"
#include "flow/menu/StateMenuGlobalMapTransitionRace.h"

namespace zephrin {

// Built afresh on each call, for subscribing and again for unsubscribing. The list must come out
// the same both times, so it must not depend on state that can change in between.
std::vector<MenuHandler> StateMenuGlobalMap::Handlers() {
    return {
        {DataType::UI_Menu_GlobalMap, ObserverCallback::Bind<&StateMenuGlobalMap::OutToIdle>()},
        {DataType::UI_GlobalMap_Bottom_Panel_Back, ObserverCallback::Bind<&StateMenuGlobalMap::OutToIdle>()},
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&StateMenuGlobalMap::OutToCarShop>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&StateMenuGlobalMap::OutToSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&StateMenuGlobalMap::OutToTuning>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&StateMenuGlobalMap::OutToCustomization>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&StateMenuGlobalMap::ToTire>()},
        {DataType::UI_GlobalMap_Bottom_Panel_Start_Race, ObserverCallback::Bind<&StateMenuGlobalMap::StartRace>()},
        {DataType::GlobalMap_DeliveryEvent_Active_Timeout,
         ObserverCallback::Bind<&StateMenuGlobalMap::RelayDeliveryTimeout>()},
    };
}

void StateMenuGlobalMap::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_Activated);
    // Subscriptions made while the first message was handled are live for the second.
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_Activated_2);
}

// Without the guard, a second call would unsubscribe and announce the departure again.
void StateMenuGlobalMap::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_Deactivated);
}

// The next screen is not opened here: the function pointer is kept by the flight and called when
// the flight has ended.
void StateMenuGlobalMap::OutTo(void (*next)()) {
    Deactivate();
    StateMenuGlobalMapTransitionOut::Activate(next);
}

void StateMenuGlobalMap::OutToIdle() { OutTo(&StateMenuIdle::Activate); }
void StateMenuGlobalMap::OutToCarShop() { OutTo(&StateMenuCarShop::Activate); }
void StateMenuGlobalMap::OutToSettings() { OutTo(&StateMenuSettings::Activate); }
void StateMenuGlobalMap::OutToTuning() { OutTo(&StateMenuTuningEngine::Activate); }
void StateMenuGlobalMap::OutToCustomization() { OutTo(&StateMenuCustomization::Activate); }

// The tire screen opens over the map, still frozen: no flight out.
void StateMenuGlobalMap::ToTire() {
    Deactivate();
    StateMenuTire::Activate(kId, false);
}

// The race (road, race type and level) is already in the context since the player chose the target.
void StateMenuGlobalMap::StartRace() {
    // With no context or no chosen race, the press is dropped before Deactivate, so the screen
    // stays active and subscribed.
    GameContext* context = GlobalMapMenuScene::Context();
    if (context == nullptr || !context->GlobalMapParams.globalRaceSelected) {
        return;
    }
    Deactivate();
    // Runs after Deactivate, so both branches must open a state, or the menu would be left without
    // an active one.
    if (TiresManager::EnsureTireAvailable()) {
        StateMenuGlobalMapTransitionRace::Activate();
    } else {
        StateMenuTire::Activate(kId, true);
    }
}

void StateMenuGlobalMap::RelayDeliveryTimeout() {
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_DeliveryEventTimeout);
}

bool StateMenuGlobalMap::IsActive() { return active_; }

void StateMenuGlobalMap::ResetForTests() { active_ = false; }

}  // namespace zephrin
