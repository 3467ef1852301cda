/*
 * Creates a configured sound source on a new child object, and can leave it to a countdown
 * component that destroys the object after one clip length.
 */
#include "car/audio/CCCreateAudioSource.h"

#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <cstdint>

namespace zephrin {

engine::AudioSource& CCCreateAudioSource::NewAudioSource(engine::Transform& parent, std::string name,
                                                         const Options& options) {
    engine::GameObject& object = engine::GameObject::Create(std::move(name), parent);
    object.transform().SetPosition(parent.position());
    object.transform().SetRotation(parent.rotation());
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.priority = 1;
    source.minDistance = options.minDistance;
    source.maxDistance = options.maxDistance;
    source.volume = options.volume;
    source.clip = options.clip;
    source.loop = options.loop;
    source.spatialBlend = 1.0f;
    float startTime = 0.0f;
    if (options.randomStart && options.clip) {
        const auto samples = static_cast<int32_t>(options.clip->length * static_cast<float>(options.clip->frequency));
        if (samples > 0) {
            // The sample index is turned back into seconds: sample 22050 at 44100 Hz starts at 0.5
            // s. A clip too short to hold one sample starts at 0.
            startTime = static_cast<float>(engine::Random::Range(0, samples)) /
                        static_cast<float>(options.clip->frequency);
        }
    }
    if (options.playNow) {
        source.Play();
    }
    source.SetTime(startTime);
    if (options.destroyAfterPlaying) {
        // The countdown uses the full clip length even with a random start, and it ends a looping
        // source as well. Without a clip it is already 0, so the first Update destroys the object.
        object.AddComponent<DestroyAfterSeconds>().remaining = options.clip ? options.clip->length : 0.0f;
    }
    return source;
}

void DestroyAfterSeconds::Update() {
    remaining -= engine::Time::deltaTime();
    if (remaining <= 0.0f) {
        engine::Destroy(gameObject());
    }
}

}  // namespace zephrin
