#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// Stand-in for the endurance rules: the race ends at the last rank distance, on a hard crash or from
/// the pause. Not built yet: only the end from the pause finishes the race.
class EnduranceRaceRules final : public IRaceRules {
public:
    /// Logs once per process that these rules are not built yet; subscribes Reset to
    /// "StateRaceRestart_Activated" for the object's life.
    explicit EnduranceRaceRules(GameContext& context);
    ~EnduranceRaceRules() override;
    EnduranceRaceRules(const EnduranceRaceRules&) = delete;
    EnduranceRaceRules& operator=(const EnduranceRaceRules&) = delete;

    /// Clears the finished flag.
    void Activate() override { finished_ = false; }
    void Deactivate() override {}
    /// Forgets the crash detector, the best distance and the finished flag.
    void Reset();
    /// The player ended the race from the pause having driven this many whole metres: once per race,
    /// writes the result (Ok, the best distance) and publishes "RaceEnduranceResult".
    void FinishWithDistance(int32_t metres);
    bool Finished() const { return finished_; }
    GameContext& Context() const { return context_; }

private:
    GameContext& context_;
    /// Whole metres.
    int32_t bestDistance_ = 0;
    bool finished_ = false;
};

}  // namespace zephrin
