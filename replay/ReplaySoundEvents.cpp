// The playing side of ReplaySoundEvents: a recorded event array played again in step with the replay.
#include "replay/ReplaySoundEvents.h"

#include "core/messages/DataRouter.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace zephrin {

namespace {

using engine::ParticleSystemStopBehavior;

// With playOnAwake off the source stays silent until PlaySound has given it a clip, volume and
// pitch.
engine::AudioSource& CreateSoundSource() {
    engine::GameObject& object = engine::GameObject::Create("Replay collision sound");
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.spatialBlend = 1.0f;
    source.dopplerLevel = 1.0f;
    source.minDistance = 5.0f;
    source.maxDistance = 200.0f;
    source.priority = 1;
    return source;
}

// A paused source is not idle: its sound goes on after SetPlaying(true), so it must not be handed
// to another event.
bool IsIdle(const engine::AudioSource& source) {
    return !source.isPlaying() && !source.isPaused();
}

}  // namespace

// The events must be in time order, since AdvanceTo walks them with a cursor and Seek does a
// binary search. The count raised here is lowered again in Dispose.
ReplaySoundEvents::ReplaySoundEvents(std::vector<Event> events) : events_(std::move(events)) {
    CountPlayer(1);
}

ReplaySoundEvents::~ReplaySoundEvents() {
    Dispose();
}

// Plays the events reached since the last call, then moves the streams. A step back in time
// becomes a Seek, which silences everything and starts nothing in that call.
void ReplaySoundEvents::AdvanceTo(float time, bool soundOn) {
    if (disposed_) {
        return;
    }
    // Remembered, a NaN would never compare earlier again and the player could not go back.
    if (!std::isfinite(time)) {
        engine::Log::Error("ReplaySoundEvents.AdvanceTo: time " + std::to_string(time) + " ignored");
        return;
    }
    if (time < lastTime_) {
        Seek(time);
        return;
    }
    // Must come first: ReuseOneShotPlayer and MoveStreams use a copy's object and particles
    // without testing them.
    PruneDestroyed();
    while (next_ < events_.size() && time >= events_[next_].time) {
        const Event& event = events_[next_];
        // An event is passed even if it cannot play, for instance because all sources are busy; it
        // is not tried again later.
        ++next_;
        PlayEvent(event, time, soundOn);
    }
    // Runs after the new events, so a stream started in this call is moved on to where it is at
    // `time`.
    MoveStreams(time);
    lastTime_ = time;
}

// Stops everything and sets the cursor behind the events at or before `time`. With events at 1, 2
// and 3 s, a seek to 2 leaves only the one at 3 s to come. A stream begun before `time` shows
// again only with its next event.
void ReplaySoundEvents::Seek(float time) {
    if (!std::isfinite(time)) {
        engine::Log::Error("ReplaySoundEvents.Seek: time " + std::to_string(time) + " ignored");
        return;
    }
    StopAll();
    lastTime_ = time;
    auto first = std::upper_bound(events_.begin(), events_.end(), time,
                                  [](float t, const Event& event) { return t < event.time; });
    next_ = static_cast<std::size_t>(first - events_.begin());
}

void ReplaySoundEvents::PlayEvent(const Event& event, float time, bool soundOn) {
    // A stream sounds through the audio source on its own particle copy, so the event's clip is
    // not played for it.
    if (event.particleStreamId != 0) {
        PlayStream(event, time, soundOn);
        return;
    }
    // How late this call is for the event; effect and sound both start that far in. An event at
    // 2.00 s reached at 2.03 s starts 0.03 s in.
    const float elapsed = time - event.time;
    if (event.particleTemplate) {
        PlayParticles(event, elapsed);
    }
    if (soundOn && event.clip) {
        PlaySound(event, elapsed);
    }
}

