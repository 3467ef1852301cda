#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The test-level rules: the race ends Ok at the test level's goal distance.
class FreeRideGMTestRaceRules final : public IRaceRules {
public:
    explicit FreeRideGMTestRaceRules(GameContext& context) : context_(context) {}
    ~FreeRideGMTestRaceRules() override { Deactivate(); }
    FreeRideGMTestRaceRules(const FreeRideGMTestRaceRules&) = delete;
    FreeRideGMTestRaceRules& operator=(const FreeRideGMTestRaceRules&) = delete;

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
