/*
 * Pulses a pickup marker's scale until PlayPickup takes the scale over, grows the marker and
 * deactivates it. Awake records the resting scale that the other methods multiply, so it has to
 * run first.
 */
#include "race/globalmap/GlobalMapRewardMarker.h"

#include "engine/random/Random.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

engine::Transform& GlobalMapRewardMarker::Animated() const {
    return animatedTransform ? *animatedTransform : transform();
}

void GlobalMapRewardMarker::Awake() {
    baseScale_ = Animated().localScale();
    // A random start within one sine period keeps markers from pulsing in step.
    phase_ = engine::Random::Range(0.0f, 6.2831855f);
}

void GlobalMapRewardMarker::OnEnable() {
    Animated().SetLocalScale(baseScale_);
    pickup_ = false;
}

void GlobalMapRewardMarker::Update() {
    if (pickup_) {
        return;
    }
    // Maps the sine to 0..1, so the default amount of 0.15 swings between 1.0 and 1.15.
    const float f = 1.0f + pulseAmount * (std::sin(engine::Time::unscaledTime() * pulseSpeed + phase_) + 1.0f) * 0.5f;
    Animated().SetLocalScale(baseScale_ * f);
}

engine::Task GlobalMapRewardMarker::PlayPickup() {
    pickup_ = true;
    float elapsed = 0.0f;
    while (true) {
        const float u = std::clamp(elapsed / 0.65f, 0.0f, 1.0f);
        // Smoothstep, slow at both ends: halfway, s is 0.5 and the scale 1.325.
        const float s = u * u * (3.0f - 2.0f * u);
        Animated().SetLocalScale(baseScale_ * (1.0f + 0.65f * s));
        co_await engine::NextFrame{};
        elapsed += engine::Time::unscaledDeltaTime();
        if (elapsed >= 0.65f) {
            gameObject().SetActive(false);
            co_return;
        }
    }
}

}  // namespace zephrin
