#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

namespace engine {
class AudioSource;
class Component;
}  // namespace engine

namespace zephrin {

/// One phase of the slow-motion cycle.
class ISlowmoState {
public:
    virtual ~ISlowmoState() = default;
    /// Advances the phase by that many real seconds.
    virtual void Step(float seconds) = 0;
    virtual void OnButton() = 0;
};

/// Recharging: counts real seconds up to durationRestore, then offers the slow motion.
class SlowmoRechargeState final : public ISlowmoState {
public:
    void Step(float seconds) override;
    void OnButton() override {}
};

/// Ready: the button starts the slow motion.
class SlowmoReadyState final : public ISlowmoState {
public:
    void Step(float) override {}
    void OnButton() override;
};

/// Ramp in: eases the time scale from the scale at the start to the slowed scale over durationIn.
class SlowmoRampInState final : public ISlowmoState {
public:
    void Step(float seconds) override;
    void OnButton() override {}
};

/// Hold: keeps the slowed scale for durationActive; cannot be cut short.
class SlowmoActiveState final : public ISlowmoState {
public:
    void Step(float seconds) override;
    void OnButton() override {}
};

/// Ramp out: eases back towards the base scale over durationOut, then recharges again.
class SlowmoRampOutState final : public ISlowmoState {
public:
    void Step(float seconds) override;
    void OnButton() override {}
};

/// The controller's run-time fields, shared by the phases.
struct SlowmoRuntime {
    SlowmoSettings settings;
    engine::Ref<engine::Component> taskHost;
    engine::Ref<engine::AudioSource> startSource;
    engine::Ref<engine::AudioSource> endSource;
    SlowmoRechargeState recharge;
    SlowmoReadyState ready;
    SlowmoRampInState rampIn;
    SlowmoActiveState active;
    SlowmoRampOutState rampOut;
    ISlowmoState* current = &recharge;
    /// Real seconds.
    float rechargeTime = 0.0f;
    float rampInTime = 0.0f;
    float holdTime = 0.0f;
    float rampOutTime = 0.0f;
    /// Real seconds of slow motion left, through ramp in, hold and ramp out.
    float remainingTime = 0.0f;
    /// Time scale when the ramp in began.
    float startScale = 1.0f;
    /// Time scale when the ramp out began.
    float rampOutStartScale = 1.0f;
    /// Step seconds not yet reported.
    float throttle = 0.0f;
    engine::TaskHandle routine;
    bool initialized = false;
    bool buttonSubscribed = false;
};

}  // namespace zephrin
