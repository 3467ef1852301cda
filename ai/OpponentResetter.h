#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace zephrin {

class AICarController;
class CarController;

/// Puts an opponent that has stood still for a while far behind the player back on the road, in the
/// player's start lane.
class OpponentResetter : public engine::Component {
public:
    OpponentResetter() = default;
    /// A copy starts without set-up.
    OpponentResetter(const OpponentResetter& original) : Component(original) {}

    /// Keeps both and arms the check.
    void Setup(CarController& car, AICarController& driver);
};

}  // namespace zephrin
