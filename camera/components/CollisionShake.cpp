/*
 * Keeps the clock and strength of one shake and computes stage gains from them, without touching
 * any rig.
 */
#include "camera/components/CollisionShake.h"

#include "engine/math/MathUtil.h"

namespace zephrin {

namespace Mathf = engine::Mathf;

bool CollisionShake::Start(float hitImpulse) {
    if (!(duration > 0.0f)) {
        return false;
    }
    if (running_ && hitImpulse <= impulse_) {
        return false;
    }
    running_ = true;
    impulse_ = hitImpulse;
    time_ = 0.0f;
    return true;
}

bool CollisionShake::Step(float unscaledDt, std::array<NoiseGains, kStages>& gains) {
    if (!running_ || time_ > duration) {
        Stop();
        gains = base_;
        return false;
    }
    // With base 1, ampl 0.01, a curve value of 0.5 and an impulse of 50 raised to minImpulse 100,
    // the amplitude is 1 + 0.01 · 0.5 · 100 = 1.5.
    const float scale = Mathf::Max(impulse_, minImpulse);
    const float k = curve.length() > 0 ? curve.Evaluate(time_ / duration) : 0.0f;
    for (std::size_t i = 0; i < kStages; ++i) {
        gains[i].amplitude = base_[i].amplitude + ampl * k * scale;
        gains[i].frequency = base_[i].frequency + freq * k * scale;
    }
    time_ += unscaledDt;
    return true;
}

void CollisionShake::Stop() {
    running_ = false;
    impulse_ = 0.0f;
    time_ = 0.0f;
}

}  // namespace zephrin
