#pragma once

#include "engine/tasks/Task.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace zephrin {

class GameContext;

/// Shows the finish gate of a race with a goal distance: measures the road segment by segment as the
/// generator builds it, and shows the built-in "Finish" child of the segment holding the goal at the
/// goal's fraction of that segment. Hidden again when the race finishes, ends, is replayed, restarts
/// (and then measured again on the new road) or is left.
class FinishGatePlacer {
public:
    FinishGatePlacer() = delete;

    /// From the race machine's set-up: subscribes the race states that place, hide and re-arm the gate.
    static void Initialize(GameContext& context);
    /// Last step of race loading: renders the gate once with a temporary camera so that its graphics are
    /// ready before the race starts; ends at once when hidden, without a goal or without a camera.
    static engine::Task PreloadGraphics();
    static void ResetForTests();

    /// Metres; 0 for race types without a gate.
    static int32_t GoalDistance();
    /// The gate's fraction (0..1) of the segment holding the goal.
    static double Fraction();
    static bool Hidden();
    /// The "Finish" object shown; null while none is.
    static engine::GameObject* Gate();
};

}  // namespace zephrin
