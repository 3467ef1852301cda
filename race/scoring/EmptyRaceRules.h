#pragma once

#include "race/scoring/IRaceRules.h"

namespace zephrin {

/// The rules of races that never end by themselves (free rides): the player ends them from the pause.
class EmptyRaceRules final : public IRaceRules {
public:
    void Activate() override {}
    void Deactivate() override {}
};

}  // namespace zephrin
