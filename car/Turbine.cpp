/*
 * Models turbo pressure with three states that share one Turbine: idle lets pressure fall, spool
 * builds it and antilag slows its fall for a while. Turbine::Step first runs the current state,
 * then publishes a changed pressure, derives the boost factor and updates the whistle, so all of
 * these see the new pressure. A state that must give way calls SwitchTo, Activate and Step on its
 * successor within the same call, so no time step is lost. The entry conditions exclude each
 * other, which limits this to one handover per step.
 */
#include "car/Turbine.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/PartRecords.h"
#include "engine/audio/AudioSource.h"
#include "engine/random/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace zephrin {

namespace {

float ParameterValue(const RecordRef<TuningParameterData>& parameter, float fallback) {
    // The constructor passes the member's present value as the fallback, so an unset reference
    // leaves that member unchanged.
    return parameter ? parameter->Value : fallback;
}

bool CanPlay(const engine::Ref<engine::AudioSource>& source) {
    return source && source->isActiveAndEnabled();
}

}  // namespace

// ---- States ----------------------------------------------------------------------------------------

void TurbineIdleState::Activate() {
    // Sound and flames may still be running when antilag hands over to idle, so they are stopped
    // on entry.
    turbine_.StopAntilag();
    turbine_.VaryBlowOff();
}

void TurbineIdleState::Step(float gas, float rpm, float stepSec, bool notPlayer) {
    if (gas > Turbine::kGasThreshold) {
        turbine_.SwitchTo(turbine_.spoolState());
        turbine_.spoolState().Activate();
        turbine_.spoolState().Step(gas, rpm, stepSec, notPlayer);
        // Returning here keeps this step from also decaying the pressure that the spool state has
        // just raised.
        return;
    }
    turbine_.Decay(stepSec, false);
}

void TurbineSpoolState::Activate() {
    turbine_.StopAntilag();
    turbine_.VaryBlowOff();
}

void TurbineSpoolState::Step(float gas, float rpm, float stepSec, bool notPlayer) {
    // Gas of exactly 0.1 counts as released, the same boundary the other two states use. Without
    // antilag time the turbo goes straight to idle.
    if (gas <= Turbine::kGasThreshold) {
        ITurbineState& next = turbine_.antilag > 0.0f ? static_cast<ITurbineState&>(turbine_.antilagState())
                                                      : static_cast<ITurbineState&>(turbine_.idleState());
        turbine_.SwitchTo(next);
        next.Activate();
        next.Step(gas, rpm, stepSec, notPlayer);
        return;
    }
    const float span = turbine_.maxEngineRPM - turbine_.minEngineRPM;
    // Equal rpm limits would divide by zero, so they count as the bottom of the range. With limits
    // 2000 and 6000, 4000 rpm gives e = 0.5, halfway between the two velocities.
    const float e = span != 0.0f ? std::clamp((rpm - turbine_.minEngineRPM) / span, 0.0f, 1.0f) : 0.0f;
    const float velocity = turbine_.minVelocity + e * (turbine_.maxVelocity - turbine_.minVelocity);
    turbine_.pressure += velocity * stepSec;
    // Only decay after the gas is released may count towards the next blow-off.
    turbine_.decayAccumulated = 0.0f;
    // A blow-off is rearmed only by a step that really adds pressure. A zero-length step leaves
    // blownOff as it was.
    if (stepSec > 0.0f && velocity > 0.0f) {
        turbine_.blownOff = false;
    }
    turbine_.pressure = std::clamp(turbine_.pressure, turbine_.minPressure, turbine_.maxPressure);
}

void TurbineAntilagState::Activate() {
    // Without this reset a second antilag phase would find its time already used up and hand over
    // to idle at once.
    timerSec_ = 0.0f;
    // Sets pitch, volume and flame size from the present pressure before StartAntilag begins
    // playback.
    turbine_.AntilagPops();
    turbine_.StartAntilag();
}

void TurbineAntilagState::Step(float gas, float rpm, float stepSec, bool notPlayer) {
    ITurbineState* next = nullptr;
    if (gas > Turbine::kGasThreshold) {
        next = &turbine_.spoolState();
    } else if (timerSec_ >= turbine_.antilag) {
        next = &turbine_.idleState();
    }
    if (next != nullptr) {
        turbine_.SwitchTo(*next);
        next->Activate();
        next->Step(gas, rpm, stepSec, notPlayer);
        return;
    }
    // A threshold below 1 slows the fall. Passing true also keeps the decay sum at zero, so idle
    // starts counting afresh.
    turbine_.Decay(turbine_.antilagThreshold * stepSec, true);
    turbine_.AntilagPops();
    timerSec_ += stepSec;
}

