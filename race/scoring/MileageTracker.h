#pragma once

namespace zephrin {

class GameContext;

/// Sums the distance driven in a race, and the part of it driven while drifting, into
/// GameContext::RaceStatistics (tire wear reads it after the race). Counts from the intro until the
/// race finishes or is left; driving in reverse counts too.
class MileageTracker {
public:
    MileageTracker() = delete;

    /// Keeps the context and subscribes the race state messages (once).
    static void Initialize(GameContext& context);
    static bool IsCounting();
    static bool IsDrifting();
    /// Unsubscribes and returns every static field to its initial value.
    static void ResetForTests();

private:
    static void Start();
    static void Stop();
    static void OnDistanceIncrement();
    static void OnDrift();
    static void OnNoDriftTimeout();
};

}  // namespace zephrin