void ReplaySoundEvents::PlayParticles(const Event& event, float elapsed) {
    engine::GameObject& templateObject = *event.particleTemplate;
    ParticlePlayer* player = ReuseOneShotPlayer(templateObject);
    if (player == nullptr) {
        player = CreatePlayer(templateObject);
    }
    // No finished copy was free and no new one could be made, so the effect is dropped.
    if (player == nullptr) {
        return;
    }
    engine::ParticleSystem& particles = *player->particles;
    // Clears what the last use left behind, so the seed set below starts from an empty system.
    particles.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    player->streamId = 0;
    player->object->transform().SetPositionAndRotation(event.position, event.rotation);
    // The recorded seed repeats the recorded look; an automatic one would differ from play to
    // play.
    particles.useAutoRandomSeed = false;
    particles.randomSeed = event.seed;
    // The copy may have served a stream before, which sets looping to true.
    particles.looping = false;
    particles.emissionEnabled = true;
    // Simulate brings the effect to the elapsed point and Play carries on from there.
    particles.Simulate(elapsed, true, true);
    particles.Play(true);
}

// Starts, renews or ends the stream with the event's id. Renewing keeps the running system and its
// seed and sets only the motion, end time and sound anew.
void ReplaySoundEvents::PlayStream(const Event& event, float time, bool soundOn) {
    ParticlePlayer* player = FindStream(event.particleStreamId);
    if (event.emissionDuration <= 0.0f) {
        if (player != nullptr) {
            StopStream(*player);
        }
        return;
    }
    // Already over, as after a long step: MoveStreams would stop it again at once. An event at 4 s
    // lasting 0.5 s starts nothing from 4.5 s on.
    if (time >= event.time + event.emissionDuration || !event.particleTemplate) {
        return;
    }
    if (player == nullptr) {
        engine::GameObject& templateObject = *event.particleTemplate;
        player = ReuseIdleStreamPlayer(templateObject);
        if (player == nullptr) {
            player = CreatePlayer(templateObject);
        }
        if (player == nullptr) {
            return;
        }
        RegisterAudio(*player);
        engine::ParticleSystem& particles = *player->particles;
        particles.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        particles.useAutoRandomSeed = false;
        particles.randomSeed = event.seed;
        // Looping keeps the sparks coming however often the stream is renewed; StopStream ends
        // them.
        particles.looping = true;
        particles.useUnscaledTime = false;
        player->streamId = event.particleStreamId;
    }
    player->startPosition = event.position;
    player->startTime = event.time;
    player->velocity = event.particleVelocity;
    player->endTime = event.time + event.emissionDuration;
    player->object->transform().SetPositionAndRotation(event.position, event.rotation);
    // Tested so that a renewal does not start a running system again; the audio below is treated
    // alike.
    if (!player->particles->isEmitting()) {
        player->particles->Play(true);
    }
    if (engine::AudioSource* audio = player->audio.Get()) {
        audio->volume = event.volume;
        audio->pitch = event.pitch;
        if (!soundOn) {
            audio->Pause();
        } else if (audio->isActiveAndEnabled() && !audio->isPlaying()) {
            audio->Play();
        }
    }
}

void ReplaySoundEvents::PlaySound(const Event& event, float elapsed) {
    // The clip runs `pitch` times as fast as the replay: 0.2 s late at pitch 1.5 is 0.3 s into the
    // clip, and a clip of 0.25 s would be over by then.
    const float startTime = event.pitch * elapsed;
    if (event.clip->length <= startTime) {
        return;  // already over at this point of the replay
    }
    engine::AudioSource* source = TakeSoundSource();
    if (source == nullptr) {
        return;
    }
    source->transform().SetPosition(event.position);
    source->clip = event.clip;
    source->volume = event.volume;
    source->pitch = event.pitch;
    source->Play();
    source->SetTime(startTime);
}

// Each position is computed from the stream's last event instead of being added up, so the step
// size does not matter. At velocity 10 and 0.2 s after the event, the copy is 2 units from its
// start.
void ReplaySoundEvents::MoveStreams(float time) {
    for (ParticlePlayer& player : particlePlayers_) {
        if (player.streamId == 0) {
            continue;
        }
        if (time >= player.endTime) {
            StopStream(player);
        } else {
            player.object->transform().SetPosition(player.startPosition +
                                                   player.velocity * (time - player.startTime));
        }
    }
}

