#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Transform;
}  // namespace engine

namespace zephrin {

/// Builds the car's positional sound sources, each on its own child object.
class CCCreateAudioSource {
public:
    struct Options {
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        float volume = 1.0f;
        engine::AudioClipPtr clip;
        bool loop = false;
        bool playNow = false;
        /// The object goes once the clip has played through (at once without a clip).
        bool destroyAfterPlaying = false;
        /// Starts at a random sample, so that several copies of one loop do not sound in phase.
        bool randomStart = false;
    };

    /// A child of `parent` named `name` at its pose, holding a fully positional source of priority 1.
    static engine::AudioSource& NewAudioSource(engine::Transform& parent, std::string name, const Options& options);
};

/// Destroys its object once `remaining` seconds of game time have passed.
class DestroyAfterSeconds final : public engine::Component {
public:
    float remaining = 0.0f;

    void Update() override;
};

}  // namespace zephrin
