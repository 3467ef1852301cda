#pragma once

namespace zephrin {

class GameContext;

/// Removing the cars and the recording of a run: shared by the race end, the exit and the restart,
/// which tear a run down in the same steps.
class RaceTeardown {
public:
    RaceTeardown() = delete;

    /// Releases the car from the cameras, deactivates and destroys it, clears the player car and
    /// its road projection in the context.
    static void DestroyPlayerCar(GameContext& context);
    /// From the last opponent to the first: publishes "RaceOpponentDeactivated" with its transform,
    /// deactivates and destroys it, and removes it and its AI driver from the context's lists.
    static void RemoveOpponents(GameContext& context);
    /// Disposes the context's replay recorder and clears the field.
    static void DisposeReplayRecorder(GameContext& context);
};

}  // namespace zephrin
