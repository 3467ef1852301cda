#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>

namespace engine {
class AudioSource;
class Component;
}  // namespace engine

namespace zephrin {

struct SlowmoRuntime;

/// The race's slow motion: recharges, waits for the button (UI_Race_Slowmo), eases the game's time
/// scale down to the slowed scale, holds it, eases back to the base scale and recharges again. All its
/// durations run on real (unscaled) time, so the slow motion does not slow itself. It writes the time
/// scale only through TimeScaleControl's override.
class SlowMotionController {
public:
    SlowMotionController() = delete;

    /// The five phases of the cycle, in cycle order.
    enum class Phase : int32_t { Recharge, Ready, RampIn, Active, RampOut };

    /// Start-up: keeps the settings and the task host, creates the two sound objects and registers them
    /// (Sound_Effect_Register), subscribes the race state messages. Also sets up TimeScaleControl.
    static void Initialize(const SlowmoSettings& settings, engine::Ref<engine::Component> taskHost);

    static Phase CurrentPhase();
    /// Real seconds recharged so far.
    static float RechargeTime();
    /// Real seconds of slow motion left (counts down through ramp in, hold and ramp out).
    static float RemainingTime();
    /// True while the per-frame routine runs (between play activation and deactivation).
    static bool IsRunning();
    /// One step of the current phase with that many real seconds (the per-frame routine's body).
    static void Step(float seconds);
    /// The slow-motion button: the current phase's reaction.
    static void OnButton();

    /// Initial fields, no subscriptions, no sound objects.
    static void ResetForTests();

private:
    friend class SlowmoRechargeState;
    friend class SlowmoReadyState;
    friend class SlowmoRampInState;
    friend class SlowmoActiveState;
    friend class SlowmoRampOutState;

    static SlowmoRuntime& Runtime();
    static engine::Task FrameRoutine();
    static void OnIntroActivated();
    static void OnPlayActivated();
    static void OnPlayDeactivated();
    static void OnAbort();
    static void SwitchTo(Phase phase);
    /// Adds the step to the throttle; publishes Race_SlowmoAmountUpdate(value) each 0.2 s of steps.
    static void Report(float seconds, float value);
    static void PublishAmount(float value);
    static void PlayStartSound();
    static void PlayEndSound();
};

}  // namespace zephrin
