#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

class GameContext;

/// Stand-in for the placement of the finish gate on the race road. Not built yet: no gate is placed.
class FinishGatePlacer {
public:
    FinishGatePlacer() = delete;

    /// Start-up (from the race machine's set-up): logs that the gate placement is not built yet.
    static void Initialize(GameContext& context);
    /// Last step of race loading; ends at once.
    static engine::Task PreloadGraphics();
    static void ResetForTests();
};

}  // namespace zephrin