// ---- Turbine ---------------------------------------------------------------------------------------

Turbine::Turbine(const TurbineData& record, engine::Ref<engine::AudioSource> turbineSource,
                 engine::Ref<engine::AudioSource> blowOffSource, engine::Ref<engine::AudioSource> antilagSource,
                 const std::vector<engine::Ref<engine::ParticleSystem>>& antilagEffects)
    : turbineSource_(std::move(turbineSource)), blowOffSource_(std::move(blowOffSource)),
      antilagSource_(std::move(antilagSource)), antilagEffects_(antilagEffects) {
    minPressure = record.MinPressure;
    maxPressure = ParameterValue(record.MaxPressure, maxPressure);
    minVelocity = record.MinVelocity;
    maxVelocity = ParameterValue(record.MaxVelocity, maxVelocity);
    minEngineRPM = static_cast<float>(record.MinEngineRPM);
    maxEngineRPM = static_cast<float>(record.MaxEngineRPM);
    decayVelocity = record.DecayVelocity;
    power = record.Power;
    blowPressureDecayLimit = record.BlowPressureDecayLimit;
    blowPressureOffMin = record.BlowPressureOffMin;
    minSoundPitch = record.MinSoundPitch;
    maxSoundPitch = record.MaxSoundPitch;
    minSoundVolume = record.MinSoundVolume;
    maxSoundVolume = record.MaxSoundVolume;
    pressure = record.MinPressure;
    // A factor of 1 means no boost, and it holds until the first Step.
    result = 1.0f;

    if (antilagSource_) {
        antilagSource_->volume = 1.0f;
        antilagSource_->pitch = 1.5f;
        antilagSource_->Stop();
        if (const engine::AudioClipPtr& clip = antilagSource_->clip) {
            // Length times frequency gives the range for random starts: 2 s at 44100 Hz is 88200
            // samples.
            antilagSampleCount_ = std::max(static_cast<int32_t>(clip->length * static_cast<float>(clip->frequency)), 0);
        }
    }
    if (blowOffSource_) {
        blowOffSource_->Stop();
    }
    if (turbineSource_) {
        turbineSource_->Stop();
        turbineSource_->volume = 0.0f;
    }
    CollectFlames(antilagEffects_);
}

// The flames are the particle systems under each effect object, inactive ones too, each once.
void Turbine::CollectFlames(const std::vector<engine::Ref<engine::ParticleSystem>>& effects) {
    for (const engine::Ref<engine::ParticleSystem>& effect : effects) {
        if (!effect) {
            continue;
        }
        for (engine::ParticleSystem* system : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            const bool known = std::any_of(flames_.begin(), flames_.end(),
                                           [system](const Flame& flame) { return flame.system.Get() == system; });
            if (!known) {
                // The size is recorded before any scaling. SetFlameSize multiplies this stored
                // value, so a factor of 0 does not lose the size for good.
                flames_.push_back(Flame{engine::Ref<engine::ParticleSystem>(*system), system->startSize});
            }
        }
    }
}

void Turbine::Step(float gas, float rpm, float stepSec, bool notPlayer) {
    current_->Step(gas, rpm, stepSec, notPlayer);
    lastRpm_ = rpm;
    // The last value is updated for other cars too, so a car that becomes the player's publishes
    // nothing until its pressure next changes.
    if (pressure != lastPublishedPressure_) {
        lastPublishedPressure_ = pressure;
        if (!notPlayer) {
            DataRouter::Publish(DataType::RaceTurbinePressure, pressure);
        }
    }
    // Power 0.5 at pressure 0.8 gives 1.4. Negative pressure would give less than 1, and the floor
    // stops it from weakening the engine.
    result = std::max(power * pressure + 1.0f, 1.0f);
    UpdateSound(rpm);
}

