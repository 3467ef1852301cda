#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The single-player rules: the race ends Ok at the goal distance and NoTimeLeft when the countdown
/// runs out, with the player's drift points; the reward calculator decides the rank.
class SinglePlayerRaceRules final : public IRaceRules {
public:
    explicit SinglePlayerRaceRules(GameContext& context) : context_(context) {}
    ~SinglePlayerRaceRules() override { Deactivate(); }
    SinglePlayerRaceRules(const SinglePlayerRaceRules&) = delete;
    SinglePlayerRaceRules& operator=(const SinglePlayerRaceRules&) = delete;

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

    GameContext& context_;
    /// Metres.
    int32_t goalDistance_ = 0;
    bool active_ = false;
};

}  // namespace zephrin
