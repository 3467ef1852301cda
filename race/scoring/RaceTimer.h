#pragma once

#include "engine/tasks/Task.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The race clocks, on real time so that slow motion does not slow them: the countdown of races with a
/// time limit (single-player, tandem, tutorial), which publishes "RaceTimer" every frame and
/// "RaceNoTimeLeft" when it runs out, and the stopwatch of time races ("RaceDuration"). Both start when
/// the intro ends, hold while play is paused and stop when the race finishes, restarts or is left.
class RaceTimer {
public:
    RaceTimer() = delete;

    /// Keeps the context and subscribes the race state messages (once).
    static void Initialize(GameContext& context);
    /// Seconds of the time race's stopwatch.
    static float Elapsed();
    /// Seconds left on the countdown.
    static float Remaining();
    static bool IsPaused();
    /// True while a countdown or the stopwatch runs.
    static bool IsRunning();
    /// Unsubscribes and returns every static field to its initial value.
    static void ResetForTests();

private:
    static void Start();
    static void Pause();
    static void Resume();
    static void Stop();
    static void StartCountdown(float seconds);
    static void StartStopwatch();
    static void StopRoutines();
    static engine::Task CountdownRoutine();
    static engine::Task StopwatchRoutine();
    /// The time limit of the race type, seconds; false for races without a countdown.
    static bool TimeLimit(float& seconds);
};

}  // namespace zephrin
