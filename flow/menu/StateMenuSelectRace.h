#pragma once

#include "core/messages/RaceType.h"
#include "engine/tasks/Task.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// The race-type chooser: a race-type button writes the type into GameContext.RaceType and opens
/// that type's level list.
class StateMenuSelectRace {
public:
    static constexpr MenuStateId kId = MenuStateId::SelectRace;

    StateMenuSelectRace() = delete;
    /// Start-up routine: waits one frame.
    static engine::Task Initialize();
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

    // Handlers of the seven race-type buttons.
    static void FreeRide();
    static void SinglePlayer();
    static void OpponentRace();
    static void Tandem();
    static void TimeRace();
    static void FreeRideNew();
    static void FreeRideGMTest();

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    template <RaceType Type, class List>
    static void Choose();
    static std::vector<MenuHandler> Handlers();

    static inline bool active_ = false;
};

}  // namespace zephrin
