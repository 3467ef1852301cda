#pragma once

#include "data/gamedata/GameDataRecord.h"

#include <cstdint>
#include <string>

namespace zephrin {

/// The level record whose road a race drives, read through one shape whatever its record class
/// (free-ride, global-map road, time-race or new free-ride level). Fields a class lacks read 0.
struct RaceRoadLevel {
    /// False when the race type names no road level or its record is not set.
    bool found = false;
    std::string key;
    int32_t EnvironmentConfigIndex = 0;
    int32_t GenerationLevelIndex = 0;
    int32_t Seed = 0;
    /// Metres; -1 for levels that have no goal.
    int32_t GoalDistance = -1;
    float SkylightSpereY = 0.0f;
    int32_t RewardRiskSilverCoeff = 0;
    FloatList PassingLanesOffsets;
    FloatList OncomingLanesOffsets;
};

}  // namespace zephrin
