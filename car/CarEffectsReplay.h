#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace zephrin {

/// What the car's sparks tell the replay's effect stream, and whether a replay is playing its
/// recorded effects back (live contact effects are off then). The replay lives above the car, so
/// start-up fills these in; until then nothing is recorded and nothing plays back.
class CarEffectsReplay {
public:
    using PlayingBackFunction = bool (*)();
    using RecordParticlesFunction = void (*)(engine::GameObject& templateObject, const engine::ParticleSystem& particles);
    using RecordCollisionEffectFunction = void (*)(engine::GameObject& templateObject,
                                                   const engine::ParticleSystem& particles,
                                                   engine::Vector3 particleVelocity, float emissionDuration,
                                                   const engine::AudioSource* audioSource);

    /// Null functions go back to doing nothing.
    static void Install(PlayingBackFunction playingBack, RecordParticlesFunction recordParticles,
                        RecordCollisionEffectFunction recordCollisionEffect);

    static bool IsPlayingBack();
    static void RecordParticles(engine::GameObject& templateObject, const engine::ParticleSystem& particles);
    static void RecordCollisionEffect(engine::GameObject& templateObject, const engine::ParticleSystem& particles,
                                      engine::Vector3 particleVelocity, float emissionDuration,
                                      const engine::AudioSource* audioSource);
};

}  // namespace zephrin
