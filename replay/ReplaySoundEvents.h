#pragma once

#include "replay/ReplayTracks.h"

#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace zephrin {

/// Stand-in for replaying a recording's particle and sound events: nothing is played or recorded.
class ReplaySoundEvents {
public:
    /// Logs that replayed effects are not built yet (once per process).
    explicit ReplaySoundEvents(std::vector<ReplayEffectEvent> events);

    void AdvanceTo(float /*time*/, bool /*soundOn*/) {}
    void Seek(float /*time*/) {}
    void SetPlaying(bool /*playing*/) {}
    void Dispose() {}

    /// Records a spark effect for replays; nothing listens yet.
    static void RecordParticles(const engine::GameObject& /*templateObject*/,
                                const engine::ParticleSystem& /*particles*/) {}

private:
    std::vector<ReplayEffectEvent> events_;
};

}  // namespace zephrin
