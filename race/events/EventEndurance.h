#pragma once

#include "data/gamedata/LevelRecords.h"
#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"
#include "race/events/AEvent.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace zephrin {

struct EnduranceResult;

/// An endurance event: ranks by distance; attempts used up with a rank complete it. Its opponent
/// values come from the level's ranges; without a level they are all 0. Those are kept in the
/// header: the opponent controllers that read them link before the events module.
class EventEndurance final : public AEvent {
public:
    std::shared_ptr<EnduranceData> data;
    /// Best rank index reached; -1 none.
    int32_t rank = -1;
    /// Metres.
    int32_t bestDistance = 0;

    /// An event that is neither stored nor read (tests, scripted races).
    EventEndurance() = default;
    EventEndurance(int32_t index, std::shared_ptr<EnduranceData> level, std::shared_ptr<EventSettings> settings,
                   bool load, bool forceSpecialCar, bool noSpecialCar);

    int32_t SpriteIndex() const override;
    int32_t SpriteBackIndex() const override;
    RaceType EventRaceType() const override { return RaceType::Endurance; }
    std::string LevelKey() const override;
    std::string Name() const override { return "ENDURANCE"; }
    void CloseIfOutOfAttempts() override { CloseRankedIfOutOfAttempts(rank); }
    int32_t MaxAttempts() const override;
    std::shared_ptr<OpponentsPoolData> SpecialCarPool() const override;
    void Load() override;
    void Reset() override;
    bool TryGetRanks(const std::vector<std::string>*& names, const std::vector<engine::Vector2>*& rewards,
                     const std::vector<int32_t>*& thresholds) const override;
    std::string GoalUnit() const override { return " M"; }
    int32_t RewardRankIndex() const override;

    const std::shared_ptr<EnduranceData>& Data() const { return data; }
    void ApplyResult(const EnduranceResult& result);

    /// The level's preload count, at least 0.
    int32_t OpponentsPreloadCount() const { return data ? std::max(data->OpponentsPreloadCount, 0) : 0; }

    /// A random count in the level's count range (ends rounded half to even, at least 0), ends included.
    int32_t RandomOpponentsCount() const {
        if (!data) {
            return 0;
        }
        const engine::Vector2 range = data->OpponentsCountRange;
        const int32_t lo = std::max(0, engine::Mathf::RoundToInt(std::min(range.x, range.y)));
        const int32_t hi = std::max(lo, engine::Mathf::RoundToInt(std::max(range.x, range.y)));
        return engine::Random::Range(lo, hi + 1);
    }

    /// The opponents' speed (km/h) for the player's speed (km/h): the level's multiple of it, kept
    /// inside the level's speed range.
    float OpponentSpeed(float playerSpeedKmh) const {
        if (!data) {
            return 0.0f;
        }
        const Range range = Ordered(data->OpponentsSpeedRange);
        const float speed = std::max(data->OpponentsPlayerSpeedMultiplier, 0.0f) * playerSpeedKmh;
        return std::clamp(speed, range.lo, range.hi);
    }

    /// A random delay (seconds) in the level's respawn range.
    float RandomRespawnDelay() const {
        if (!data) {
            return 0.0f;
        }
        const Range range = Ordered(data->OpponentsRespawnDelayRange);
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
