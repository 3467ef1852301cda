#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

class GameContext;

/// Stand-in for the static controller of a race's police cars: no police car is ever spawned.
class CopsController {
public:
    /// Start-up: logs that police cars are not built yet.
    static void Initialize(GameContext& context);
    static void PrepareRace() {}
    /// Routines awaited by race loading; both end at once.
    static engine::Task PreloadSoundsRoutine();
    static engine::Task PrepareCopsRoutine();
    static void Clear() {}
};

}  // namespace zephrin
