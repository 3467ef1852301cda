#pragma once

namespace zephrin {

class GameContext;

/// Stand-in for the player's place in an opponent race. Not built yet: no place is published.
class RacePlaceTracker {
public:
    RacePlaceTracker() = delete;

    /// Start-up: logs that the place tracking is not built yet.
    static void Initialize(GameContext& context);
    static void ResetForTests();
};

}  // namespace zephrin
