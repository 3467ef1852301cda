#pragma once

#include "ai/IOpponentProximity.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Ref.h"

namespace engine {
class Component;
}

namespace zephrin {

/// Stand-in for the opponents' proximity matrix: measures nothing yet.
class OpponentProximityMatrix final : public IOpponentProximity {
public:
    /// Logs that the proximity matrix is not built yet.
    OpponentProximityMatrix(engine::Ref<engine::Component> host, engine::AnimationCurve raycastCurve);

private:
    engine::Ref<engine::Component> host_;
    engine::AnimationCurve raycastCurve_;
};

}  // namespace zephrin
