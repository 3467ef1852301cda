#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

/// The pause screen of a race. Entering it stops the recording and eases the time scale down to
/// 0.01 over about twenty physics steps, so the race freezes smoothly. From here the player resumes,
/// restarts, opens the photo mode or ends the race; ending a free ride is how a free ride finishes:
/// the pause publishes its result and leaves for the post-finish once the reward is calculated.
/// Entered from play and from the photo mode.
class StateRacePause {
public:
    StateRacePause() = delete;

    /// The lowest eased time scale.
    static constexpr float kPausedScale = 0.01f;
    /// Each eased step multiplies the scale by this.
    static constexpr float kEaseFactor = 0.8f;

    /// Slows time, subscribes the pause screen's buttons, publishes "StateRacePause_Activated".
    static void Activate();
    /// The in-race tire screen straight from play: the pause's time handling without the pause
    /// screen; closing the tire screen restores time and resumes play.
    static void OpenTireFromPlay();

    /// Stops the recording, saves the time scale once and starts the ease.
    static void EnterPauseTime();
    /// Stops the ease; with `restore`, puts back the saved time scale and physics step.
    static void LeavePauseTime(bool restore);

    static bool IsActive();
    /// The eased time scale the pause applies now.
    static float EasedScale();
    /// True while a time scale saved by the pause waits to be put back.
    static bool HasSavedTime();
    static void ResetForTests();

private:
    static void Deactivate(bool restoreTime);
    static void Subscribe(bool on);
    static void SaveTimeScale();
    static void StartEase();
    static void ApplyEasedScale();
    static engine::Task EaseRoutine();
    static void RestoreTimeScale();

    static void OnResume();
    static void OnEnd();
    static void OnRestart();
    static void OnGear();
    static void OnControls();
    static void OnFreeRideRewardCalculated();
    static void OnPhoto();
};

}  // namespace zephrin
