#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace zephrin {

/// Sits beside a particle system and tells its owner when the effect has stopped, so a pooled
/// effect can go back to its pool. Created with the effect, it switches the system's stop action
/// to the stopped callback.
class ParticleSystemCallbacks final : public engine::Component {
public:
    ParticleSystemCallbacks() = default;
    /// A copy starts without a callback: the callback belongs to whoever made the copy.
    ParticleSystemCallbacks(const ParticleSystemCallbacks& original) : Component(original) {}

    /// Called with this component each time the particle system stops; may be empty.
    std::function<void(ParticleSystemCallbacks&)> onParticleSystemStopped;

    /// The particle system on the same object (null when the object has none).
    engine::ParticleSystem* particleSystem() const { return particles_.Get(); }
    /// The effect's own transform.
    engine::Transform& trans() const { return transform(); }

    void Awake() override;

private:
    void OnParticleSystemStopped();

    engine::Ref<engine::ParticleSystem> particles_;
};

}  // namespace zephrin