// Ends only the emission: particles already out live on, and the copy is not reused until they are
// gone.
void ReplaySoundEvents::StopStream(ParticlePlayer& player) {
    if (engine::ParticleSystem* particles = player.particles.Get()) {
        particles->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    }
    if (engine::AudioSource* audio = player.audio.Get()) {
        audio->Stop();
    }
    player.streamId = 0;
}

// Must not be asked for id 0, which would match a copy without a stream; PlayEvent sends only
// other ids this way.
ReplaySoundEvents::ParticlePlayer* ReplaySoundEvents::FindStream(int32_t streamId) {
    for (ParticlePlayer& player : particlePlayers_) {
        if (player.streamId == streamId) {
            return &player;
        }
    }
    return nullptr;
}

// A copy is free when it has no stream, was made from this very template and shows no more
// particles.
ReplaySoundEvents::ParticlePlayer* ReplaySoundEvents::ReuseOneShotPlayer(
    const engine::GameObject& templateObject) {
    for (ParticlePlayer& player : particlePlayers_) {
        if (player.streamId == 0 && player.templateObject.Get() == &templateObject &&
            !player.particles->IsAlive(true)) {
            return &player;
        }
    }
    return nullptr;
}

ReplaySoundEvents::ParticlePlayer* ReplaySoundEvents::ReuseIdleStreamPlayer(
    const engine::GameObject& templateObject) {
    // Idle: no stream, and no one-shot still showing its particles.
    return ReuseOneShotPlayer(templateObject);
}

// The pointer returned leads into particlePlayers_ and may dangle once the vector grows or is
// pruned, so it is used only within one event. Null when the limit is reached or the template has
// no particle system.
ReplaySoundEvents::ParticlePlayer* ReplaySoundEvents::CreatePlayer(engine::GameObject& templateObject) {
    if (particlePlayers_.size() >= kMaxParticlePlayers) {
        return nullptr;
    }
    engine::GameObject& copy = engine::Instantiate(templateObject);
    auto* particles = copy.GetComponentInChildren<engine::ParticleSystem>(true);
    if (particles == nullptr) {
        engine::Log::Error("ReplaySoundEvents: effect " + templateObject.name() +
                           " has no particle system to replay");
        engine::Destroy(copy);
        return nullptr;
    }
    // The replay decides when each copy ends: a stop action must not hide or destroy it meanwhile.
    for (engine::ParticleSystem* system : copy.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        system->stopAction = engine::ParticleSystemStopAction::None;
        system->useUnscaledTime = false;
    }
    ParticlePlayer player;
    player.templateObject = engine::Ref<engine::GameObject>(templateObject);
    player.object = engine::Ref<engine::GameObject>(copy);
    player.particles = engine::Ref<engine::ParticleSystem>(particles);
    // Empty when the template has no audio source, so each later use tests it.
    player.audio = engine::Ref<engine::AudioSource>(copy.GetComponentInChildren<engine::AudioSource>(true));
    if (engine::AudioSource* audio = player.audio.Get()) {
        audio->Stop();  // a copy's own play-on-awake sound is not part of the replay
    }
    particlePlayers_.push_back(std::move(player));
    return &particlePlayers_.back();
}

// Called only for streams, as a one-shot's sound comes from a separate source. The flag keeps a
// reused copy from being registered twice and tells Dispose what to unregister.
void ReplaySoundEvents::RegisterAudio(ParticlePlayer& player) {
    if (player.audioRegistered || !player.audio) {
        return;
    }
    DataRouter::Publish(DataType::Sound_Effect_Register, player.audio);
    player.audioRegistered = true;
}

