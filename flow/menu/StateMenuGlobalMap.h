#pragma once

#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// The global map screen: it waits for the player's choice. The tab buttons and back leave through
/// the flight out of the map, the tire button opens the tire screen over the frozen map, and the
/// start button, once a travel race is chosen on the map, leaves through the race flight (or the
/// tire screen when no tire is left). A delivery that runs out of time while the map is shown is
/// only relayed.
class StateMenuGlobalMap {
public:
    static constexpr MenuStateId kId = MenuStateId::GlobalMap;

    StateMenuGlobalMap() = delete;
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    static void Deactivate();
    static std::vector<MenuHandler> Handlers();
    static void OutTo(void (*next)());
    static void OutToIdle();
    static void OutToCarShop();
    static void OutToSettings();
    static void OutToTuning();
    static void OutToCustomization();
    static void ToTire();
    static void StartRace();
    static void RelayDeliveryTimeout();

    static inline bool active_ = false;
};

}  // namespace zephrin
