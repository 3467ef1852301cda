#pragma once

#include "race/events/AEvent.h"

#include <cstdint>
#include <memory>

namespace zephrin {

class EnduranceData;

/// An endurance event (stand-in kind: holds its level, no result rules yet). Its opponent values
/// come from the level's ranges; without a level they are all 0.
class EventEndurance final : public AEvent {
public:
    std::shared_ptr<EnduranceData> Data;

    /// The level's preload count, at least 0.
    int32_t OpponentsPreloadCount() const;
    /// A random count in the level's count range (ends rounded half to even, at least 0), ends included.
    int32_t RandomOpponentsCount() const;
    /// The opponents' speed (km/h) for the player's speed (km/h): the level's multiple of it, kept
    /// inside the level's speed range.
    float OpponentSpeed(float playerSpeedKmh) const;
    /// A random delay (seconds) in the level's respawn range.
    float RandomRespawnDelay() const;
};

}  // namespace zephrin
