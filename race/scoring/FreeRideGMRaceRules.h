#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The global-map road rules: the race ends Ok at the road level's goal distance; an active delivery
/// is offered the finish and its reward kept in the result.
class FreeRideGMRaceRules final : public IRaceRules {
public:
    explicit FreeRideGMRaceRules(GameContext& context) : context_(context) {}
    ~FreeRideGMRaceRules() override { Deactivate(); }
    FreeRideGMRaceRules(const FreeRideGMRaceRules&) = delete;
    FreeRideGMRaceRules& operator=(const FreeRideGMRaceRules&) = delete;

    /// Subscribes "RaceDistance".
    void Activate() override;
    void Deactivate() override;
    GameContext& Context() const { return context_; }

private:
    void OnRaceDistance();

    GameContext& context_;
    bool active_ = false;
};

}  // namespace zephrin
