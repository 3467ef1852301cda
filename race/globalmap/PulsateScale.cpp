/*
 * Samples a triangle wave from the unscaled time since enabling and adds it to the scale
 * remembered in Awake, which has to run before the other callbacks use it.
 */
#include "race/globalmap/PulsateScale.h"

#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <cmath>

namespace zephrin {

// Folds the phase into one period, then mirrors it about scaleLimit: with speed 2 and limit 0.5,
// 0.4 s gives phase 0.8 and growth 0.2.
float PulsateScale::WaveAt(float elapsedSec, float speed, float scaleLimit) {
    const float period = 2.0f * scaleLimit;
    if (!(period > 0.0f)) {
        return 0.0f;
    }
    float a = elapsedSec * speed;
    a -= period * std::floor(a / period);
    return scaleLimit - std::fabs(engine::Mathf::Clamp(a, 0.0f, period) - scaleLimit);
}

void PulsateScale::Awake() { baseScale_ = transform().localScale(); }

void PulsateScale::OnEnable() {
    // Drops the growth left over when disabling came in mid-pulse.
    transform().SetLocalScale(baseScale_);
    startTime_ = engine::Time::unscaledTime();
}

void PulsateScale::Update() {
    const float b = WaveAt(engine::Time::unscaledTime() - startTime_, speed, scaleLimit);
    transform().SetLocalScale(baseScale_ + engine::Vector3(b, b, b));
}

}  // namespace zephrin
