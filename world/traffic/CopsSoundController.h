#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Component;
}  // namespace engine

namespace zephrin {

/// The police voice-over and sirens: one sound when a police car arrives, one when it leaves, one
/// when it brakes hard behind the player and one when it cuts the player off. Each kind has its own
/// cool-down; events that arrive while it cools down are dropped, not queued.
class CopsSoundController {
public:
    enum class Sound : std::size_t { Spawn, Despawn, Brake, CutOff };
    static constexpr std::size_t kSoundCount = 4;

    /// Creates the four sound objects, registers them as effect sources and subscribes the police and
    /// sound-setting messages for the object's whole life.
    CopsSoundController(const CopSounds& sounds, engine::Ref<engine::Component> host, bool soundOn);
    ~CopsSoundController();
    CopsSoundController(const CopsSoundController&) = delete;
    CopsSoundController& operator=(const CopsSoundController&) = delete;

    void PlaySpawn() { Play(Sound::Spawn); }
    void PlayDespawn() { Play(Sound::Despawn); }
    void PlayBrake() { Play(Sound::Brake); }
    void PlayCutOff() { Play(Sound::CutOff); }

    /// Frame-stepped: makes sure the audio data of every police clip is in memory before the race.
    engine::Task PreloadAudio();
    /// Ends the four cool-downs; a sound already playing goes on.
    void StopAll();

    /// The distinct clips of the four lists, missing entries left out, in list order.
    std::vector<engine::AudioClipPtr> DistinctClips() const;
    engine::AudioSource* Source(Sound sound) const;
    bool IsCoolingDown(Sound sound) const;
    bool soundOn() const { return soundOn_; }

private:
    struct Channel {
        engine::Ref<engine::AudioSource> source;
        std::vector<engine::AudioClipPtr> clips;
        float waitSec = 0.0f;
        engine::TaskHandle coolDown;
    };

    static engine::Ref<engine::AudioSource> CreateSource(const std::string& name);
    engine::AudioClipPtr ClipNamed(const std::string& name);
    void Play(Sound sound);
    engine::Task CoolDownRoutine(Sound sound, float waitSec);
    void OnSoundSetting();
    Channel& At(Sound sound) { return channels_[static_cast<std::size_t>(sound)]; }
    const Channel& At(Sound sound) const { return channels_[static_cast<std::size_t>(sound)]; }

    engine::Ref<engine::Component> host_;
    bool soundOn_ = true;
    std::array<Channel, kSoundCount> channels_;
    /// One clip object per name, so that a clip named in two lists is loaded once.
    std::vector<engine::AudioClipPtr> clipCache_;
};

}  // namespace zephrin
