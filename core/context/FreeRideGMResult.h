#pragma once

#include "core/messages/RaceResult.h"
#include "engine/math/Vector2Int.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zephrin {

/// Distance, outcome and reward of a road race on the global map. Copies share the one list of
/// overtaken opponents.
struct FreeRideGMResult {
    RaceResult Result = RaceResult::NoTimeLeft;
    /// Whole metres reached.
    int32_t Distance = 0;
    int32_t DriftPoints = 0;
    int32_t Risks = 0;
    int32_t Speeds = 0;
    int32_t Slipstreams = 0;
    /// Opponent (car) indexes, appended as they are overtaken.
    std::shared_ptr<std::vector<int32_t>> OpponentsOvertaken = std::make_shared<std::vector<int32_t>>();
    /// Paid for a delivery completed in this race, (silver, gold).
    engine::Vector2Int RewardDeliveryEvent{};
    engine::Vector2Int RewardDistance{};
    engine::Vector2Int RewardDriftPoints{};
    engine::Vector2Int RewardRisks{};
    engine::Vector2Int RewardOpponentsOvertaken{};
    engine::Vector2Int RewardSpeeds{};
    engine::Vector2Int RewardSlipstreams{};
    engine::Vector2Int RewardFinal{};

    /// Zeroes counts and rewards and empties the shared list in place; Result stays.
    void Reset() {
        Distance = 0;
        DriftPoints = 0;
        Risks = 0;
        Speeds = 0;
        Slipstreams = 0;
        if (OpponentsOvertaken) {
            OpponentsOvertaken->clear();
        } else {
            OpponentsOvertaken = std::make_shared<std::vector<int32_t>>();
        }
        RewardDeliveryEvent = RewardDistance = RewardDriftPoints = RewardRisks = engine::Vector2Int{};
        RewardOpponentsOvertaken = RewardSpeeds = RewardSlipstreams = RewardFinal = engine::Vector2Int{};
    }
};

}  // namespace zephrin