void Turbine::UpdateSound(float rpm) {
    if (!turbineSource_) {
        return;
    }
    // The match is exact. The clamp in Decay lands on it when minPressure is -1.
    if (pressure == -1.0f) {
        turbineSource_->Stop();
        turbineSource_->volume = 0.0f;
        return;
    }
    if (turbineSource_->isActiveAndEnabled() && !turbineSource_->isPlaying()) {
        turbineSource_->Play();
    }
    const float span = maxPressure - minPressure;
    const float a = span != 0.0f ? std::clamp((pressure - minPressure) / span, 0.0f, 1.0f) : 0.0f;
    // Pitch follows pressure and rpm together: a = 0.5 at 5000 rpm reaches half the pitch range,
    // at 10000 rpm the whole of it. Volume follows pressure alone.
    turbineSource_->pitch = minSoundPitch + std::clamp(a * rpm / 5000.0f, 0.0f, 1.0f) * (maxSoundPitch - minSoundPitch);
    turbineSource_->volume = minSoundVolume + a * (maxSoundVolume - minSoundVolume);
}

void Turbine::Decay(float amount, bool noBlowOff) {
    const float decay = decayVelocity * amount;
    pressure -= decay;
    if (noBlowOff) {
        decayAccumulated = 0.0f;
    } else {
        decayAccumulated += decay;
        // The pressure compared here is already reduced but not yet clamped. blownOff then blocks
        // a second blow-off until the turbo has spooled again.
        if (!blownOff && decayAccumulated >= blowPressureDecayLimit && pressure > blowPressureOffMin) {
            if (CanPlay(blowOffSource_) && !blowOffSource_->isPlaying()) {
                blowOffSource_->Play();
            }
            // Marked even when the source is missing, disabled or busy, so a skipped sound is not
            // made up for later.
            blownOff = true;
            decayAccumulated = 0.0f;
        }
    }
    pressure = std::clamp(pressure, minPressure, maxPressure);
}

void Turbine::AntilagPops() {
    if (antilagSource_) {
        antilagSource_->pitch = 1.0f + engine::Random::Range(-0.4f, 0.4f);
    }
    // The lowest fifth of the pressure range up to maxPressure gives silence and no flames. With a
    // maximum of 1, a pressure of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
    const float a = maxPressure > 0.0f
                        ? std::clamp((pressure - 0.2f * maxPressure) / (0.8f * maxPressure), 0.0f, 1.0f)
                        : 0.0f;
    if (antilagSource_) {
        antilagSource_->volume = a;
    }
    SetFlameSize(a);
}

void Turbine::SetFlameSize(float factor) {
    for (Flame& flame : flames_) {
        if (!flame.system) {
            continue;
        }
        flame.system->startSize = flame.startSize * factor;
        // At size zero the particles already emitted are removed as well.
        if (factor <= 0.0f) {
            flame.system->Clear();
        }
    }
}

void Turbine::StartAntilag() {
    if (antilagSource_) {
        // Each release starts the pops somewhere else in the clip, so repeats do not sound alike.
        const int32_t sample = engine::Random::Range(0, std::max(antilagSampleCount_, 1));
        if (antilagSource_->isActiveAndEnabled()) {
            antilagSource_->Play();
        }
        const engine::AudioClipPtr& clip = antilagSource_->clip;
        if (clip && clip->frequency > 0) {
            antilagSource_->SetTime(static_cast<float>(sample) / static_cast<float>(clip->frequency));
        }
    }
    for (const engine::Ref<engine::ParticleSystem>& effect : antilagEffects_) {
        if (effect) {
            effect->Play();
        }
    }
}

void Turbine::StopAntilag() {
    if (antilagSource_) {
        antilagSource_->Stop();
    }
    for (const engine::Ref<engine::ParticleSystem>& effect : antilagEffects_) {
        if (effect) {
            effect->Stop();
        }
    }
}

void Turbine::VaryBlowOff() {
    if (!blowOffSource_) {
        return;
    }
    // Rolled on entering idle or spool, so the values are ready before Decay plays the sound.
    blowOffSource_->pitch = engine::Random::Range(0.9f, 1.1f);
    blowOffSource_->volume = engine::Random::Range(0.3f, 0.6f);
}

void Turbine::Dispose() {
    StopAntilag();
    // The sizes must be restored while flames_ still holds the originals. Otherwise a turbo built
    // later on the same effects would record the shrunken sizes as its own.
    SetFlameSize(1.0f);
    flames_.clear();
}

}  // namespace zephrin
