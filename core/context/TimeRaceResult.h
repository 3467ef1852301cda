#pragma once

#include "core/messages/RaceResult.h"

#include <cstdint>
#include <string>

namespace zephrin {

/// Outcome and reward of a time race.
struct TimeRaceResult {
    RaceResult Result = RaceResult::Ok;
    /// Seconds.
    float Duration = 0.0f;
    int32_t RewardSilver = 0;
    int32_t RewardGold = 0;
    /// Seconds the reached rank requires.
    float RankTimeRequired = 0.0f;
    std::string RankName;

    /// Clears everything but Result.
    void Reset() {
        Duration = 0.0f;
        RewardSilver = 0;
        RewardGold = 0;
        RankTimeRequired = 0.0f;
        RankName.clear();
    }
};

}  // namespace zephrin
