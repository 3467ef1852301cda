// The static side of ReplaySoundEvents: effect producers report here, recorders listen.
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "replay/ReplaySoundEvents.h"

#include <atomic>
#include <memory>
#include <utility>

namespace zephrin {

namespace {

// The token is what Unsubscribe searches by, because two std::function objects cannot be compared
// with each other.
struct Listener {
    ReplaySoundEvents::Recorded::Token token = 0;
    ReplaySoundEvents::Recorded::Callback callback;
};

using ListenerList = std::vector<Listener>;

// Never changed in place: every change builds a new list and swaps it in, so a report already
// walking the old list is never disturbed by another thread's subscription.
std::atomic<std::shared_ptr<const ListenerList>>& Listeners() {
    // Holds a null pointer until the first subscription, so every reader has to treat null like an
    // empty list.
    static std::atomic<std::shared_ptr<const ListenerList>> listeners;
    return listeners;
}

// Built before main, so it outlives every recorder a static of the race keeps: a process that
// quits in the middle of a race unsubscribes its recorder at exit from a list still there.
[[maybe_unused]] const bool kListenersBuiltFirst = (Listeners(), true);

std::atomic<ReplaySoundEvents::Recorded::Token>& NextToken() {
    // Starts at 1 because 0 means "no subscription": Subscribe returns it for an empty callback
    // and Unsubscribe ignores it.
    static std::atomic<ReplaySoundEvents::Recorded::Token> next{1};
    return next;
}

std::atomic<bool>& Suppressed() {
    static std::atomic<bool> suppressed{false};
    return suppressed;
}

// A count and not a flag: when two players overlap, disposing one must not switch recording on
// under the other.
std::atomic<int>& LivePlayers() {
    static std::atomic<int> players{0};
    return players;
}

// Copies the current list, applies `change` to the copy and tries to swap it in. `change` can run
// several times, each time on a fresh copy, so it must touch nothing but the list it is given.
template <class Change>
void ChangeListeners(Change change) {
    auto& listeners = Listeners();
    std::shared_ptr<const ListenerList> current = listeners.load();
    for (;;) {
        auto next = std::make_shared<ListenerList>(current ? *current : ListenerList{});
        change(*next);
        // A failed exchange loads the list now installed into `current`, so the next round starts
        // from the other thread's change and does not lose it. The weak form may also fail without
        // a rival, which only costs one more copy.
        if (listeners.compare_exchange_weak(current, std::shared_ptr<const ListenerList>(std::move(next)))) {
            return;
        }
    }
}

/// The listeners to tell, or none when recording is off.
std::shared_ptr<const ListenerList> Audience() {
    if (ReplaySoundEvents::SuppressRecording()) {
        return nullptr;
    }
    // The returned pointer keeps this list alive while it is walked. A listener that unsubscribes
    // during the walk can therefore still be called for the event under way.
    std::shared_ptr<const ListenerList> listeners = Listeners().load();
    return listeners && !listeners->empty() ? listeners : nullptr;
}

// Runs the callbacks one after another on the reporting thread, in the order they subscribed, so a
// slow listener holds up the effect that reports.
void Tell(const ListenerList& listeners, const ReplayEffectEvent& event) {
    for (const Listener& listener : listeners) {
        listener.callback(event);
    }
}

// Fills in what one-shot and stream reports share. The event's time is not set here.
ReplayEffectEvent ParticleEvent(engine::GameObject& templateObject, const engine::ParticleSystem& particles) {
    ReplayEffectEvent event;
    event.position = particles.transform().position();
    event.rotation = particles.transform().rotation();
    event.particleTemplate = engine::Ref<engine::GameObject>(templateObject);
    event.seed = particles.randomSeed;
    return event;
}

}  // namespace

ReplaySoundEvents::Recorded::Token ReplaySoundEvents::Recorded::Subscribe(Callback callback) {
    if (!callback) {
        return 0;
    }
    const Token token = NextToken().fetch_add(1);
    // The callback is copied, not moved, since a lost swap runs this lambda again and a moved-from
    // callback would then be stored.
    ChangeListeners([&](ListenerList& list) { list.push_back({token, callback}); });
    return token;
}

void ReplaySoundEvents::Recorded::Unsubscribe(Token token) {
    if (token == 0) {
        return;
    }
    ChangeListeners([token](ListenerList& list) {
        std::erase_if(list, [token](const Listener& listener) { return listener.token == token; });
    });
}

// Takes no account of suppression: it can be true while reports are still being dropped.
bool ReplaySoundEvents::Recorded::HasSubscribers() {
    std::shared_ptr<const ListenerList> listeners = Listeners().load();
    return listeners && !listeners->empty();
}

bool ReplaySoundEvents::SuppressRecording() {
    // Either reason is enough. With one player alive, SetSuppressRecording(false) clears the flag,
    // yet this stays true until the count is back at 0.
    return Suppressed().load() || LivePlayers().load() > 0;
}

void ReplaySoundEvents::SetSuppressRecording(bool suppress) {
    Suppressed().store(suppress);
}

bool ReplaySoundEvents::IsPlayingBack() {
    return LivePlayers().load() > 0;
}

void ReplaySoundEvents::CountPlayer(int delta) {
    // The calls have to balance: a +1 without its -1 would keep recording off for the rest of the
    // process.
    LivePlayers().fetch_add(delta);
}

void ReplaySoundEvents::RecordParticles(engine::GameObject& templateObject,
                                        const engine::ParticleSystem& particles) {
    // Asked first, so that no event is built when nobody would receive it.
    std::shared_ptr<const ListenerList> audience = Audience();
    if (!audience) {
        return;
    }
    Tell(*audience, ParticleEvent(templateObject, particles));
}

void ReplaySoundEvents::RecordCollisionEffect(engine::GameObject& templateObject,
                                              const engine::ParticleSystem& particles,
                                              engine::Vector3 particleVelocity, float emissionDuration,
                                              const engine::AudioSource* audioSource) {
    std::shared_ptr<const ListenerList> audience = Audience();
    if (!audience) {
        return;
    }
    ReplayEffectEvent event = ParticleEvent(templateObject, particles);
    // The instance id ties the reports of one particle system together, so a later report, such as
    // the one with duration 0, reaches the same stream.
    event.particleStreamId = particles.GetInstanceID();
    event.particleVelocity = particleVelocity;
    event.emissionDuration = emissionDuration;
    if (audioSource != nullptr) {
        event.clip = audioSource->clip;
        event.volume = audioSource->volume;
        event.pitch = audioSource->pitch;
    } else {
        // Without a source the clip is left unset and the volume is 0, so the stream carries
        // particles only.
        event.volume = 0.0f;
        event.pitch = 1.0f;
    }
    Tell(*audience, event);
}

void ReplaySoundEvents::RecordSound(engine::Vector3 position, engine::AudioClipPtr clip, float volume,
                                    float pitch) {
    std::shared_ptr<const ListenerList> audience = Audience();
    if (!audience) {
        return;
    }
    ReplayEffectEvent event;
    event.position = position;
    // No particle template is set, which leaves this a pure sound event.
    event.clip = std::move(clip);
    event.volume = volume;
    event.pitch = pitch;
    Tell(*audience, event);
}

}  // namespace zephrin
