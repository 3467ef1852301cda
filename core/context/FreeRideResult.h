#pragma once

#include "engine/math/Vector2Int.h"

#include <cstdint>
#include <memory>
#include <set>

namespace zephrin {

/// Distance, bonuses and reward of a free ride. Copies share the one set of overtaken opponents,
/// so a kept copy sees it emptied and refilled by the next race.
struct FreeRideResult {
    /// Metres driven.
    int32_t Distance = 0;
    int32_t DriftPoints = 0;
    /// Counts of risk, speed and slipstream bonuses.
    int32_t Risks = 0;
    int32_t Speeds = 0;
    int32_t Slipstreams = 0;
    /// Opponent indexes left behind, each counted once.
    std::shared_ptr<std::set<int32_t>> OpponentsOvertaken = std::make_shared<std::set<int32_t>>();
    /// Rewards as (silver, gold).
    engine::Vector2Int RewardDistance{};
    engine::Vector2Int RewardDriftPoints{};
    engine::Vector2Int RewardRisks{};
    engine::Vector2Int RewardOpponentsOvertaken{};
    engine::Vector2Int RewardSpeeds{};
    engine::Vector2Int RewardSlipstreams{};
    engine::Vector2Int RewardFinal{};

    /// Zeroes counts and rewards and empties the shared set in place.
    void Reset() {
        Distance = 0;
        DriftPoints = 0;
        Risks = 0;
        Speeds = 0;
        Slipstreams = 0;
        if (OpponentsOvertaken) {
            OpponentsOvertaken->clear();
        } else {
            OpponentsOvertaken = std::make_shared<std::set<int32_t>>();
        }
        RewardDistance = RewardDriftPoints = RewardRisks = RewardOpponentsOvertaken = engine::Vector2Int{};
        RewardSpeeds = RewardSlipstreams = RewardFinal = engine::Vector2Int{};
    }
};

}  // namespace zephrin
