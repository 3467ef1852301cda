#pragma once

#include "engine/math/Vector2Int.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zephrin {

/// Outcome and reward of the second free-ride kind. Copies share the one list of overtaken
/// opponents.
struct FreeRideNewResult {
    int32_t Distance = 0;
    int32_t DriftPoints = 0;
    int32_t Risks = 0;
    int32_t Speeds = 0;
    int32_t Slipstreams = 0;
    /// Opponent (car) indexes, appended as they are overtaken.
    std::shared_ptr<std::vector<int32_t>> OpponentsOvertaken = MakeList();
    engine::Vector2Int RewardDistance{};
    engine::Vector2Int RewardDriftPoints{};
    engine::Vector2Int RewardRisks{};
    engine::Vector2Int RewardOpponentsOvertaken{};
    engine::Vector2Int RewardSpeeds{};
    engine::Vector2Int RewardSlipstreams{};
    engine::Vector2Int RewardFinal{};

    /// Zeroes counts and rewards and empties the shared list in place.
    void Reset() {
        Distance = 0;
        DriftPoints = 0;
        Risks = 0;
        Speeds = 0;
        Slipstreams = 0;
        if (OpponentsOvertaken) {
            OpponentsOvertaken->clear();
        } else {
            OpponentsOvertaken = MakeList();
        }
        RewardDistance = RewardDriftPoints = RewardRisks = RewardOpponentsOvertaken = engine::Vector2Int{};
        RewardSpeeds = RewardSlipstreams = RewardFinal = engine::Vector2Int{};
    }

private:
    /// Room for the most opponents a race overtakes without growing.
    static std::shared_ptr<std::vector<int32_t>> MakeList() {
        auto list = std::make_shared<std::vector<int32_t>>();
        list->reserve(20);
        return list;
    }
};

}  // namespace zephrin
