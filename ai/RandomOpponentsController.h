#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

class GameContext;

/// Stand-in for the randomly spawned opponents of endurance and map races: none are spawned yet.
class RandomOpponentsController {
public:
    /// Start-up: logs that random opponents are not built yet.
    static void Initialize(GameContext& context);
    static void PrepareRace() {}
    /// Pre-spawns the planned opponents; ends at once.
    static engine::Task PrepareOpponentsRoutine();
};

}  // namespace zephrin
