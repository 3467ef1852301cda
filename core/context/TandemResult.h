#pragma once

#include "core/messages/RaceResult.h"

#include <cstdint>

namespace zephrin {

/// Outcome and reward of a tandem drift race with a ghost.
struct TandemResult {
    RaceResult Result = RaceResult::Ok;
    int32_t DriftPoints = 0;
    int32_t RewardSilver = 0;
    int32_t RewardGold = 0;
    int32_t DriftPointsRequired = 0;

    /// Clears everything but Result.
    void Reset() {
        DriftPoints = 0;
        RewardSilver = 0;
        RewardGold = 0;
        DriftPointsRequired = 0;
    }
};

}  // namespace zephrin
