#include "race/events/EventEndurance.h"

#include "data/gamedata/LevelRecords.h"
#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"

#include <algorithm>

namespace zephrin {

namespace {

// A designer range may be written either way round; its lower end never goes below 0.
struct Range {
    float lo = 0.0f;
    float hi = 0.0f;
};

Range Ordered(engine::Vector2 range) {
    const float lo = std::max(0.0f, std::min(range.x, range.y));
    return {lo, std::max(lo, std::max(range.x, range.y))};
}

}  // namespace

int32_t EventEndurance::OpponentsPreloadCount() const {
    return Data ? std::max(Data->OpponentsPreloadCount, 0) : 0;
}

int32_t EventEndurance::RandomOpponentsCount() const {
    if (!Data) {
        return 0;
    }
    const engine::Vector2 range = Data->OpponentsCountRange;
    const int32_t lo = std::max(0, engine::Mathf::RoundToInt(std::min(range.x, range.y)));
    const int32_t hi = std::max(lo, engine::Mathf::RoundToInt(std::max(range.x, range.y)));
    return engine::Random::Range(lo, hi + 1);
}

float EventEndurance::OpponentSpeed(float playerSpeedKmh) const {
    if (!Data) {
        return 0.0f;
    }
    const Range range = Ordered(Data->OpponentsSpeedRange);
    const float speed = std::max(Data->OpponentsPlayerSpeedMultiplier, 0.0f) * playerSpeedKmh;
    return std::clamp(speed, range.lo, range.hi);
}

float EventEndurance::RandomRespawnDelay() const {
    if (!Data) {
        return 0.0f;
    }
    const Range range = Ordered(Data->OpponentsRespawnDelayRange);
    return engine::Random::Range(range.lo, range.hi);
}

}  // namespace zephrin
