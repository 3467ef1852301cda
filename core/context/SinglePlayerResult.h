#pragma once

#include "core/messages/RaceResult.h"

#include <cstdint>
#include <string>

namespace zephrin {

/// Outcome and reward of a single-player drift race.
struct SinglePlayerResult {
    RaceResult Result = RaceResult::Ok;
    int32_t DriftPoints = 0;
    int32_t RewardSilver = 0;
    int32_t RewardGold = 0;
    /// Drift points the reached rank requires.
    int32_t RankDriftPointsRequired = 0;
    std::string RankName;
    int32_t RankIdx = 0;
    /// Rank held before the race.
    std::string PreviousRankName;
    /// The event's totals; set for event races.
    int32_t TotalRewardSilver = 0;
    int32_t TotalRewardGold = 0;

    /// Clears everything but Result for a new run.
    void Reset() {
        DriftPoints = 0;
        RewardSilver = 0;
        RewardGold = 0;
        RankDriftPointsRequired = 0;
        RankName.clear();
        RankIdx = 0;
        PreviousRankName.clear();
        TotalRewardSilver = 0;
        TotalRewardGold = 0;
    }
};

}  // namespace zephrin
