#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

/// Runs the same race again without leaving the race scene: removes the cars and the recording of
/// the last run, resets the race type's result record, rebuilds the road from the same seed and
/// start level, creates the cars again and continues behind the loading screen (StateRaceLoaded).
/// An event race's time of day moves on by 20 minutes. Entered from the pause and the end screen,
/// directly or after the tire screen.
class StateRaceRestart {
public:
    StateRaceRestart() = delete;

    /// Minutes the sky moves on when an event race is restarted.
    static constexpr float kEventRestartMinutes = 20.0f;

    /// Starts the restart routine, listens for the road's ready notification and publishes
    /// "StateRaceRestart_Activated".
    static void Activate();
    static bool IsActive();
    static engine::Task RaceRestartRoutine();
    /// Resets the result record of the context's race type (none for the tutorial and test races).
    static void ResetRaceResult();
    static void ResetForTests();

private:
    static void OnGeneratorReady();
    static void Deactivate();
};

}  // namespace zephrin
