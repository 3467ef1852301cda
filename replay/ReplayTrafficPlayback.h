#pragma once

#include "engine/scene/Ref.h"
#include "replay/TrafficReplayTrack.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Transform;
}

namespace zephrin {

class TrafficLaneRunner;

/// Places a recording's traffic around the replayed player car. Each track borrows a vehicle of
/// its template from the traffic controller while the time lies within the track (plus a short
/// tail), poses it at the recorded offset from the player car and gives it back afterwards.
///
/// The origin is the player car already placed for the same time, so no origin shift is needed.
class ReplayTrafficPlayback {
public:
    /// How long a vehicle stays after its track's last sample, s (the recording's traffic interval).
    static constexpr float TrackTail = 1.0f / 15.0f;

    ReplayTrafficPlayback(engine::Ref<engine::Transform> player, std::vector<TrafficReplayTrack> tracks);
    ~ReplayTrafficPlayback();
    ReplayTrafficPlayback(const ReplayTrafficPlayback&) = delete;
    ReplayTrafficPlayback& operator=(const ReplayTrafficPlayback&) = delete;

    /// Places the vehicles at `time`; going back in time gives every vehicle back first.
    void AdvanceTo(float time);
    /// Gives every vehicle back and places afresh at `time`.
    void Seek(float time);
    /// Gives every vehicle back and forgets the last time.
    void Stop();

    /// The vehicle shown for a track now, or null.
    TrafficLaneRunner* VehicleOf(std::size_t track) const;

private:
    struct Slot {
        engine::Ref<TrafficLaneRunner> runner;
        /// The vehicle's spawn generation when it was lent, so a vehicle already taken back and
        /// reused is never given back twice.
        int32_t generation = 0;
    };

    static bool Owns(const Slot& slot);
    void PlaceAll(float time, float delta);
    void Release(Slot& slot);
    void ReleaseAll();

    engine::Ref<engine::Transform> player_;
    std::vector<TrafficReplayTrack> tracks_;
    std::vector<Slot> slots_;
    std::optional<float> lastTime_;
};

}  // namespace zephrin
