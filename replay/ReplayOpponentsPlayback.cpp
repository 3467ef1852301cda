#include "replay/ReplayOpponentsPlayback.h"

#include "engine/log/Log.h"

#include <utility>

namespace zephrin {

ReplayOpponentsPlayback::ReplayOpponentsPlayback(engine::Ref<engine::Transform> player,
                                                 std::vector<OpponentReplayTrack> tracks, CarFactory carFactory)
    : player_(std::move(player)), tracks_(std::move(tracks)), carFactory_(std::move(carFactory)) {
    static const bool noted = [] {
        engine::Log::Info("ReplayOpponentsPlayback: stand-in, replaying recorded opponents is not built yet");
        return true;
    }();
    (void)noted;
}

}  // namespace zephrin
