/*
 * Remembers which vehicles touched the player and judges a pass by that memory and by speed.
 */
#include "race/scoring/NearMissJudge.h"

#include <cmath>

namespace zephrin {

namespace {

constexpr float kMsToKmh = 3.6f;
// A pass at exactly the required difference counts even when m/s -> km/h rounds it a hair short.
constexpr float kSpeedToleranceKmh = 1e-3f;

}  // namespace

void NearMissJudge::Touched(Kind kind, int32_t vehicleId) {
    SetOf(kind).insert(vehicleId);
}

void NearMissJudge::Released(Kind kind, int32_t vehicleId) {
    SetOf(kind).erase(vehicleId);
}

void NearMissJudge::Clear() {
    traffic_.clear();
    opponents_.clear();
}

bool NearMissJudge::WasTouched(int32_t vehicleId) const {
    return traffic_.contains(vehicleId) || opponents_.contains(vehicleId);
}

bool NearMissJudge::IsNearMiss(float playerSpeedKmh, int32_t vehicleId, std::optional<float> otherSpeedMs) const {
    // Written as a negated >= so that a NaN speed is rejected too.
    if (!(playerSpeedKmh >= minSpeedKmh_)) {
        return false;
    }
    if (WasTouched(vehicleId)) {
        return false;
    }
    if (otherSpeedMs.has_value()) {
        // The other vehicle's direction is ignored. At 100 km/h past a car doing 20 m/s (72 km/h)
        // the difference is 28, which fails a required 30. Without a speed this test is skipped.
        const float difference = playerSpeedKmh - std::fabs(*otherSpeedMs) * kMsToKmh;
        if (!(difference >= speedDiffKmh_ - kSpeedToleranceKmh)) {
            return false;
        }
    }
    return true;
}

}  // namespace zephrin
