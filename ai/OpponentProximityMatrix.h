#pragma once

#include "ai/IOpponentProximity.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Component;
}

namespace zephrin {

/// Stand-in for the opponents' proximity matrix: measures nothing yet.
class OpponentProximityMatrix final : public IOpponentProximity {
public:
    /// Logs that the proximity matrix is not built yet.
    OpponentProximityMatrix(engine::Ref<engine::Component> host, engine::AnimationCurve raycastCurve);

    const std::vector<engine::Ref<AICarController>>& Opponents() const override { return opponents_; }
    bool TryGetClosing(const engine::Transform&, const engine::Transform&, float& distance,
                       float& factor) const override {
        distance = 0.0f;
        factor = 0.0f;
        return false;
    }

private:
    engine::Ref<engine::Component> host_;
    engine::AnimationCurve raycastCurve_;
    std::vector<engine::Ref<AICarController>> opponents_;
};

}  // namespace zephrin
