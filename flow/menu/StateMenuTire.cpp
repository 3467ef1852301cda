/*
 * Runs the tire screen as a stop between two other menu screens. Activate stores who opened it and
 * whether it should close by itself, then subscribes the handlers; the handlers react to menu
 * buttons, purchases and tire changes. Every way out through a handler copies the opener first,
 * calls Deactivate, and only then activates the next screen, because Deactivate wipes the stored
 * opener.
 */
#include "flow/menu/StateMenuTire.h"

#include "car/tires/TiresManager.h"
#include "engine/log/Log.h"
#include "flow/menu/MenuStateRegistry.h"
#include "flow/menu/StateMenuCarShop.h"
#include "flow/menu/StateMenuCustomization.h"
#include "flow/menu/StateMenuGlobalMap.h"
#include "flow/menu/StateMenuGlobalMapTransitionIn.h"
#include "flow/menu/StateMenuGlobalMapTransitionOut.h"
#include "flow/menu/StateMenuIdle.h"
#include "flow/menu/StateMenuSettings.h"
#include "flow/menu/StateMenuTuning.h"

#include <string>

namespace zephrin {

namespace {

// The global map is the one opener that needs its camera flight out before another screen opens.
template <void (*Target)()>
void Leave(MenuStateId opener) {
    // Target is a template argument, so the lambda captures nothing and the next screen opens from
    // the callback given to the transition out. For any other opener, None included, Target runs
    // at once.
    if (opener == StateMenuGlobalMap::kId) {
        StateMenuGlobalMapTransitionOut::Activate([] { Target(); });
    } else {
        Target();
    }
}

}  // namespace

// Used for both subscribing and unsubscribing, so a message added here is covered on both sides.
// The tire button and the back button share one handler: pressing the tire button again closes the
// screen.
std::vector<MenuHandler> StateMenuTire::Handlers() {
    return {
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&StateMenuTire::OnCarShop>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&StateMenuTire::OnSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&StateMenuTire::OnTuning>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&StateMenuTire::OnCustomization>()},
        {DataType::UI_Menu_GlobalMap, ObserverCallback::Bind<&StateMenuTire::OnGlobalMap>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&StateMenuTire::ReturnToFromState>()},
        {DataType::UI_Menu_Bottom_Back, ObserverCallback::Bind<&StateMenuTire::ReturnToFromState>()},
        {DataType::CurrencyPurchaseService_TireBought, ObserverCallback::Bind<&StateMenuTire::OnTireBought>()},
        {DataType::Tires_InstalledChanged, ObserverCallback::Bind<&StateMenuTire::OnInstalledChanged>()},
    };
}

void StateMenuTire::Activate(MenuStateId fromState, bool returnWhenTireReady) {
    // The opener and the flag are stored before subscribing and announcing, so a handler or
    // listener that runs during either step already reads the values of this opening.
    fromState_ = fromState;
    returnWhenTireReady_ = returnWhenTireReady;
    active_ = true;
    Subscribe();
    MenuHandlers::Announce(DataType::StateMenuTire_Activated);
}

void StateMenuTire::Subscribe() { MenuHandlers::SubscribeAll(Handlers()); }

// The stored opener lives exactly as long as the screen, so a later opening never sees an old one.
void StateMenuTire::Deactivate() {
    // Both values are cleared ahead of the active check, so even a call on a closed screen leaves
    // no opener behind.
    fromState_ = MenuStateId::None;
    returnWhenTireReady_ = false;
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuTire_Deactivated);
}

void StateMenuTire::ReturnToFromState() {
    const MenuStateId opener = fromState_;
    Deactivate();
    // An opener equal to this screen's own id would reopen the screen being closed, so it is
    // treated like None and ends in the idle state. An opener without a registered activation is
    // logged and ends there too.
    if (opener != MenuStateId::None && opener != kId) {
        if (MenuStateRegistry::Activation activate = MenuStateRegistry::FindActivate(opener)) {
            activate();
            return;
        }
        engine::Log::Error("MenuTire: cannot return to " + std::string(MenuStateName(opener)) +
                           "; public static Activate() was not found.");
    }
    StateMenuIdle::Activate();
}

void StateMenuTire::OnCarShop() {
    const MenuStateId opener = fromState_;
    Deactivate();
    Leave<&StateMenuCarShop::Activate>(opener);
}

void StateMenuTire::OnSettings() {
    const MenuStateId opener = fromState_;
    Deactivate();
    Leave<&StateMenuSettings::Activate>(opener);
}

void StateMenuTire::OnTuning() {
    const MenuStateId opener = fromState_;
    Deactivate();
    Leave<&StateMenuTuningEngine::Activate>(opener);
}

void StateMenuTire::OnCustomization() {
    const MenuStateId opener = fromState_;
    Deactivate();
    Leave<&StateMenuCustomization::Activate>(opener);
}

// From the map the map is already shown: straight back to it, without the flight in.
void StateMenuTire::OnGlobalMap() {
    const MenuStateId opener = fromState_;
    Deactivate();
    // Opened from the map, the map state is activated directly; opened from the car shop, for
    // example, the transition in runs first.
    if (opener == StateMenuGlobalMap::kId) {
        StateMenuGlobalMap::Activate();
    } else {
        StateMenuGlobalMapTransitionIn::Activate();
    }
}

// The tire manager has counted the bought tire before this runs (it subscribed at start-up).
void StateMenuTire::OnTireBought() {
    if (!returnWhenTireReady_) {
        return;
    }
    // The message carries the id of the bought tire. Only the installed kind counts: with "a"
    // installed, buying "b" keeps the screen open, while buying "a" returns to the opener.
    const std::string key = DataRouter::GetData<std::string>(DataType::CurrencyPurchaseService_TireBought);
    if (key == TiresManager::InstalledTireId()) {
        ReturnToFromState();
    }
}

void StateMenuTire::OnInstalledChanged() {
    // Here no id is compared: a change of the installed tire is enough. Once a purchase has closed
    // the screen, the flag is already false and this does nothing.
    if (returnWhenTireReady_) {
        ReturnToFromState();
    }
}

bool StateMenuTire::IsActive() { return active_; }
MenuStateId StateMenuTire::FromState() { return fromState_; }
bool StateMenuTire::ReturnWhenTireReady() { return returnWhenTireReady_; }

void StateMenuTire::ResetForTests() {
    active_ = false;
    fromState_ = MenuStateId::None;
    returnWhenTireReady_ = false;
}

}  // namespace zephrin
