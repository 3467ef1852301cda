#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

/// A one-shot bonus trigger on the road: the first collider to enter it that belongs to a car with a
/// DriftPointsCalculator uses it up and asks for the collision bonus (paid only during a drift).
class DPBonusCollision final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    bool used() const { return used_; }

private:
    bool used_ = false;
};

}  // namespace zephrin
