#include "race/scoring/SlipstreamBonusCounter.h"

#include <cmath>
#include <limits>

namespace zephrin {

namespace {

// Physics steps add up with rounding: without this slack, 100 steps of 0.02 s can fall short of 2 s.
constexpr float kTimeToleranceSec = 1e-4f;

int32_t Saturate(int64_t value) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value > kMax ? kMax : (value < kMin ? kMin : value));
}

}  // namespace

SlipstreamBonusCounter::SlipstreamBonusCounter(int32_t pointsPerPeriod, float periodSec)
    : active_(true), pointsPerPeriod_(pointsPerPeriod), periodSec_(periodSec > 0.0f ? periodSec : 1.0f) {}

std::optional<SlipstreamBonusCounter::Award> SlipstreamBonusCounter::Run(float dtSec) {
    if (!active_) {
        return std::nullopt;
    }
    carriedSec_ += dtSec;
    const float whole = std::floor((carriedSec_ + kTimeToleranceSec) / periodSec_);
    if (!(whole >= 1.0f)) {
        return std::nullopt;
    }
    const int32_t periods = Saturate(static_cast<int64_t>(std::fmin(whole, 2.0e9f)));
    carriedSec_ = std::fmax(carriedSec_ - static_cast<float>(periods) * periodSec_, 0.0f);
    const int32_t points = Saturate(static_cast<int64_t>(periods) * pointsPerPeriod_);
    total_ = Saturate(static_cast<int64_t>(total_) + points);
    return Award{periods, points, total_};
}

void SlipstreamBonusCounter::Reset() {
    carriedSec_ = 0.0f;
    total_ = 0;
}

}  // namespace zephrin
