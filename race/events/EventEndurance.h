#pragma once

#include "data/gamedata/LevelRecords.h"
#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"
#include "race/events/AEvent.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace zephrin {

/// An endurance event (stand-in kind: holds its level, no result rules yet). Its opponent values
/// come from the level's ranges; without a level they are all 0. Kept in the header: the opponent
/// controllers that read them link before the events module.
class EventEndurance final : public AEvent {
public:
    std::shared_ptr<EnduranceData> Data;

    /// The level's preload count, at least 0.
    int32_t OpponentsPreloadCount() const { return Data ? std::max(Data->OpponentsPreloadCount, 0) : 0; }

    /// A random count in the level's count range (ends rounded half to even, at least 0), ends included.
    int32_t RandomOpponentsCount() const {
        if (!Data) {
            return 0;
        }
        const engine::Vector2 range = Data->OpponentsCountRange;
        const int32_t lo = std::max(0, engine::Mathf::RoundToInt(std::min(range.x, range.y)));
        const int32_t hi = std::max(lo, engine::Mathf::RoundToInt(std::max(range.x, range.y)));
        return engine::Random::Range(lo, hi + 1);
    }

    /// The opponents' speed (km/h) for the player's speed (km/h): the level's multiple of it, kept
    /// inside the level's speed range.
    float OpponentSpeed(float playerSpeedKmh) const {
        if (!Data) {
            return 0.0f;
        }
        const Range range = Ordered(Data->OpponentsSpeedRange);
        const float speed = std::max(Data->OpponentsPlayerSpeedMultiplier, 0.0f) * playerSpeedKmh;
        return std::clamp(speed, range.lo, range.hi);
    }

    /// A random delay (seconds) in the level's respawn range.
    float RandomRespawnDelay() const {
        if (!Data) {
            return 0.0f;
        }
        const Range range = Ordered(Data->OpponentsRespawnDelayRange);
        return engine::Random::Range(range.lo, range.hi);
    }

private:
    struct Range {
        float lo = 0.0f;
        float hi = 0.0f;
    };
    // A designer range may be written either way round; its lower end never goes below 0.
    static Range Ordered(engine::Vector2 range) {
        const float lo = std::max(0.0f, std::min(range.x, range.y));
        return {lo, std::max(lo, std::max(range.x, range.y))};
    }
};

}  // namespace zephrin
