#pragma once

namespace zephrin {

class GameContext;

/// Stand-in for the player's mileage and drift statistics. Not built yet: nothing is counted.
class MileageTracker {
public:
    MileageTracker() = delete;

    /// Start-up: logs that the mileage counting is not built yet.
    static void Initialize(GameContext& context);
    static void ResetForTests();
};

}  // namespace zephrin
