#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Component.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// How volume falls off with distance between minDistance and maxDistance.
enum class AudioRolloffMode : int32_t { Logarithmic = 0, Linear = 1, Custom = 2 };
/// The distance curves a source can carry.
enum class AudioSourceCurveType : int32_t { CustomRolloff = 0, SpatialBlend = 1, ReverbZoneMix = 2, Spread = 3 };
/// When the doppler velocity of a source or listener is measured.
enum class AudioVelocityUpdateMode : int32_t { Auto = 0, Fixed = 1, Dynamic = 2 };

/// A clip played by the headless backend: a one-shot request as the source recorded it.
struct OneShotRecord {
    AudioClipPtr clip;
    float volumeScale = 1.0f;
};

/// A sound emitter on a scene object. Headless it is a record: its settings, its play state and the
/// one-shots it was asked for. Playback time advances in Update by the unscaled frame time times the
/// pitch; a clip that is not looped stops at its end; the listener's pause holds it.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    /// 0..1.
    float volume = 1.0f;
    /// Playback speed factor; -3..3.
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    /// Starts playing whenever the source becomes enabled.
    bool playOnAwake = true;
    /// 0 = 2D, 1 = fully 3D.
    float spatialBlend = 0.0f;
    /// 0 (most important) .. 256.
    int32_t priority = 128;
    /// Metres within which the volume is full.
    float minDistance = 1.0f;
    /// Metres beyond which the volume no longer falls.
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    /// 0..5.
    float dopplerLevel = 1.0f;
    /// Spread angle of a 3D source, degrees 0..360.
    float spread = 0.0f;
    /// -1 (left) .. 1 (right).
    float panStereo = 0.0f;
    /// 0..1.1.
    float reverbZoneMix = 1.0f;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    AudioVelocityUpdateMode velocityUpdateMode = AudioVelocityUpdateMode::Auto;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    AudioSource() = default;
    /// Copies the settings and curves; the copy starts stopped, with no one-shots recorded.
    AudioSource(const AudioSource& original) = default;

    /// Plays the clip from its start (again, when already playing). A disabled source does not play
    /// (logged); without a clip nothing plays.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Records the clip as played once over whatever plays; the play state does not change.
    void PlayOneShot(AudioClipPtr oneShotClip, float volumeScale = 1.0f);

    bool isPlaying() const { return state_.playing && !state_.paused; }
    bool isPaused() const { return state_.paused; }
    /// Playback position, seconds.
    float time() const { return state_.time; }
    /// Clamped to the clip's length.
    void SetTime(float seconds);
    /// Calls of Play since creation, including those that found no clip.
    int32_t playCount() const { return state_.playCount; }
    const std::vector<OneShotRecord>& oneShots() const { return state_.oneShots; }
    void ClearOneShots() { state_.oneShots.clear(); }

    void SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve);
    const AnimationCurve& GetCustomCurve(AudioSourceCurveType type) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// Run-time state, never copied: a copy of a playing source starts fresh.
    struct PlayState {
        bool playing = false;
        bool paused = false;
        float time = 0.0f;
        int32_t playCount = 0;
        std::vector<OneShotRecord> oneShots;

        PlayState() = default;
        PlayState(const PlayState&) {}
        PlayState& operator=(const PlayState&) = delete;
    };

    PlayState state_;
    std::array<AnimationCurve, 4> curves_;
};

}  // namespace engine
