#pragma once

#include <string>

namespace zephrin {

/// One recorded particle or sound event of a race (sparks and the like).
struct ReplayEffectEvent {
    /// Seconds since the start of the recording.
    float time = 0.0f;
};

/// The recording of one traffic vehicle of a race.
struct TrafficReplayTrack {
    /// Template name of the vehicle.
    std::string prefabName;
};

}  // namespace zephrin
