#include "replay/ReplayTrafficPlayback.h"

#include "engine/log/Log.h"

#include <utility>

namespace zephrin {

ReplayTrafficPlayback::ReplayTrafficPlayback(engine::Ref<engine::Transform> player, std::vector<TrafficReplayTrack> tracks)
    : player_(std::move(player)), tracks_(std::move(tracks)) {
    static const bool noted = [] {
        engine::Log::Info("ReplayTrafficPlayback: stand-in, replaying recorded traffic is not built yet");
        return true;
    }();
    (void)noted;
}

}  // namespace zephrin
