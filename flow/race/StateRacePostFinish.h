#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

/// After a result the car rolls on for a while (the player can still steer) as the game slows
/// down; then the race-end screen follows, or in the tutorial the exit behind a fade to black.
/// Entered from play (a result) and from the pause (free rides and endurance).
class StateRacePostFinish {
public:
    StateRacePostFinish() = delete;

    /// Seconds of real time the tutorial waits after the decay before its exit.
    static constexpr float kTutorialExitDelay = 3.0f;
    /// Seconds of real time before a ghost car is switched off.
    static constexpr float kGhostHideDelay = 0.2f;

    /// Binds the controls, starts the end decay, hides the ghost, publishes
    /// "StateRacePostFinish_Activated" and starts the routine.
    static void Activate();
    static bool IsActive();
    /// Whether the race counts as a success for the review prompt: true outside event races.
    static bool EventSucceeded();
    static void ResetForTests();

private:
    static engine::Task Routine();
    static void Deactivate();
    static void HideGhostCar();
    /// The tutorial's fade action, run when the screen is black.
    static void ExitTutorial();
};

}  // namespace zephrin
