#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// The events screen's state: the tab buttons leave it, back returns to the hub (StateMenuIdle), and
/// a started event (`Event_StartRace`, once the events controller has put the event's race in the
/// context) passes the tire check, counts the attempt and leaves the menu for the race. It is the
/// only state that answers `Event_StartRace`, so an event race starts only from the events screen.
class StateMenuEvents {
public:
    static constexpr MenuStateId kId = MenuStateId::Events;

    StateMenuEvents() = delete;
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

    /// Counts an attempt on the selected event and marks the race as the event's.
    static void CommitEventAttempt();

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    static std::vector<MenuHandler> Handlers();
    static void ToTire();
    static void StartRace();

    static inline bool active_ = false;
};

}  // namespace zephrin
