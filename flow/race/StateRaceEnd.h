#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

/// The race-end screen: the player leaves, watches the replay, restarts, or saves the ghost of a
/// single-player race. It owns the end decay, which post-finish starts: over
/// RaceSettings::RaceEndDecayDuration seconds of real time the time scale falls to 0.01 and the
/// car's sounds fade out. A ghost is written on a worker thread; continue, replay and restart
/// pressed meanwhile wait for it. Entered from post-finish and from the replay.
class StateRaceEnd {
public:
    StateRaceEnd() = delete;

    /// The time scale the decay ends at.
    static constexpr float kDecayedScale = 0.01f;
    /// Ghosts are stored for the first slot.
    static constexpr int kGhostSlot = 1;

    static void Activate(bool fromReplay);
    static bool IsActive();
    static bool IsDecayDone();
    static bool IsDecayStarted();
    static bool IsGhostSaveRunning();

    /// Saves the time scale once and starts the decay routine (nothing when it already runs).
    static void StartDecay();
    /// Stops the decay and puts back the time scale and physics step saved when it began.
    static void StopDecay();
    /// Tells the end screen whether the event race's ghost is stored (event single-player races).
    static void PublishGhostStored();

    static void ResetForTests();

private:
    static void Deactivate();
    static void Subscribe(bool on);
    static engine::Task DecayRoutine();
    static void FinishDecay();

    static void OnContinue();
    static void OnReplay();
    static void OnRestart();
    static void OnSaveGhost();
    /// True (and the handler kept for later, when none waits yet) while a ghost is being written.
    static bool DeferWhileSaving(void (*handler)());
};

}  // namespace zephrin
