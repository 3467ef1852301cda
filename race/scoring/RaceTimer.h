#pragma once

namespace zephrin {

class GameContext;

/// Stand-in for the race clock and countdowns. Not built yet: no countdown runs, nothing times out.
class RaceTimer {
public:
    RaceTimer() = delete;

    /// Start-up: logs that the race clock is not built yet.
    static void Initialize(GameContext& context);
    /// Seconds of the race's stopwatch; 0 while the clock is not built.
    static float Elapsed() { return 0.0f; }
    static void ResetForTests();
};

}  // namespace zephrin
