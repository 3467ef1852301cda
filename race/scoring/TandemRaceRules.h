#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The tandem rules: at the goal distance the race is Ok with at least the level's GoalDriftPoints,
/// else NotEnoughDriftPoints; NoTimeLeft when the countdown runs out.
class TandemRaceRules final : public IRaceRules {
public:
    explicit TandemRaceRules(GameContext& context) : context_(context) {}
    ~TandemRaceRules() override { Deactivate(); }
    TandemRaceRules(const TandemRaceRules&) = delete;
    TandemRaceRules& operator=(const TandemRaceRules&) = delete;

    /// Subscribes "RaceDistance" and "RaceNoTimeLeft".
    void Activate() override;
    void Deactivate() override;
    /// Metres of road to the goal.
    void SetGoalDistance(int32_t metres) { goalDistance_ = metres; }
    int32_t GoalDistance() const { return goalDistance_; }
    GameContext& Context() const { return context_; }

private:
    void OnRaceDistance();
    void OnNoTimeLeft();
    void Finish(int32_t requiredDriftPoints, bool timeOut);

    GameContext& context_;
    /// Metres.
    int32_t goalDistance_ = 0;
    bool active_ = false;
};

}  // namespace zephrin
