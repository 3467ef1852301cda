#pragma once

#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <vector>

namespace engine {
class Component;
class ParticleSystem;
}  // namespace engine

namespace zephrin {

class CarController;
class NitroSettings;

/// The player car's nitro: an amount that charges during a race, a button (UI_Race_Nitro) that boosts
/// the car while the gas is held, its three sounds and the exhaust flames. Race state messages drive
/// it; it announces Race_NitroAmountUpdate, Race_NitroActivated and Race_NitroDeactivated.
class NitroController {
public:
    NitroController() = delete;

    enum class State : int32_t { Charging, Active, Ready };

    /// Start-up, once: keeps the settings and the task host, creates the sound objects and the flames
    /// (kept across scene loads) and subscribes the race state messages.
    static void Initialize(const NitroSettings& settings, engine::Ref<engine::Component> host);

    static State CurrentState();
    static float Amount();
    static CarController* Car();
    /// The flame instances, one per exhaust point they can serve.
    static const std::vector<engine::Ref<engine::ParticleSystem>>& Flames();
    /// True while the per-frame routine runs (between play activation and deactivation).
    static bool IsRunning();
    /// One frame of the current state.
    static void Step(float dtSec);
    /// The nitro button.
    static void Press();

    /// Initial fields, no subscriptions; the sound and flame objects are forgotten.
    static void ResetForTests();

private:
    friend class NitroChargingState;
    friend class NitroActiveState;
    friend class NitroReadyState;

    static engine::Task FrameRoutine();
    static void OnPlayerInstantiated();
    static void OnIntroActivated();
    static void OnPlayActivated();
    static void OnPlayDeactivated();
    static void OnRaceLeft();
    static void Activate();
    static void Deactivate();
    static void SwitchTo(State state);
    /// Adds the frame to the 0.2 s timer and announces the amount each time it fills.
    static void RunPublishTimer(float dtSec);
    static void PublishAmount();
    static void StopFlames();
};

}  // namespace zephrin
