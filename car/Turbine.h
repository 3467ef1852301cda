#pragma once

#include "car/ATurbine.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace zephrin {

class Turbine;
class TurbineData;

/// One phase of a turbo: idle, spooling up, or the antilag after the gas is released.
class ITurbineState {
public:
    virtual ~ITurbineState() = default;
    virtual void Step(float gas, float rpm, float stepSec, bool notPlayer) = 0;
    virtual void Activate() = 0;
};

/// Gas released, pressure decaying with a blow-off.
class TurbineIdleState final : public ITurbineState {
public:
    explicit TurbineIdleState(Turbine& turbine) : turbine_(turbine) {}
    void Step(float gas, float rpm, float stepSec, bool notPlayer) override;
    void Activate() override;

private:
    Turbine& turbine_;
};

/// Gas held: pressure builds faster the higher the engine speed.
class TurbineSpoolState final : public ITurbineState {
public:
    explicit TurbineSpoolState(Turbine& turbine) : turbine_(turbine) {}
    void Step(float gas, float rpm, float stepSec, bool notPlayer) override;
    void Activate() override;

private:
    Turbine& turbine_;
};

/// Gas just released on a turbo with antilag: pressure held up for `antilag` seconds, with pops and flames.
class TurbineAntilagState final : public ITurbineState {
public:
    explicit TurbineAntilagState(Turbine& turbine) : turbine_(turbine) {}
    void Step(float gas, float rpm, float stepSec, bool notPlayer) override;
    void Activate() override;

private:
    Turbine& turbine_;
    float timerSec_ = 0.0f;
};

/// An installed turbo: pressure from the gas and the engine speed, its whistle, blow-off and antilag.
/// The player's car announces each pressure change (RaceTurbinePressure).
class Turbine final : public ATurbine {
public:
    /// Gas above this spools the turbo.
    static constexpr float kGasThreshold = 0.1f;

    Turbine(const TurbineData& record, engine::Ref<engine::AudioSource> turbineSource,
            engine::Ref<engine::AudioSource> blowOffSource, engine::Ref<engine::AudioSource> antilagSource,
            const std::vector<engine::Ref<engine::ParticleSystem>>& antilagEffects);
    Turbine(const Turbine&) = delete;
    Turbine& operator=(const Turbine&) = delete;

    void Step(float gas, float rpm, float stepSec, bool notPlayer) override;
    float GetMaxBoost() const override { return power * maxPressure + 1.0f; }
    /// Before a replacement is installed: antilag sound and flames off, flame sizes restored.
    void Dispose();

    /// Pressure falls by decayVelocity x amount; outside antilag the blow-off sounds once the
    /// accumulated decay reaches blowPressureDecayLimit.
    void Decay(float amount, bool noBlowOff);
    /// Antilag pitch and flame sizes from the pressure.
    void AntilagPops();
    void StopAntilag();
    void StartAntilag();
    /// Blow-off pitch and volume for the next release, varied a little each time.
    void VaryBlowOff();
    void SwitchTo(ITurbineState& state) { current_ = &state; }

    ITurbineState& current() const { return *current_; }
    TurbineIdleState& idleState() { return idle_; }
    TurbineSpoolState& spoolState() { return spool_; }
    TurbineAntilagState& antilagState() { return antilag_; }
    float lastRpm() const { return lastRpm_; }
    /// Decay since the last blow-off.
    float decayAccumulated = 0.0f;
    bool blownOff = false;

private:
    struct Flame {
        engine::Ref<engine::ParticleSystem> system;
        float startSize = 1.0f;
    };

    void CollectFlames(const std::vector<engine::Ref<engine::ParticleSystem>>& effects);
    void SetFlameSize(float factor);
    void UpdateSound(float rpm);

    engine::Ref<engine::AudioSource> turbineSource_;
    engine::Ref<engine::AudioSource> blowOffSource_;
    engine::Ref<engine::AudioSource> antilagSource_;
    std::vector<engine::Ref<engine::ParticleSystem>> antilagEffects_;
    std::vector<Flame> flames_;
    float lastPublishedPressure_ = -2.0f;
    float lastRpm_ = 0.0f;
    int32_t antilagSampleCount_ = 0;
    TurbineIdleState idle_{*this};
    TurbineSpoolState spool_{*this};
    TurbineAntilagState antilag_{*this};
    ITurbineState* current_ = &idle_;
};

}  // namespace zephrin
