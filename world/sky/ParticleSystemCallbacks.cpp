/*
 * Switches the neighbouring particle system to report its stop through a callback and passes each
 * report on to the owner's function, which is looked up at the moment of the stop and not in
 * Awake.
 */
#include "world/sky/ParticleSystemCallbacks.h"

#include "engine/render/ParticleSystem.h"

namespace zephrin {

void ParticleSystemCallbacks::Awake() {
    particles_ = engine::Ref<engine::ParticleSystem>(GetComponent<engine::ParticleSystem>());
    if (engine::ParticleSystem* particles = particles_.Get()) {
        particles->stopAction = engine::ParticleSystemStopAction::Callback;
        particles->SetStoppedCallback([this](engine::ParticleSystem&) { OnParticleSystemStopped(); });
    }
}

void ParticleSystemCallbacks::OnParticleSystemStopped() {
    if (onParticleSystemStopped) {
        auto callback = onParticleSystemStopped;  // the owner may replace it from inside
        callback(*this);
    }
}

}  // namespace zephrin
