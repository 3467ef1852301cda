/*
 * Forwards car effects to a replay through three plain function pointers, so the callers here need
 * no knowledge of who records. Install stores the pointers in one shared record, and the other
 * calls look them up each time. Before installation nothing is recorded and playback reads as
 * false.
 */
#include "car/CarEffectsReplay.h"

namespace zephrin {

namespace {
struct Functions {
    CarEffectsReplay::PlayingBackFunction playingBack = nullptr;
    CarEffectsReplay::RecordParticlesFunction recordParticles = nullptr;
    CarEffectsReplay::RecordCollisionEffectFunction recordCollisionEffect = nullptr;
};

// The local static is built on first use, so Install also works during the start-up of another
// source file.
Functions& Installed() {
    static Functions functions;
    return functions;
}
}  // namespace

void CarEffectsReplay::Install(PlayingBackFunction playingBack, RecordParticlesFunction recordParticles,
                               RecordCollisionEffectFunction recordCollisionEffect) {
    // Replaces all three at once; a null argument switches that one off.
    Installed() = {playingBack, recordParticles, recordCollisionEffect};
}

bool CarEffectsReplay::IsPlayingBack() { return Installed().playingBack != nullptr && Installed().playingBack(); }

void CarEffectsReplay::RecordParticles(engine::GameObject& templateObject, const engine::ParticleSystem& particles) {
    // With no recorder installed the call does nothing, so callers need no check.
    if (Installed().recordParticles != nullptr) {
        Installed().recordParticles(templateObject, particles);
    }
}

void CarEffectsReplay::RecordCollisionEffect(engine::GameObject& templateObject, const engine::ParticleSystem& particles,
                                             engine::Vector3 particleVelocity, float emissionDuration,
                                             const engine::AudioSource* audioSource) {
    if (Installed().recordCollisionEffect != nullptr) {
        Installed().recordCollisionEffect(templateObject, particles, particleVelocity, emissionDuration, audioSource);
    }
}

}  // namespace zephrin
