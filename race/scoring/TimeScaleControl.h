#pragma once

namespace zephrin {

/// The one owner of the engine's time scale and physics step length (engine::Time); nothing else
/// writes them. The race states set a base scale, slow motion sets an override on top of it: the
/// engine runs at the override while it is active, else at the base.
///
/// Freezes (pause ease, end decay, photo, reset-car, replay playback, the map transitions) write the
/// engine scale directly with SetEngineScale / ApplyScaleWithStep and put back what they saved with
/// RestoreScaleAndStep; the next base or override change replaces such a direct scale.
///
/// The override is cleared when a race restarts, finishes or is left, and the base goes back to 1
/// when the race is left or the garage opens, so the garage never runs slowed.
class TimeScaleControl {
public:
    TimeScaleControl() = delete;

    /// Subscribes the race-end, restart, exit and garage messages (once; later calls do nothing).
    static void Initialize();

    // ---- Base and override -----------------------------------------------------------------------
    static float BaseScale();
    static float OverrideScale();
    static bool OverrideActive();
    /// The override while active, else the base.
    static float CurrentScale();
    /// Base 1, override 1, override off, applied.
    static void Reset();
    /// Base = max(v, 0), applied.
    static void SetBaseScale(float v);
    /// Override = max(v, 0), override on, applied.
    static void SetOverride(float v);
    /// Override off, applied.
    static void ClearOverride();

    // ---- Direct engine writes (freezes) ----------------------------------------------------------
    /// The engine's time scale as it runs now.
    static float EngineScale();
    /// Engine time scale = max(x, 0), leaving base and override as they are.
    static void SetEngineScale(float x);
    /// The physics step length now, seconds.
    static float PhysicsStep();
    /// The same as PhysicsStep.
    static float FixedStep() { return PhysicsStep(); }
    /// Physics step length, seconds; values not above zero (or not finite) are logged and refused.
    static void SetPhysicsStep(float seconds);
    /// The physics step that keeps real-time physics at scale x: savedStep × x / max(savedScale,
    /// savedScaleFloor), at least 0.000001 s. The pause and the end decay use a floor of 0.01, the
    /// intro's slow-down 0.000001.
    static float ShortenedStep(float x, float savedScale, float savedStep, float savedScaleFloor = 0.01f);
    /// Engine time scale x and the physics step ShortenedStep(x, ...) (pause ease, end decay).
    static void ApplyScaleWithStep(float x, float savedScale, float savedStep, float savedScaleFloor = 0.01f);
    /// Base scale x (SetBaseScale) and the physics step ShortenedStep(x, ...) (the intro's slow-down).
    static void ApplyBaseScaleWithStep(float x, float savedScale, float savedStep,
                                       float savedScaleFloor = 0.000001f);
    /// Engine time scale and physics step put back to the values saved before a freeze.
    static void RestoreScaleAndStep(float scale, float step);

    /// Initial fields, no subscriptions. Does not touch the engine clock.
    static void ResetForTests();

private:
    static void Apply();
    static void OnRaceRestart();
    static void OnRacePostFinish();
    static void OnRaceExiting();
    static void OnMenuActivated();
};

}  // namespace zephrin
