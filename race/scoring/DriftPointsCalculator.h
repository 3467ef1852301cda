#pragma once

#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Component.h"

#include <memory>

namespace zephrin {

class DPCalculatorConfigData;

/// Stand-in for the player car's drift scorer. Not built yet: the total stays 0.
class DriftPointsCalculator : public engine::Component {
public:
    /// Logs once per process that drift scoring is not built yet.
    void Awake() override;

    /// Keeps the settings; scores nothing yet. The collision values are clamped to at least 0.
    void Configure(std::shared_ptr<const DPCalculatorConfigData> config,
                   const engine::AnimationCurve& speedCurve, float collisionMinNormalSpeed,
                   float collisionTimeout, bool useEventPoints, bool forwardOnly);
    void Reset() { totalPoints_ = 0.0f; }
    /// The float total; the race reads it truncated toward zero.
    float TotalPoints() const { return totalPoints_; }
    /// Called by a collision bonus trigger.
    void AwardCollisionBonus() {}

    /// Clears the once-per-process log guard.
    static void ResetForTests();

private:
    std::shared_ptr<const DPCalculatorConfigData> config_;
    engine::AnimationCurve speedCurve_;
    float collisionMinNormalSpeed_ = 0.0f;
    float collisionTimeout_ = 0.0f;
    bool useEventPoints_ = false;
    bool forwardOnly_ = false;
    float totalPoints_ = 0.0f;
};

}  // namespace zephrin
