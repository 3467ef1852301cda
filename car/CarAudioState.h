/*
 * Carries the sound data of one car as plain fields with defaults and no logic of its own.
 * CarControllerData inherits it, so CarController's methods reach the fields by bare name, and a
 * field name repeated in a sibling state struct would make that access ambiguous. Clips and limits
 * sit beside running state such as the backfire counters and gearboxRpm. Copying a CarController
 * copies both kinds, since its copy constructor replaces only the gearbox and the turbo.
 */
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
}  // namespace engine

namespace zephrin {

// A forward declaration is enough for the shared_ptr below; code that creates or dereferences the
// record needs the full type.
class WheelHitForceSound;

/// The car's sound sources, clips and mixing settings.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarAudioState {
    // ==== Audio =================================================================================
    engine::Ref<engine::AudioSource> engineStartSource;
    engine::AudioClipPtr engineStartClip;
    engine::Ref<engine::AudioSource> engineOnSource;
    engine::AudioClipPtr engineClipOn;
    engine::Ref<engine::AudioSource> engineOffSource;
    engine::AudioClipPtr engineClipOff;
    std::vector<engine::AudioClipPtr> gearShiftingClips;
    engine::Ref<engine::AudioSource> transmissionWhineSource;
    engine::AudioClipPtr transmissionWhineClip;
    std::vector<engine::AudioClipPtr> crashClips;
    std::vector<engine::AudioClipPtr> popcornClips;
    float popcornBasePitch = 1.0f;
    float popcornMinPitch = 2.0f;
    float popcornMaxPitch = 5.0f;
    // Counted in frames, not seconds, so its length follows the frame rate: 3 frames last 50 ms at
    // 60 fps and 100 ms at 30 fps.
    int32_t backfireGasReleaseFrames = 3;
    int32_t gasReleasedFrames = 0;
    // Starts at -1, which cannot equal a frame number counted up from 0.
    int32_t gasReleaseCountFrame = -1;
    int32_t backfireCheckFrame = -1;
    int32_t shiftBackfireCount = 0;
    int32_t shiftBackfiresFired = 0;
    float shiftBackfireNextPoint = 1.0f;
    engine::Ref<engine::AudioSource> windSource;
    engine::AudioClipPtr windClip;
    engine::Ref<engine::AudioSource> brakeSource;
    engine::AudioClipPtr brakeClip;
    // Four fixed sources for the four main wheels; WheelCount can be higher, and extra rear wheels
    // have no skid source here.
    engine::Ref<engine::AudioSource> skidSourceRearLeft;
    engine::Ref<engine::AudioSource> skidSourceRearRight;
    engine::Ref<engine::AudioSource> skidSourceFrontLeft;
    engine::Ref<engine::AudioSource> skidSourceFrontRight;
    engine::AudioClipPtr asphaltSkidClip;
    engine::AudioClipPtr grassSkidClip;
    engine::AudioClipPtr sandSkidClip;
    engine::AudioClipPtr snowSkidClip;
    engine::Ref<engine::AudioSource> turbineSource;
    engine::Ref<engine::AudioSource> turbineBlowOffSource;
    engine::Ref<engine::AudioSource> turbineAntilagSource;
    std::vector<engine::Ref<engine::AudioSource>> wheelHitSources;
    engine::AudioClipPtr wheelHitForceClip;
    bool audioPaused = false;
    std::vector<engine::Ref<engine::AudioSource>> otherAudioSources;
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 1.75f;
    float minEngineSoundVolume = 0.05f;
    float maxEngineSoundVolume = 0.85f;
    // Separate from the range above despite equal defaults, so retuning one leaves the other
    // unchanged.
    float OFFminEngineSoundPitch = 0.75f;
    float OFFmaxEngineSoundPitch = 1.75f;
    float OFFminEngineSoundVolume = 0.05f;
    float OFFmaxEngineSoundVolume = 0.85f;
    float maxTransmissionWhineVolume = 0.35f;
    float transmissionWhineReferenceRpm = 4000.0f;
    float minTransmissionWhinePitch = 0.5f;
    float maxTransmissionWhinePitch = 2.2f;
    float transmissionWhineMinimumAudibleRpm = 250.0f;
    float transmissionWhineFullVolumeRpm = 2500.0f;
    float transmissionWhineCoastVolumeRatio = 0.55f;
    float transmissionWhinePitchResponse = 14.0f;
    float transmissionWhineVolumeResponse = 8.0f;
    /// |driven wheel rpm * overall ratio| of the current gear.
    float gearboxRpm = 0.0f;
    float maxGearShiftingSoundVolume = 0.3f;
    float maxSkidAsphaltSoundVolume = 1.0f;
    float maxSkidGrassSoundVolume = 1.0f;
    float maxSkidSandSoundVolume = 1.0f;
    float maxSkidSnowSoundVolume = 1.0f;
    float maxCrashSoundVolume = 1.0f;
    /// Wind volume at 350 km/h.
    float maxWindSoundVolume = 1.0f;
    float maxBrakeSoundVolume = 0.2f;
    // Null until a record is assigned. A copied car points at the same record, so a change made
    // through one car shows in the other.
    std::shared_ptr<WheelHitForceSound> wheelHitForceSound;
};

}  // namespace zephrin
