#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The tutorial rules: the race ends when the tutorial countdown runs out.
class TutorialRaceRules final : public IRaceRules {
public:
    explicit TutorialRaceRules(GameContext& context) : context_(context) {}
    ~TutorialRaceRules() override { Deactivate(); }
    TutorialRaceRules(const TutorialRaceRules&) = delete;
    TutorialRaceRules& operator=(const TutorialRaceRules&) = delete;

    /// Subscribes "RaceNoTimeLeft".
    void Activate() override;
    void Deactivate() override;
    GameContext& Context() const { return context_; }

private:
    void OnNoTimeLeft();

    GameContext& context_;
    bool active_ = false;
};

}  // namespace zephrin
