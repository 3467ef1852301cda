#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

/// Tears the race down over a few frames (recording and ghost, opponents, player car and recorder)
/// and returns to the menu, leaving the race road built for it. The tutorial also clears the scenery
/// and the road and opens the menu as after a fresh launch. Entered from the end screen, the pause
/// and the tutorial's fade.
class StateRaceExiting {
public:
    StateRaceExiting() = delete;

    /// Publishes "StateRaceExiting_Activated", listens for the road's cleared notification and
    /// starts the exit routine.
    static void Activate();
    static bool IsActive();
    static engine::Task RaceExitRoutine();
    static void ResetForTests();

private:
    static void OnRoadCleared();
    static void Deactivate();
};

}  // namespace zephrin
