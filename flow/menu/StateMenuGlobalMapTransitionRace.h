#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuStateId.h"

namespace zephrin {

/// The flight from the map into a travel race: the map camera rises over the player's point for
/// `MenuSettings.TransitionRaceDuration` seconds of real time, the map is put away with the time
/// scale back at 1, and the menu leaves for the race (StateMenuExiting). It subscribes nothing.
class StateMenuGlobalMapTransitionRace {
public:
    static constexpr MenuStateId kId = MenuStateId::GlobalMapTransitionRace;

    StateMenuGlobalMapTransitionRace() = delete;
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    static engine::Task CameraFlyRoutine();
    static void PutMapAway();

    static inline bool active_ = false;
};

}  // namespace zephrin