// Prefers an idle source and otherwise adds one up to the limit. With all of them busy it returns
// null, and PlaySound drops the sound.
engine::AudioSource* ReplaySoundEvents::TakeSoundSource() {
    for (const engine::Ref<engine::AudioSource>& source : soundSources_) {
        if (engine::AudioSource* live = source.Get(); live != nullptr && IsIdle(*live)) {
            return live;
        }
    }
    if (soundSources_.size() >= kMaxSoundSources) {
        return nullptr;
    }
    engine::AudioSource& source = CreateSoundSource();
    soundSources_.emplace_back(source);
    DataRouter::Publish(DataType::Sound_Effect_Register, soundSources_.back());
    return &source;
}

// Copies and sources are scene objects that can be destroyed from outside. Dropping their entries
// also makes room under the two limits.
void ReplaySoundEvents::PruneDestroyed() {
    std::erase_if(particlePlayers_,
                  [](const ParticlePlayer& player) { return !player.object || !player.particles; });
    std::erase_if(soundSources_, [](const engine::Ref<engine::AudioSource>& source) { return !source; });
}

// Unlike StopStream this clears the particles at once, as they belong to a moment the replay has
// left. Handles are tested because Seek and Dispose come here without pruning.
void ReplaySoundEvents::StopAll() {
    for (ParticlePlayer& player : particlePlayers_) {
        if (engine::ParticleSystem* particles = player.particles.Get()) {
            particles->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        }
        if (engine::AudioSource* audio = player.audio.Get()) {
            audio->Stop();
        }
        player.streamId = 0;
    }
    for (const engine::Ref<engine::AudioSource>& source : soundSources_) {
        if (engine::AudioSource* live = source.Get()) {
            live->Stop();
        }
    }
}

// Acts on the sound only; the particle systems are left as they are.
void ReplaySoundEvents::SetPlaying(bool playing) {
    for (const ParticlePlayer& player : particlePlayers_) {
        if (engine::AudioSource* audio = player.audio.Get()) {
            // A copy whose stream has ended stays silent when the replay resumes.
            if (playing && player.streamId != 0) {
                audio->UnPause();
            } else {
                audio->Pause();
            }
        }
    }
    for (const engine::Ref<engine::AudioSource>& source : soundSources_) {
        if (engine::AudioSource* live = source.Get()) {
            if (playing) {
                // UnPause and not Play, so a sound that has already finished does not start again.
                live->UnPause();
            } else {
                live->Pause();
            }
        }
    }
}

// Runs once: the flag turns away a second call, such as the destructor's after an explicit one, so
// the player count is lowered a single time. AdvanceTo does nothing from then on.
void ReplaySoundEvents::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    StopAll();
    for (const ParticlePlayer& player : particlePlayers_) {
        if (player.audioRegistered && player.audio) {
            DataRouter::Publish(DataType::Sound_Effect_Unregister, player.audio);
        }
        if (engine::GameObject* object = player.object.Get()) {
            engine::Destroy(*object);
        }
    }
    for (const engine::Ref<engine::AudioSource>& source : soundSources_) {
        if (engine::AudioSource* live = source.Get()) {
            // Published before the destruction, while the handle still leads to a live source.
            DataRouter::Publish(DataType::Sound_Effect_Unregister, source);
            engine::Destroy(live->gameObject());
        }
    }
    particlePlayers_.clear();
    soundSources_.clear();
    CountPlayer(-1);
}

// Pruning shifts the entries, so an index does not name the same copy for good; one past the end
// gives null.
engine::ParticleSystem* ReplaySoundEvents::ParticlePlayerSystem(std::size_t index) const {
    return index < particlePlayers_.size() ? particlePlayers_[index].particles.Get() : nullptr;
}

engine::AudioSource* ReplaySoundEvents::ParticlePlayerAudio(std::size_t index) const {
    return index < particlePlayers_.size() ? particlePlayers_[index].audio.Get() : nullptr;
}

// 0 means a copy without a stream as well as an index past the end.
int32_t ReplaySoundEvents::ParticlePlayerStreamId(std::size_t index) const {
    return index < particlePlayers_.size() ? particlePlayers_[index].streamId : 0;
}

engine::AudioSource* ReplaySoundEvents::SoundSource(std::size_t index) const {
    return index < soundSources_.size() ? soundSources_[index].Get() : nullptr;
}

}  // namespace zephrin
