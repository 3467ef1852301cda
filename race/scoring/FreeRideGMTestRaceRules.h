#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// Stand-in for the test-level rules: the race ends at the level's goal distance. Not built yet: these rules
/// never end the race.
class FreeRideGMTestRaceRules final : public IRaceRules {
public:
    /// Logs once per process that these rules are not built yet.
    explicit FreeRideGMTestRaceRules(GameContext& context);

    void Activate() override {}
    void Deactivate() override {}
    GameContext& Context() const { return context_; }

private:
    GameContext& context_;
};

}  // namespace zephrin
