#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// Stand-in for the tutorial rules: the race ends when its countdown runs out. Not built yet: these rules
/// never end the race.
class TutorialRaceRules final : public IRaceRules {
public:
    /// Logs once per process that these rules are not built yet.
    explicit TutorialRaceRules(GameContext& context);

    void Activate() override {}
    void Deactivate() override {}
    GameContext& Context() const { return context_; }

private:
    GameContext& context_;
};

}  // namespace zephrin
