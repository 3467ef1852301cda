#pragma once

#include <cstdint>
#include <string_view>

namespace zephrin {

/// Identity of a menu state, passed to the tire screen so that it can return to its opener.
enum class MenuStateId : int32_t {
    None = 0,
    Loading,
    Idle,
    Exiting,
    SelectRace,
    SelectRaceFreeRide,
    SelectRaceSinglePlayer,
    SelectRaceOpponentRace,
    SelectRaceTandem,
    SelectRaceTimeRace,
    SelectRaceFreeRideNew,
    SelectRaceFreeRideGMTest,
    GlobalMapTransitionIn,
    GlobalMap,
    GlobalMapTransitionOut,
    GlobalMapTransitionRace,
    Events,
    Settings,
    CarShop,
    Customization,
    TuningEngine,
    TuningTransmission,
    TuningBody,
    TuningSuspension,
    TuningWheels,
    Tire,
    Shop,
};

/// The state's class name ("StateMenuIdle"); "" for None.
std::string_view MenuStateName(MenuStateId id);

}  // namespace zephrin
