#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// Stand-in for the single-player rules: the race ends at the goal distance or when time runs out. Not built
/// yet: these rules never end the race.
class SinglePlayerRaceRules final : public IRaceRules {
public:
    /// Logs once per process that these rules are not built yet.
    explicit SinglePlayerRaceRules(GameContext& context);

    void Activate() override {}
    void Deactivate() override {}
    /// Metres of road to the goal.
    void SetGoalDistance(int32_t metres) { goalDistance_ = metres; }
    int32_t GoalDistance() const { return goalDistance_; }
    GameContext& Context() const { return context_; }

private:
    GameContext& context_;
    int32_t goalDistance_ = 0;
};

}  // namespace zephrin
