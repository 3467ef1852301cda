#pragma once

#include "core/messages/RaceResult.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class EnduranceCollisionDetector;
class GameContext;

/// The endurance rules: the best distance grows with the road distance and the race ends Ok at the
/// last rank distance or when the player ends it from the pause, and Crashed at the first hard crash
/// the player car's crash detector reports.
class EnduranceRaceRules final : public IRaceRules {
public:
    /// Subscribes Reset to "StateRaceRestart_Activated" for the object's life.
    explicit EnduranceRaceRules(GameContext& context);
    ~EnduranceRaceRules() override;
    EnduranceRaceRules(const EnduranceRaceRules&) = delete;
    EnduranceRaceRules& operator=(const EnduranceRaceRules&) = delete;

    /// Clears the finished flag, subscribes "RaceDistance", arms the player car's crash detector and
    /// publishes the progress.
    void Activate() override;
    void Deactivate() override;
    /// Forgets the crash detector, the best distance and the finished flag.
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
    void ArmCrashDetector();
    void OnCrash(float impactSpeed, engine::Vector3 point, engine::Vector3 normal);

    GameContext& context_;
    /// Whole metres.
    int32_t bestDistance_ = 0;
    bool finished_ = false;
    bool active_ = false;
    engine::Ref<EnduranceCollisionDetector> detector_;
};

}  // namespace zephrin
