#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// Stand-in for the time-race rules: the race ends at the goal distance. Not built yet: these rules never end
/// the race.
class TimeRaceRules final : public IRaceRules {
public:
    /// Logs once per process that these rules are not built yet.
    explicit TimeRaceRules(GameContext& context);

    void Activate() override {}
    void Deactivate() override {}
    GameContext& Context() const { return context_; }

private:
    GameContext& context_;
};

}  // namespace zephrin
