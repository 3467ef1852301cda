/*
 * Maps each menu state's identity to its class name and, where one exists, to an activation
 * function that needs no arguments. Both public lookups go through the same linear search over one
 * constant table, so a name and its activation cannot come from different rows. An identity
 * without a row, such as None, gives an empty name and a null activation. Nothing here changes at
 * run time, and finding an activation does not call it.
 */
#include "flow/menu/MenuStateId.h"

#include "flow/menu/MenuStateRegistry.h"
#include "flow/menu/StateMenuCarShop.h"
#include "flow/menu/StateMenuCustomization.h"
#include "flow/menu/StateMenuEvents.h"
#include "flow/menu/StateMenuExiting.h"
#include "flow/menu/StateMenuGlobalMap.h"
#include "flow/menu/StateMenuGlobalMapTransitionIn.h"
#include "flow/menu/StateMenuIdle.h"
#include "flow/menu/StateMenuSelectRace.h"
#include "flow/menu/StateMenuSelectRaceLists.h"
#include "flow/menu/StateMenuSettings.h"
#include "flow/menu/StateMenuShop.h"
#include "flow/menu/StateMenuTuning.h"

#include <array>
#include <utility>

namespace zephrin {

namespace {

// One table row. The name views a string literal, so it stays valid for the whole run and can be
// handed out without a copy.
struct MenuStateEntry {
    MenuStateId id;
    std::string_view name;
    /// Null for states whose Activate takes parameters (or that are not built yet).
    MenuStateRegistry::Activation activate;
};

// Rows are matched by id and not by position, so their order is free, but a new enum value needs a
// row here or it is treated as unknown. Loading, Tire and the two map transitions that leave the
// map carry a null activation, so they can be named but not entered through the registry.
constexpr std::array kStates{
    MenuStateEntry{MenuStateId::Loading, "StateMenuLoading", nullptr},
    MenuStateEntry{MenuStateId::Idle, "StateMenuIdle", &StateMenuIdle::Activate},
    MenuStateEntry{MenuStateId::Exiting, "StateMenuExiting", &StateMenuExiting::Activate},
    MenuStateEntry{MenuStateId::SelectRace, "StateMenuSelectRace", &StateMenuSelectRace::Activate},
    MenuStateEntry{MenuStateId::SelectRaceFreeRide, "StateMenuSelectRaceFreeRide",
                   &StateMenuSelectRaceFreeRide::Activate},
    MenuStateEntry{MenuStateId::SelectRaceSinglePlayer, "StateMenuSelectRaceSinglePlayer",
                   &StateMenuSelectRaceSinglePlayer::Activate},
    MenuStateEntry{MenuStateId::SelectRaceOpponentRace, "StateMenuSelectRaceOpponentRace",
                   &StateMenuSelectRaceOpponentRace::Activate},
    MenuStateEntry{MenuStateId::SelectRaceTandem, "StateMenuSelectRaceTandem", &StateMenuSelectRaceTandem::Activate},
    MenuStateEntry{MenuStateId::SelectRaceTimeRace, "StateMenuSelectRaceTimeRace",
                   &StateMenuSelectRaceTimeRace::Activate},
    MenuStateEntry{MenuStateId::SelectRaceFreeRideNew, "StateMenuSelectRaceFreeRideNew",
                   &StateMenuSelectRaceFreeRideNew::Activate},
    MenuStateEntry{MenuStateId::SelectRaceFreeRideGMTest, "StateMenuSelectRaceFreeRideGMTest",
                   &StateMenuSelectRaceFreeRideGMTest::Activate},
    MenuStateEntry{MenuStateId::GlobalMapTransitionIn, "StateMenuGlobalMapTransitionIn",
                   &StateMenuGlobalMapTransitionIn::Activate},
    MenuStateEntry{MenuStateId::GlobalMap, "StateMenuGlobalMap", &StateMenuGlobalMap::Activate},
    MenuStateEntry{MenuStateId::GlobalMapTransitionOut, "StateMenuGlobalMapTransitionOut", nullptr},
    MenuStateEntry{MenuStateId::GlobalMapTransitionRace, "StateMenuGlobalMapTransitionRace", nullptr},
    MenuStateEntry{MenuStateId::Events, "StateMenuEvents", &StateMenuEvents::Activate},
    MenuStateEntry{MenuStateId::Settings, "StateMenuSettings", &StateMenuSettings::Activate},
    MenuStateEntry{MenuStateId::CarShop, "StateMenuCarShop", &StateMenuCarShop::Activate},
    MenuStateEntry{MenuStateId::Customization, "StateMenuCustomization", &StateMenuCustomization::Activate},
    MenuStateEntry{MenuStateId::TuningEngine, "StateMenuTuningEngine", &StateMenuTuningEngine::Activate},
    MenuStateEntry{MenuStateId::TuningTransmission, "StateMenuTuningTransmission", &StateMenuTuningTransmission::Activate},
    MenuStateEntry{MenuStateId::TuningBody, "StateMenuTuningBody", &StateMenuTuningBody::Activate},
    MenuStateEntry{MenuStateId::TuningSuspension, "StateMenuTuningSuspension", &StateMenuTuningSuspension::Activate},
    MenuStateEntry{MenuStateId::TuningWheels, "StateMenuTuningWheels", &StateMenuTuningWheels::Activate},
    MenuStateEntry{MenuStateId::Tire, "StateMenuTire", nullptr},
    MenuStateEntry{MenuStateId::Shop, "StateMenuShop", &StateMenuShop::Activate},
};

// Returns the first match, so a second row with the same id would have no effect. The pointer
// refers to the static table and needs no release.
const MenuStateEntry* Find(MenuStateId id) {
    for (const MenuStateEntry& entry : kStates) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::string_view MenuStateName(MenuStateId id) {
    const MenuStateEntry* entry = Find(id);
    return entry != nullptr ? entry->name : std::string_view{};
}

// Null has two causes that the caller cannot tell apart: an id without a row, and a row whose
// state cannot be entered without arguments. For example, Idle gives a callable function, while
// Tire and None both give null. Test the result before calling it.
MenuStateRegistry::Activation MenuStateRegistry::FindActivate(MenuStateId id) {
    const MenuStateEntry* entry = Find(id);
    return entry != nullptr ? entry->activate : nullptr;
}

}  // namespace zephrin
