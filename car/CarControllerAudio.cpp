// The car's sounds: its sources, the engine loops with their backfire pops, the transmission whine,
// wind, brake squeal, wheel-hit thumps and the per-wheel skid loops, and pausing them.
#include "car/CarController.h"

#include "car/CarMessages.h"
#include "car/audio/CCCreateAudioSource.h"
#include "car/wheels/CCWheelCollider.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zephrin {

namespace {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

// Slows the pitch smoothing while the engine is off, so the loops wind down to pitch 0 more gently
// than they follow the revs.
constexpr float kStoppedPitchFactor = 0.71428573f;
// Gas below this counts as a released pedal when UpdateBackfire counts released frames.
constexpr float kReleasedGas = 0.1f;
// Volume lost per second once a wheel stops skidding: a loop at 0.6 is down to 0 after half a
// second.
constexpr float kSkidFade = 1.2f;

using SourceRef = engine::Ref<engine::AudioSource>;

/// The smoothing rate of a step: 1 (no smoothing) when the rate is not positive.
float StepRate(float rate, float factor = 1.0f) {
    // A rate of 10 with a step of 0.02 s moves 0.2 of the way. The upper clamp keeps MoveBy from
    // overshooting its target when the rate or step is large.
    return rate <= 0.0f ? 1.0f : Clamp01(engine::Time::fixedDeltaTime() * rate * factor);
}

// With a fraction between 0 and 1 the result stays between current and target; 1 lands on the
// target at once.
float MoveBy(float current, float target, float fraction) { return current + (target - current) * fraction; }

void Announce(DataType key, const SourceRef& source) {
    if (source) {
        DataRouter::Publish(key, source);
    }
}

engine::AudioSource* Live(const SourceRef& source) { return source.Get(); }

/// Each factor of the wheel-hit volume is 0 when its range is empty.
float RangeFactor(float value, float low, float high) {
    // A value of 300 in the range 200 to 600 gives 0.25. The test comes before the division, so
    // equal limits never divide by zero, and reversed limits give 0 as well.
    return high - low > 0.0f ? Clamp01((value - low) / (high - low)) : 0.0f;
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------------------

void CarController::CreateAudioSources() {
    engine::Transform& root = transform();
    // Clips come in by value, so moving one into the options leaves the car's own clip field
    // intact.
    const auto make = [&root](const char* name, float minDistance, float maxDistance, float volume,
                              engine::AudioClipPtr clip, bool loop, bool play, bool randomStart) {
        CCCreateAudioSource::Options options;
        options.minDistance = minDistance;
        options.maxDistance = maxDistance;
        options.volume = volume;
        options.clip = std::move(clip);
        options.loop = loop;
        options.playNow = play;
        options.randomStart = randomStart;
        return SourceRef(CCCreateAudioSource::NewAudioSource(root, name, options));
    };
    // The engine, whine, wind and brake loops start playing at volume 0. The update methods then
    // only steer volume and pitch, and nothing is heard before their first pass.
    engineOnSource = make("Engine Sound On AudioSource", 8, 250, 0, engineClipOn, true, true, false);
    engineOffSource = make("Engine Sound Off AudioSource", 8, 250, 0, engineClipOff, true, true, false);
    // A one-shot at full volume that is not started here; PlayEngineStartSound triggers it.
    engineStartSource = make("Engine Start AudioSource", 5, 10, 1, engineStartClip, false, false, false);
    transmissionWhineSource =
        make("Transmission Whine AudioSource", 8, 250, 0, transmissionWhineClip, true, true, false);
    windSource = make("Wind Sound AudioSource", 2, 250, 0, windClip, true, true, false);
    brakeSource = make("Brake Sound AudioSource", 5, 50, 0, brakeClip, true, true, false);
    // The front sources carry the rear names: the car has always named them so.
    skidSourceRearLeft = make("Skid Sound AudioSource RL", 5, 250, 0, asphaltSkidClip, true, false, true);
    // All four skid loops are created stopped, with the asphalt clip. UpdateSkidSounds swaps the
    // clip for the ground under each wheel and starts the loop when the wheel slips.
    skidSourceRearRight = make("Skid Sound AudioSource RR", 5, 250, 0, asphaltSkidClip, true, false, true);
    skidSourceFrontLeft = make("Skid Sound AudioSource RL", 5, 250, 0, asphaltSkidClip, true, false, true);
    skidSourceFrontRight = make("Skid Sound AudioSource RR", 5, 250, 0, asphaltSkidClip, true, false, true);
    // The three turbine sources begin without a clip and are not started.
    turbineSource = make("Turbine AudioSource", 5, 50, 0.2f, nullptr, true, false, false);
    turbineBlowOffSource = make("Turbine Blow Off AudioSource", 5, 50, 0.6f, nullptr, false, false, false);
    turbineAntilagSource = make("Turbine Antilag AudioSource", 1, 100, 0.6f, nullptr, true, false, false);
    turbineAntilagSource->rolloffMode = engine::AudioRolloffMode::Linear;

    // Engine sounds and effects are registered under separate keys. A source added here also needs
    // its place in UnregisterAudioSources, under the matching key, and in the lists of PauseAudio
    // and ResumeAudio if it has to stop with the others.
    for (const SourceRef* source : {&engineOnSource, &engineOffSource, &engineStartSource, &transmissionWhineSource}) {
        Announce(DataType::Sound_Engine_Register, *source);
    }
    for (const SourceRef* source : {&windSource, &brakeSource, &skidSourceRearLeft, &skidSourceRearRight,
                                    &skidSourceFrontLeft, &skidSourceFrontRight, &turbineSource,
                                    &turbineBlowOffSource, &turbineAntilagSource}) {
        Announce(DataType::Sound_Effect_Register, *source);
    }
    for (const SourceRef& source : otherAudioSources) {
        Announce(DataType::Sound_Effect_Register, source);
    }
}

// Withdraws the sources under the same two keys they were registered with. It only publishes: no
// source is stopped or destroyed and no list is cleared. Wheel-hit sources that
// RemoveWheelHitSounds has already dropped are no longer in their list, so they are not announced
// twice.
void CarController::UnregisterAudioSources() {
    for (const ContactEffect* effect : {&bodyContactEffect, &wheelContactEffect}) {
        Announce(DataType::Sound_Effect_Unregister, effect->audio);
    }
    for (const SourceRef* source : {&brakeSource, &skidSourceRearLeft, &skidSourceRearRight, &skidSourceFrontLeft,
                                    &skidSourceFrontRight, &windSource, &turbineSource, &turbineBlowOffSource,
                                    &turbineAntilagSource}) {
        Announce(DataType::Sound_Effect_Unregister, *source);
    }
    for (const SourceRef& source : wheelHitSources) {
        Announce(DataType::Sound_Effect_Unregister, source);
    }
    for (const SourceRef& source : otherAudioSources) {
        Announce(DataType::Sound_Effect_Unregister, source);
    }
    for (const SourceRef* source : {&engineOnSource, &engineOffSource, &engineStartSource, &transmissionWhineSource}) {
        Announce(DataType::Sound_Engine_Unregister, *source);
    }
}

// A start sound requested while audio is paused is dropped, not postponed, since ResumeAudio does
// not play this source.
void CarController::PlayEngineStartSound() {
    engine::AudioSource* source = Live(engineStartSource);
    if (source == nullptr || audioPaused) {
        return;
    }
    // The clip is set again before each play, so a start clip changed after the source was created
    // is the one heard.
    source->clip = engineStartClip;
    source->Play();
}

// ---- Engine loops and backfire ------------------------------------------------------------------------

void CarController::SilenceEngineSources() {
    // Volume and pitch on the source are also the smoothing state of UpdateEngineSound. Zeroing
    // them makes the loops rise from silence when they run again instead of jumping back to their
    // old level.
    for (const SourceRef* ref : {&engineOnSource, &engineOffSource}) {
        if (engine::AudioSource* source = Live(*ref)) {
            source->volume = 0.0f;
            source->pitch = 0.0f;
            source->Stop();
        }
    }
}

// Swaps either engine loop on its own: a null clip leaves that loop and its field as they were.
void CarController::SetEngineClips(engine::AudioClipPtr onClip, engine::AudioClipPtr offClip) {
    const auto replace = [this](engine::AudioClipPtr clip, engine::AudioClipPtr& field, const SourceRef& ref) {
        if (!clip) {
            return;
        }
        // The field takes its copy before the clip is moved into the source below. It is stored
        // even when there is no source yet, so CreateAudioSources picks it up later.
        field = clip;
        if (engine::AudioSource* source = Live(ref)) {
            source->Stop();
            source->clip = std::move(clip);
            // While audio is paused the new clip stays stopped; ResumeAudio then finds a source
            // that is neither paused nor playing and starts it.
            if (!audioPaused && source->isActiveAndEnabled()) {
                source->Play();
            }
        }
    };
    replace(std::move(onClip), engineClipOn, engineOnSource);
    replace(std::move(offClip), engineClipOff, engineOffSource);
}

// Runs once per driven wheel each physics step, so a four-wheel-drive car smooths four times a step.
void CarController::UpdateEngineSound() {
    // The early return also skips UpdateBackfire, so a wrecked car neither pops nor counts
    // released frames.
    if (IsWrecked()) {
        SilenceEngineSources();
        return;
    }
    engine::AudioSource* on = Live(engineOnSource);
    engine::AudioSource* off = Live(engineOffSource);
    if (!audioPaused) {
        // Restarts loops that have stopped, for example after SilenceEngineSources. The paused
        // test around it matters, because a paused loop must not be started from here.
        for (engine::AudioSource* source : {on, off}) {
            if (source != nullptr && source->isActiveAndEnabled() && !source->isPlaying()) {
                source->Play();
            }
        }
    }
    // With a smoothing rate of 7 and a step of 0.02 s, a running engine closes 0.14 of the pitch
    // gap per call and a stopped one 0.1.
    const float pitchRate = StepRate(enginePitchSmoothingRate, engineRunning ? 1.0f : kStoppedPitchFactor);
    const float onRate = StepRate(engineOnVolumeSmoothingRate);
    const float offRate = StepRate(engineOffVolumeSmoothingRate);
    const float rpm = smoothPresentedEngineRpm ? presentedEngineRpm : engineRPM;
    const float maxRpm = maxEngineRPM;
    // Revs as a share of the maximum: 3500 of 7000 gives 0.5. Negative revs count as 0, but there
    // is no upper limit, so revs above the maximum push the pitch past its configured top.
    const float share = std::max(rpm, 0.0f) / std::max(maxRpm, 1.0f);

    UpdateBackfire();

    // This value cross-fades the two loops: a high throttle favours the on loop, a low one the off
    // loop. The fuel cut is tested first and wins over the reverse case. When reversing with the
    // automatic gearbox, the brake input takes the place of the gas.
    float throttle = gasInput;
    if (engineRunning && revLimiterFuelCutActive) {
        throttle = 0.0f;
    } else if (reverseGear && automaticGear) {
        throttle = brakeInput;
    }
    const float fuel = fuelInput;
    if (on != nullptr) {
        // The revs cap the on loop: at half the maximum revs, full throttle reaches only 0.5, and
        // the cap never falls below 0.3.
        const float ceiling = Clamp(rpm / maxRpm, 0.3f, 1.0f);
        // With a minimum volume of 0.4, full fuel and a ceiling of 0.5 the floor is 0.3, so the
        // loop stays audible off the gas. The floor stays at or under the ceiling as long as
        // minimum volume * 1.5 * fuel is at most 1.
        const float floor = minEngineSoundVolume * 1.5f * fuel * ceiling;
        on->volume = MoveBy(on->volume, Clamp(throttle, floor, ceiling), onRate);
        // Runs from the minimum pitch at 0 revs to the maximum at full revs: limits of 0.75 and
        // 1.75 with full fuel and a share of 0.5 give 1.25. A stopped engine aims for 0.
        const float pitch =
            engineRunning ? minEngineSoundPitch * fuel + share * (maxEngineSoundPitch - minEngineSoundPitch * fuel) : 0.0f;
        on->pitch = MoveBy(on->pitch, pitch, pitchRate);
    }
    if (off != nullptr) {
        // The mirror image of the on loop: a throttle of 0.3 with full fuel asks for 0.7, before
        // the limits. Both the request and the floor scale with fuel, so the loop goes silent when
        // fuel reaches 0.
        off->volume = MoveBy(off->volume, Clamp((1.0f - throttle) * fuel, OFFminEngineSoundVolume * fuel, OFFmaxEngineSoundVolume),
                             offRate);
        // Same line as for the on loop, except that at full revs it reaches 1.6 times the
        // configured maximum.
        const float pitch = engineRunning ? OFFminEngineSoundPitch * fuel +
                                                share * (1.6f * OFFmaxEngineSoundPitch - OFFminEngineSoundPitch * fuel)
                                          : 0.0f;
        off->pitch = MoveBy(off->pitch, pitch, pitchRate);
    }
}

void CarController::UpdateBackfire() {
    const auto frame = static_cast<int32_t>(engine::Time::frameCount());
    // UpdateEngineSound can call this several times in one frame, so the count of released frames
    // grows at most once per frame. It is kept up before the early return below, so it stays right
    // even while there are no clips.
    if (gasReleaseCountFrame != frame) {
        gasReleaseCountFrame = frame;
        gasReleasedFrames = gasInput < kReleasedGas ? gasReleasedFrames + 1 : 0;
    }
    if (popcornClips.empty() || backfireCheckFrame == frame) {
        return;
    }
    // Marks the frame as used, so there is one round of chance per frame however many wheels are
    // driven.
    backfireCheckFrame = frame;
    bool pop = false;
    if (!changingGear) {
        const float limit = EngineCut * nitroCutFactor;
        if (gasReleasedFrames >= std::max(backfireGasReleaseFrames, 1)) {
            // The chance grows with the square of the revs between 50% and 85% of the limit. For a
            // limit of 8000, 4000 rpm gives 0, 5400 rpm gives y = 0.5 and a chance of about 2%,
            // and 6800 rpm or more gives about 8%.
            const float y = Clamp01((engineRPM / std::max(limit, 1.0f) - 0.5f) / 0.35f);
            pop = engine::Random::value() < y * y * 0.08163265f;
        }
        // A second, separate roll of 9% when the first one failed, for revs held at the limiter:
        // during the fuel cut or from 50 rpm below the limit upwards.
        if (!pop && (revLimiterFuelCutActive || engineRPM > limit - 50.0f)) {
            pop = engine::Random::value() < 0.09f;
        }
    } else if (shiftBackfiresFired < shiftBackfireCount) {
        // Progress of the gear change from 0 to 1. The lower bound on the duration prevents a
        // division by zero.
        const float progress = Clamp01((engine::Time::time() - shiftStartTime) / std::max(shiftDuration, 0.01f));
        // During a shift the pops follow a schedule instead of chance, with at most one per frame.
        if (progress >= shiftBackfireNextPoint) {
            pop = true;
            ++shiftBackfiresFired;
            if (shiftBackfiresFired < shiftBackfireCount) {
                // Spaces the next pop 0.3 to 0.4 of the shift later: after one at 0.3 the next
                // comes between 0.6 and 0.7. The cap of 0.85 keeps a late pop inside the shift.
                shiftBackfireNextPoint = std::min(shiftBackfireNextPoint + engine::Random::Range(0.3f, 0.4f), 0.85f);
            }
        }
    }
    if (pop) {
        PlayBackfirePop();
    }
}

// Needs at least one entry in popcornClips, because the random index is used without a further
// check; UpdateBackfire tests this before it calls.
void CarController::PlayBackfirePop() {
    for (const engine::Ref<engine::ParticleSystem>& gas : exhaustGas) {
        // An exhaust that is still puffing is left to finish rather than started again.
        if (gas && !gas->isPlaying()) {
            gas->Play();
        }
    }
    const float volume = engine::Random::Range(0.45f, 0.85f);
    const auto pick = engine::Random::Range(0, static_cast<int32_t>(popcornClips.size()));
    // Accepts the two pitch limits in either order: 1.2 and 0.8 give a range of 0.8 to 1.2. The
    // 0.01 bounds keep the pitch above zero even with zero or negative settings.
    const float low = std::max(std::min(popcornMinPitch, popcornMaxPitch), 0.01f);
    const float high = std::max(popcornMinPitch, popcornMaxPitch);
    const float pitch = engine::Random::Range(low, std::max(low, high)) * std::max(popcornBasePitch, 0.01f);
    DataRouter::Publish(DataType::Sound_Play_Pop,
                        PopSound{transform().position(), volume, popcornClips[static_cast<std::size_t>(pick)], pitch});
}

void CarController::PlayRevLimiterClick() {
    if (audioPaused || !revLimiterClickClip || revLimiterClickVolume <= 0.0f) {
        return;
    }
    // Uses the same message as the backfire pop, so the click needs no source of its own on the
    // car. The pitch is fixed at 1, so each click sounds alike.
    DataRouter::Publish(DataType::Sound_Play_Pop,
                        PopSound{transform().position(), Clamp01(revLimiterClickVolume), revLimiterClickClip, 1.0f});
}

// ---- Skid loops ---------------------------------------------------------------------------------------

CarController::SkidSound CarController::GetSkidSound(GroundMaterial material) const {
    // Pairs the clip with the highest volume UpdateSkidSounds may give it. The switch has no
    // default, so a value outside the four materials falls through to the error below.
    switch (material) {
    case GroundMaterial::Asphalt:
        return {asphaltSkidClip, 0.6f};
    case GroundMaterial::Grass:
        return {grassSkidClip, 0.5f};
    case GroundMaterial::Sand:
        return {sandSkidClip, 0.5f};
    case GroundMaterial::Snow:
        return {snowSkidClip, 0.5f};
    }
    engine::Log::Error("CarController.GetSkidSound: неподдерживаемый groundMaterial " +
                       std::to_string(static_cast<int32_t>(material)));
    // The fallback keeps the wheel audible with the asphalt clip, but takes its ceiling from the
    // configurable field instead of the fixed 0.6.
    return {asphaltSkidClip, maxSkidAsphaltSoundVolume};
}

void CarController::UpdateSkidSounds() {
    // Ties each source to the wheel it speaks for. The table holds pointers to the members, so it
    // must not outlive this call.
    const std::array<std::pair<const SourceRef*, const engine::Ref<CCWheelCollider>*>, 4> wheels{{
        {&skidSourceRearLeft, &RearLeftCCWheelCollider},
        {&skidSourceRearRight, &RearRightCCWheelCollider},
        {&skidSourceFrontLeft, &FrontLeftCCWheelCollider},
        {&skidSourceFrontRight, &FrontRightCCWheelCollider},
    }};
    const float dt = engine::Time::deltaTime();
    // Without a rigid body the speed counts as 0, which leaves the loops only able to fade.
    const float bodySpeed = Rigid ? Rigid->velocity().magnitude() : 0.0f;
    for (const auto& [ref, companion] : wheels) {
        engine::AudioSource* source = Live(*ref);
        const CCWheelCollider* wheel = companion->Get();
        if (source == nullptr || wheel == nullptr || !source->isActiveAndEnabled()) {
            continue;
        }
        engine::WheelHit hit;
        if (!wheel->wheel || !wheel->wheel->GetGroundHit(hit)) {
            // A wheel in the air goes silent at once, without a fade. Its volume is not reset, so
            // a wheel that lands slipping carries on from its last level.
            source->Stop();
            continue;
        }
        const SkidSound sound = GetSkidSound(wheel->ground);
        if (source->clip != sound.clip) {
            source->clip = sound.clip;
        }
        // Sand and grass are recognised by their clip, not by the material. The null test is
        // needed because an unassigned clip would otherwise equal an unassigned sand or grass
        // clip.
        const bool loose = sound.clip && (sound.clip == sandSkidClip || sound.clip == grassSkidClip);
        const float sideways = std::fabs(hit.sidewaysSlip);
        const float forward = std::fabs(hit.forwardSlip);
        // Sideways slip adds up to 0.15 and is at its full effect from 0.1 on. Sideways 0.05 with
        // forward 0.37 gives 1 + 0.075 + 0.2 = 1.275.
        source->pitch = 1.0f + 0.15f * std::min(sideways * 10.0f, 1.0f) + forward / 1.85f;
        // On sand and grass the slightest forward slip keeps the sound going; on other ground it
        // takes more than 0.1. Below the thresholds the loop fades and is stopped under 0.05,
        // which ends the fade cleanly.
        if (sideways <= 0.1f && forward <= (loose ? 0.0f : 0.1f)) {
            source->volume = std::max(source->volume - kSkidFade * dt, 0.0f);
            if (source->volume < 0.05f) {
                source->Stop();
            }
            continue;
        }
        if (bodySpeed > 1.0f) {
            // On asphalt, slips of 0.2 sideways and 0.05 forward give 0.4 + 0.1 = 0.5. On loose
            // ground speed replaces forward slip: the same sideways slip at speed 60 gives 1.0,
            // cut to the ceiling of 0.5.
            const float target = Clamp(std::fabs(2.0f * sideways) + (loose ? speed / 100.0f : std::fabs(2.0f * forward)),
                                       0.0f, sound.ceiling);
            source->volume = MoveBy(source->volume, target, Clamp01(30.0f * dt));
        } else {
            // A slipping wheel on a car that hardly moves fades as well, though the loop keeps
            // running so it can swell once the car gains speed.
            source->volume = std::max(source->volume - kSkidFade * dt, 0.0f);
        }
        if (!source->isPlaying() && !audioPaused && source->clip) {
            source->Play();
            // Starts the loop at a random sample, so wheels sharing a clip do not sound in step. A
            // 2 s clip at 44100 Hz has 88200 samples, and sample 22050 becomes 0.5 s. An empty
            // clip skips this, since there is no range to draw from.
            const auto samples = static_cast<int32_t>(source->clip->length * static_cast<float>(source->clip->frequency));
            if (samples > 0) {
                source->SetTime(static_cast<float>(engine::Random::Range(0, samples)) /
                                static_cast<float>(source->clip->frequency));
            }
        }
    }
}

// ---- Per-frame sounds -----------------------------------------------------------------------------------

void CarController::UpdateWindBrakeAndHitSounds() {
    UpdateTransmissionWhine();
    if (engine::AudioSource* wind = Live(windSource)) {
        // Grows in a straight line with speed: 175 gives half the maximum volume, 350 and above
        // gives all of it.
        wind->volume = Clamp01(speed / 350.0f) * maxWindSoundVolume;
    }
    if (engine::AudioSource* squeal = Live(brakeSource)) {
        float volume = 0.0f;
        if (!reverseGear && FrontLeftWheelCollider && FrontRightWheelCollider) {
            const float torque = FrontLeftWheelCollider->brakeTorque + FrontRightWheelCollider->brakeTorque;
            // The two front torques are measured against twice the full brake torque: 1500 + 1500
            // with brake at 3000 gives 0.5. The left wheel's revs fade the squeal out below 50
            // rpm, and a wheel turning backwards gives 0.
            volume = maxBrakeSoundVolume * Clamp01(brake > 0.0f ? torque / (2.0f * brake) : 0.0f) *
                     Clamp01(FrontLeftWheelCollider->rpm() / 50.0f);
        }
        squeal->volume = volume;
    }
    UpdateWheelHitSounds();
}

void CarController::UpdateWheelHitSounds() {
    if (NotPlayer || !wheelHitForceSound || wheelHitSources.empty()) {
        return;
    }
    const auto& force = wheelHitForceSound->forceSettings;
    const auto& bySpeed = wheelHitForceSound->speedSettings;
    const std::size_t count = std::min(wheelHitSources.size(), allWheels.size());
    for (std::size_t i = 0; i < count; ++i) {
        engine::AudioSource* source = Live(wheelHitSources[i]);
        const CCWheelCollider* wheel = allWheels[i].Get();
        if (source == nullptr || wheel == nullptr) {
            continue;
        }
        engine::WheelHit hit;
        if (!wheel->wheel || !wheel->wheel->GetGroundHit(hit)) {
            // Off the ground the loop is only muted, not stopped, so the next contact needs no
            // restart.
            source->volume = 0.0f;
            source->pitch = 1.0f;
            continue;
        }
        const float f = std::fabs(hit.force);
        // Both factors must be above 0 to be heard, so a standing car is silent whatever the load.
        // A force of 3000 in the range 1000 to 5000 and a speed of 30 out of 60 give 0.5 * 0.5 of
        // the maximum volume.
        source->volume = force.maxVolume * RangeFactor(f, force.minVolumeForce, force.maxVolumeForce) *
                         RangeFactor(speed, 0.0f, bySpeed.maxVolumeSpeed);
        // The sum of two pitches, each falling from its maximum to its minimum as force or speed
        // rises. Halfway through both, 0.8 to 0.4 gives 0.6 and 0.6 to 0.2 gives 0.4, together
        // 1.0. The two settings therefore have to be tuned as a pair.
        source->pitch = force.maxPitch +
                        engine::Mathf::InverseLerp(force.minPitchForce, force.maxPitchForce, f) *
                            (force.minPitch - force.maxPitch) +
                        bySpeed.maxPitch +
                        engine::Mathf::InverseLerp(bySpeed.minPitchSpeed, bySpeed.maxPitchSpeed, speed) *
                            (bySpeed.minPitch - bySpeed.maxPitch);
    }
}

// Unlike SetEngineClips, this accepts a null clip, which turns the whine off.
void CarController::SetTransmissionWhineClip(engine::AudioClipPtr clip) {
    transmissionWhineClip = std::move(clip);
    engine::AudioSource* source = Live(transmissionWhineSource);
    if (source == nullptr) {
        return;
    }
    source->Stop();
    source->clip = transmissionWhineClip;
    // Starting from silence at the lowest pitch lets UpdateTransmissionWhine fade the new clip in.
    source->volume = 0.0f;
    source->pitch = minTransmissionWhinePitch;
    if (transmissionWhineClip && !audioPaused && source->isActiveAndEnabled()) {
        source->Play();
    }
}

void CarController::UpdateTransmissionWhine() {
    if (audioPaused) {
        return;
    }
    engine::AudioSource* source = Live(transmissionWhineSource);
    if (source == nullptr) {
        return;
    }
    if (!transmissionWhineClip || IsWrecked()) {
        // Muted at once but left running, so the whine can fade back in without a restart.
        source->volume = 0.0f;
        return;
    }
    const float dt = engine::Time::deltaTime();
    // The sign is dropped so that a gearbox turning backwards whines too.
    const float rpm = std::fabs(gearboxRpm);
    const float pitch = Clamp(rpm / std::max(transmissionWhineReferenceRpm, 100.0f), minTransmissionWhinePitch,
                              maxTransmissionWhinePitch);
    // The exponential makes the smoothing independent of the frame rate: a response of 8 closes
    // about 15% of the gap in 0.02 s, whether in one frame or two of 0.01 s.
    source->pitch = MoveBy(source->pitch, pitch, 1.0f - std::exp(-std::max(transmissionWhinePitchResponse, 0.1f) * dt));
    const float throttle = reverseGear && automaticGear ? brakeInput : gasInput;
    const float load = Clamp01(throttle * fuelInput);
    const float audible = transmissionWhineMinimumAudibleRpm;
    // Held at least 1 rpm above the audible threshold, so the division below has a positive
    // divisor.
    const float full = std::max(transmissionWhineFullVolumeRpm, audible + 1.0f);
    const float level = engine::Mathf::SmoothStep(0.0f, 1.0f, (rpm - audible) / (full - audible));
    const float coast = Clamp01(transmissionWhineCoastVolumeRatio);
    // The coast ratio is the share of volume left without load. With a ratio of 0.3, half load
    // gives 0.3 + 0.7 * 0.5 = 0.65 of the level reached by the revs.
    float target = Clamp01(maxTransmissionWhineVolume) * level * (coast + (1.0f - coast) * load);
    if (changingGear) {
        // Drops the whine by about a third during a gear change; the smoothing below softens both
        // edges.
        target *= 0.65f;
    }
    source->volume = MoveBy(source->volume, target, 1.0f - std::exp(-std::max(transmissionWhineVolumeResponse, 0.1f) * dt));
}

// ---- Pause, resume and replay settings ----------------------------------------------------------------

void CarController::PauseAudio() {
    for (const ContactEffect* effect : {&bodyContactEffect, &wheelContactEffect}) {
        if (engine::AudioSource* source = Live(effect->audio)) {
            source->Pause();
        }
    }
    for (const SourceRef* ref : {&engineOnSource, &engineOffSource, &transmissionWhineSource, &windSource, &brakeSource,
                                 &skidSourceRearLeft, &skidSourceRearRight, &skidSourceFrontLeft, &skidSourceFrontRight,
                                 &turbineSource, &turbineBlowOffSource, &turbineAntilagSource}) {
        if (engine::AudioSource* source = Live(*ref)) {
            source->Pause();
        }
    }
    for (const SourceRef& ref : wheelHitSources) {
        if (engine::AudioSource* source = Live(ref)) {
            source->Pause();
        }
    }
    // The flag keeps the update methods from undoing the pause: without it, UpdateEngineSound
    // would see loops that are not playing and start them.
    audioPaused = true;
}

// The loops restart even when they were never paused: a car made while sound was off has silent
// sources that only a resume starts.
void CarController::ResumeAudio() {
    audioPaused = false;
    for (const ContactEffect* effect : {&bodyContactEffect, &wheelContactEffect}) {
        if (engine::AudioSource* source = Live(effect->audio)) {
            source->UnPause();
        }
    }
    for (const SourceRef* ref : {&engineOnSource, &engineOffSource, &transmissionWhineSource, &windSource, &brakeSource}) {
        engine::AudioSource* source = Live(*ref);
        if (source == nullptr) {
            continue;
        }
        // A paused loop continues where it was held; one that is merely stopped needs a fresh
        // start.
        if (source->isPaused()) {
            source->UnPause();
        } else if (!source->isPlaying() && source->isActiveAndEnabled()) {
            source->Play();
        }
    }
    // These are only released, never started: a skid loop that was silent before the pause must
    // wait for UpdateSkidSounds to see slip.
    for (const SourceRef* ref : {&skidSourceRearLeft, &skidSourceRearRight, &skidSourceFrontLeft, &skidSourceFrontRight,
                                 &turbineSource, &turbineBlowOffSource, &turbineAntilagSource}) {
        if (engine::AudioSource* source = Live(*ref)) {
            source->UnPause();
        }
    }
    for (const SourceRef& ref : wheelHitSources) {
        if (engine::AudioSource* source = Live(ref)) {
            source->UnPause();
        }
    }
}

void CarController::SetEngineDopplerLevel(float level) {
    // A level of 7 becomes 5 and a negative one 0. The wind, brake and skid sources keep their own
    // levels.
    const float clamped = Clamp(level, 0.0f, 5.0f);
    for (const SourceRef* ref : {&engineOnSource, &engineOffSource, &transmissionWhineSource}) {
        if (engine::AudioSource* source = Live(*ref)) {
            source->dopplerLevel = clamped;
        }
    }
}

void CarController::SetAudioVelocityUpdateMode(engine::AudioVelocityUpdateMode mode) {
    // Goes through the hierarchy instead of the car's fields, so it also reaches sources that
    // CreateAudioSources did not make. Sources added later do not get the mode.
    for (engine::AudioSource* source : GetComponentsInChildren<engine::AudioSource>(true)) {
        source->velocityUpdateMode = mode;
    }
}

// ---- Wheel-hit sources --------------------------------------------------------------------------------

void CarController::SetupWheelHitSounds(std::shared_ptr<WheelHitForceSound> record) {
    // The record is stored before the sources are rebuilt. A null record is accepted and makes
    // UpdateWheelHitSounds do nothing.
    wheelHitForceSound = std::move(record);
    SetupWheelHitSounds();
}

void CarController::SetupWheelHitSounds() {
    // Clearing first means a repeated call replaces the sources instead of stacking a second set.
    // It comes before the AI test, so a car that has become AI-driven also loses the ones it had.
    RemoveWheelHitSounds();
    if (AIController || allWheels.empty()) {
        return;
    }
    for (std::size_t i = 0; i < allWheels.size(); ++i) {
        CCWheelCollider* wheel = allWheels[i].Get();
        if (wheel == nullptr) {
            continue;
        }
        CCCreateAudioSource::Options options;
        options.minDistance = 1.0f;
        options.maxDistance = 20.0f;
        // The loop runs silently from the start, and UpdateWheelHitSounds raises its volume on
        // contact.
        options.volume = 0.0f;
        options.clip = wheelHitForceClip;
        options.loop = true;
        options.playNow = true;
        engine::AudioSource& source = CCCreateAudioSource::NewAudioSource(
            wheel->transform(), "AudioSourceWheelHitForce_" + std::to_string(i), options);
        wheelHitSources.emplace_back(source);
        DataRouter::Publish(DataType::Sound_Effect_Register, SourceRef(source));
    }
}

void CarController::RemoveWheelHitSounds() {
    for (const SourceRef& ref : wheelHitSources) {
        if (engine::AudioSource* source = Live(ref)) {
            // Announced before the object is destroyed, so receivers are still handed a live
            // source.
            DataRouter::Publish(DataType::Sound_Effect_Unregister, ref);
            engine::Destroy(source->gameObject());
        }
    }
    // Also drops references whose source had already gone and which the loop skipped.
    wheelHitSources.clear();
}

}  // namespace zephrin
