#pragma once

#include "core/messages/RaceResult.h"
#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The endurance rules: the best distance grows with the road distance and the race ends Ok at the
/// last rank distance, or when the player ends it from the pause. The hard-crash finish needs the
/// crash detector on the car, which is not built yet (logged once when the rules are activated).
class EnduranceRaceRules final : public IRaceRules {
public:
    /// Subscribes Reset to "StateRaceRestart_Activated" for the object's life.
    explicit EnduranceRaceRules(GameContext& context);
    ~EnduranceRaceRules() override;
    EnduranceRaceRules(const EnduranceRaceRules&) = delete;
    EnduranceRaceRules& operator=(const EnduranceRaceRules&) = delete;

    /// Clears the finished flag, subscribes "RaceDistance" and publishes the progress.
    void Activate() override;
    void Deactivate() override;
    /// Forgets the best distance and the finished flag.
    void Reset();
    /// The player ended the race from the pause having driven this many whole metres.
    void FinishWithDistance(int32_t metres);
    /// The one-shot finish: writes the result and publishes "RaceEnduranceResult".
    void Finish(RaceResult result);
    bool Finished() const { return finished_; }
    int32_t BestDistance() const { return bestDistance_; }
    GameContext& Context() const { return context_; }

private:
    void OnRaceDistance();
    void PublishProgress() const;

    GameContext& context_;
    /// Whole metres.
    int32_t bestDistance_ = 0;
    bool finished_ = false;
    bool active_ = false;
};

}  // namespace zephrin
