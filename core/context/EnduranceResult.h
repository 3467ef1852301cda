#pragma once

#include "core/messages/RaceResult.h"

#include <cstdint>
#include <string>

namespace zephrin {

/// Outcome and reward of an endurance race.
struct EnduranceResult {
    RaceResult Result = RaceResult::Ok;
    /// Whole metres reached.
    int32_t Distance = 0;
    int32_t RewardSilver = 0;
    int32_t RewardGold = 0;
    /// Metres the reached rank requires.
    int32_t RankDistanceRequired = 0;
    std::string RankName;
    /// Rank reached; -1 none.
    int32_t RankIdx = 0;
    std::string PreviousRankName;
    int32_t TotalRewardSilver = 0;
    int32_t TotalRewardGold = 0;

    /// Back to "no rank reached, time ran out" for a new run.
    void Reset() {
        Result = RaceResult::NoTimeLeft;
        Distance = 0;
        RewardSilver = 0;
        RewardGold = 0;
        RankDistanceRequired = 0;
        RankName.clear();
        RankIdx = -1;
        PreviousRankName.clear();
        TotalRewardSilver = 0;
        TotalRewardGold = 0;
    }
};

/// Published while an endurance race runs.
struct EnduranceProgress {
    /// Whole metres driven.
    int32_t Distance = 0;
    /// Empty when no further rank.
    std::string NextRankName;
    /// Metres of the next rank; 0 when none.
    int32_t NextRankDistance = 0;
};

}  // namespace zephrin
