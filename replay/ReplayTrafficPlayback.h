#pragma once

#include "engine/scene/Ref.h"
#include "replay/ReplayTracks.h"

#include <vector>

namespace engine {
class Transform;
}

namespace zephrin {

/// Stand-in for placing a recording's traffic around the player's car: no vehicle is placed yet.
class ReplayTrafficPlayback {
public:
    /// Logs that traffic playback is not built yet (once per process).
    ReplayTrafficPlayback(engine::Ref<engine::Transform> player, std::vector<TrafficReplayTrack> tracks);

    void AdvanceTo(float /*time*/) {}
    void Seek(float /*time*/) {}
    void Stop() {}

private:
    engine::Ref<engine::Transform> player_;
    std::vector<TrafficReplayTrack> tracks_;
};

}  // namespace zephrin
