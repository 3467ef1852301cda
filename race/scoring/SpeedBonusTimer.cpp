#include "race/scoring/SpeedBonusTimer.h"

namespace zephrin {

namespace {

// Frame times add up with rounding: without this slack, 100 frames of 0.02 s can fall short of 2 s.
constexpr float kTimeToleranceSec = 1e-4f;

}  // namespace

bool SpeedBonusTimer::Advance(float speedKmh, float dtSec) {
    if (!(speedKmh >= speedKmh_)) {
        elapsedSec_ = 0.0f;
        return false;
    }
    elapsedSec_ += dtSec;
    if (elapsedSec_ + kTimeToleranceSec < durationSec_) {
        return false;
    }
    elapsedSec_ = 0.0f;
    return true;
}

}  // namespace zephrin
