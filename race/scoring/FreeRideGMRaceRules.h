#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// Stand-in for the global-map road rules: the race ends at the road's goal distance. Not built yet: these
/// rules never end the race.
class FreeRideGMRaceRules final : public IRaceRules {
public:
    /// Logs once per process that these rules are not built yet.
    explicit FreeRideGMRaceRules(GameContext& context);

    void Activate() override {}
    void Deactivate() override {}
    GameContext& Context() const { return context_; }

private:
    GameContext& context_;
};

}  // namespace zephrin
