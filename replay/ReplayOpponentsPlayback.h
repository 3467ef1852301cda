#pragma once

#include "engine/scene/Ref.h"
#include "replay/OpponentReplayTrack.h"

#include <functional>
#include <vector>

namespace engine {
class Transform;
}

namespace zephrin {

class CarController;

/// Stand-in for placing a recording's opponents: no opponent car is made or moved yet.
class ReplayOpponentsPlayback {
public:
    /// Makes the car of a track (inactive); an empty handle when it cannot.
    using CarFactory = std::function<engine::Ref<CarController>(const OpponentReplayTrack&)>;

    /// Logs that opponent playback is not built yet (once per process).
    ReplayOpponentsPlayback(engine::Ref<engine::Transform> player, std::vector<OpponentReplayTrack> tracks,
                            CarFactory carFactory);

    void AdvanceTo(float /*time*/, bool /*apply*/) {}
    void SetAudioPlaying(bool /*playing*/) {}
    void Dispose() {}

private:
    engine::Ref<engine::Transform> player_;
    std::vector<OpponentReplayTrack> tracks_;
    CarFactory carFactory_;
};

}  // namespace zephrin
