#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

/// Rolls the player car in at the intro speed with the automatic gearbox, starts the opponents and
/// the ghost, places the intro camera beside the road and lets it blend to the race camera, then
/// hands over to StateRacePlay. In the tutorial it also eases time to a standstill while the player
/// chooses a control scheme.
class StateRaceIntro {
public:
    StateRaceIntro() = delete;

    static void Activate();
    static bool IsActive();

    /// The roll-in: car and camera set-up, the roll-in and blend waits, then the hand-over to play.
    /// `blendSec` is the camera blend time B.
    static engine::Task RaceIntroCameraRoutine(float velocityMps, float blendSec, bool soundOn);
    /// The tutorial's control choice inside an intro of `durationSec` (max(IntroDuration, B)).
    static engine::Task TutorialControlsRoutine(float durationSec);
    /// Eases the base time scale from `from` to `to` over `realSec` of unscaled time (smoothstep).
    static engine::Task TimeScaleRamp(float from, float to, float realSec);
    /// Base scale x, physics step in proportion to the saved one (at least 0.000001 s).
    static void ApplySlowScale(float scale);
    /// Puts back the saved base scale and physics step when the slow-down is active.
    static void RestoreTimeScale();

    /// Blend time B: the ninth custom blend of the menu transitions; 0 (logged) when there is none.
    static float IntroBlendTime();
    /// Length of the roll-in before the blend starts: max(IntroDuration - B, 0).
    static float RollInSeconds(float introDurationSec, float blendSec);

    /// The tutorial waits for a control scheme.
    static bool WaitingForControls();
    /// The tutorial's slow-down has saved the time state and not yet restored it.
    static bool SlowDownActive();
    static void ResetForTests();

private:
    static void Deactivate();
    static void OnControlsSelected();
};

}  // namespace zephrin
