#pragma once

#include "core/messages/RaceResult.h"

#include <cstdint>

namespace zephrin {

/// Outcome and reward of an opponent race.
struct OpponentRaceResult {
    RaceResult Result = RaceResult::Ok;
    int32_t RewardSilver = 0;
    int32_t RewardGold = 0;

    /// Clears the reward; Result stays.
    void Reset() {
        RewardSilver = 0;
        RewardGold = 0;
    }
};

}  // namespace zephrin
