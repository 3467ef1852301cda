#pragma once

namespace zephrin {

/// Keeps the finished race behind the loading screen until the player taps continue; the tutorial
/// goes on at once. Entered from loading and from a restart; left only to StateRaceIntro.
class StateRaceLoaded {
public:
    StateRaceLoaded() = delete;

    /// Subscribes continue, publishes "StateRaceLoaded_Activated" with the race type; in the
    /// tutorial continues at once (without subscribing, so no stale subscription outlives it).
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    /// Leaves for the intro; ignored unless active (a deferred unsubscription can still call it).
    static void Continue();
    static void Deactivate();
};

}  // namespace zephrin
