#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// Stand-in for the opponent-race rules: the race ends when the first car crosses the finish line. Not built
/// yet: these rules never end the race.
class OpponentRaceRules final : public IRaceRules {
public:
    /// Logs once per process that these rules are not built yet.
    explicit OpponentRaceRules(GameContext& context);

    void Activate() override {}
    void Deactivate() override {}
    GameContext& Context() const { return context_; }

private:
    GameContext& context_;
};

}  // namespace zephrin
