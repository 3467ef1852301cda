#include "race/scoring/DPBonusCollision.h"

#include "engine/physics/Collider.h"
#include "race/scoring/DriftPointsCalculator.h"

namespace zephrin {

void DPBonusCollision::OnTriggerEnter(engine::Collider& other) {
    if (used_) {
        return;
    }
    // A disabled calculator still counts: a car outside play uses the trigger up.
    auto* calculator = other.GetComponentInParent<DriftPointsCalculator>();
    if (calculator == nullptr) {
        return;
    }
    used_ = true;
    calculator->AwardCollisionBonus();
}

}  // namespace zephrin
