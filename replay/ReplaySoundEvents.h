#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "replay/ReplayEffectEvent.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace zephrin {

/// The effects of a race for its replay. The static side is where the sparks and one-shot sounds
/// report what they play, so that a recorder can store each report; an instance plays a recorded
/// event array back: particles with their recorded seed, continuous spark streams and positioned
/// one-shot sounds. While an instance exists nothing is recorded, so replayed effects are never
/// recorded again.
class ReplaySoundEvents {
public:
    using Event = ReplayEffectEvent;

    /// The listeners of reported effects. Subscribing and unsubscribing are safe from any thread and
    /// never block: the list is an immutable copy swapped in by compare-and-swap.
    struct Recorded {
        using Callback = std::function<void(const Event&)>;
        /// Names one subscription; 0 is never handed out.
        using Token = uint64_t;

        Recorded() = delete;
        static Token Subscribe(Callback callback);
        /// An unknown token (or 0) is ignored.
        static void Unsubscribe(Token token);
        static bool HasSubscribers();
    };

    /// True while recording is switched off by hand or any player exists.
    static bool SuppressRecording();
    /// Switches recording off or on by hand; a living player keeps it off either way.
    static void SetSuppressRecording(bool suppress);
    /// True while a player exists, that is while a replay plays recorded effects back: live contact
    /// effects and damage stay off meanwhile.
    static bool IsPlayingBack();

    /// A one-shot particle effect at the system's pose, with its random seed.
    static void RecordParticles(engine::GameObject& templateObject, const engine::ParticleSystem& particles);
    /// One report of a continuous spark stream (the stream is the particle system): it emits for
    /// `emissionDuration` s from now, moving with `particleVelocity` (m/s); a duration of 0 ends it.
    /// The audio source, when given, lends its clip, volume and pitch.
    static void RecordCollisionEffect(engine::GameObject& templateObject,
                                      const engine::ParticleSystem& particles,
                                      engine::Vector3 particleVelocity, float emissionDuration,
                                      const engine::AudioSource* audioSource);
    /// A sound-only event.
    static void RecordSound(engine::Vector3 position, engine::AudioClipPtr clip, float volume, float pitch);

    /// Most particle players (one-shots and streams together) and one-shot sound sources alive at once.
    static constexpr std::size_t kMaxParticlePlayers = 32;
    static constexpr std::size_t kMaxSoundSources = 16;

    /// Plays `events` (sorted by time); recording stays off until the last player is disposed.
    explicit ReplaySoundEvents(std::vector<Event> events);
    ReplaySoundEvents(const ReplaySoundEvents&) = delete;
    ReplaySoundEvents& operator=(const ReplaySoundEvents&) = delete;
    /// Disposes when not disposed yet.
    ~ReplaySoundEvents();

    /// Plays every event due by `time` (s); going back in time seeks instead.
    void AdvanceTo(float time, bool soundOn);
    /// Stops everything; the next AdvanceTo plays the events after `time`.
    void Seek(float time);
    /// Pauses or resumes the players' and one-shot sources' audio.
    void SetPlaying(bool playing);
    void StopAll();
    /// Stops, unregisters and destroys every player and source; effects are recorded again once no
    /// other player lives.
    void Dispose();

    // For tests and diagnostics.
    std::size_t NextIndex() const { return next_; }
    std::size_t ParticlePlayerCount() const { return particlePlayers_.size(); }
    std::size_t SoundSourceCount() const { return soundSources_.size(); }
    /// The particle system of player `index` (creation order), or nullptr.
    engine::ParticleSystem* ParticlePlayerSystem(std::size_t index) const;
    engine::AudioSource* ParticlePlayerAudio(std::size_t index) const;
    /// The stream id of player `index`; 0 when it plays no stream.
    int32_t ParticlePlayerStreamId(std::size_t index) const;
    engine::AudioSource* SoundSource(std::size_t index) const;

private:
    struct ParticlePlayer {
        engine::Ref<engine::GameObject> templateObject;
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::ParticleSystem> particles;
        engine::Ref<engine::AudioSource> audio;
        bool audioRegistered = false;
        int32_t streamId = 0;
        float endTime = 0.0f;
        float startTime = 0.0f;
        engine::Vector3 startPosition;
        engine::Vector3 velocity;
    };

    /// Counts players alive, so a replay started before the previous one is disposed stays unrecorded.
    static void CountPlayer(int delta);
    void PlayEvent(const Event& event, float time, bool soundOn);
    void PlayParticles(const Event& event, float elapsed);
    void PlayStream(const Event& event, float time, bool soundOn);
    void PlaySound(const Event& event, float elapsed);
    void MoveStreams(float time);
    ParticlePlayer* FindStream(int32_t streamId);
    ParticlePlayer* ReuseOneShotPlayer(const engine::GameObject& templateObject);
    ParticlePlayer* ReuseIdleStreamPlayer(const engine::GameObject& templateObject);
    ParticlePlayer* CreatePlayer(engine::GameObject& templateObject);
    /// Routes a stream player's audio through the effect mixer group, once.
    static void RegisterAudio(ParticlePlayer& player);
    engine::AudioSource* TakeSoundSource();
    /// Drops players and sources whose objects were destroyed from outside (a scene unload).
    void PruneDestroyed();
    static void StopStream(ParticlePlayer& player);

    std::vector<Event> events_;
    std::size_t next_ = 0;
    float lastTime_ = 0.0f;
    std::vector<ParticlePlayer> particlePlayers_;
    std::vector<engine::Ref<engine::AudioSource>> soundSources_;
    bool disposed_ = false;
};

}  // namespace zephrin
