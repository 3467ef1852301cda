/*
 * Stateless maths for the lens: the caller keeps the smoothed input and the current angle and
 * passes them back in each step. Both approaches use an exponential of the step, so for a steady
 * target the result does not depend on how time is divided.
 */
#include "camera/CamFovLaw.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

float CamFovLaw::SmoothInput(float input, float speedDelta, float fixedStep, float smoothTime) {
    const float dt = std::max(fixedStep, 0.0001f);
    const float a = speedDelta / dt * kInputScale;
    const float k = smoothTime <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / std::max(smoothTime, 0.0001f));
    return input + (a - input) * std::clamp(k, 0.0f, 1.0f);
}

float CamFovLaw::EvaluateCurve(const engine::AnimationCurve& curve, float x, float accelMult,
                               const engine::AnimationCurve* speedInfluence,
                               std::optional<float> carSpeedKmh) {
    const float r = curve.Evaluate(accelMult * x);
    if (!carSpeedKmh || speedInfluence == nullptr || speedInfluence->length() == 0) {
        return r;
    }
    float w = speedInfluence->Evaluate(std::max(*carSpeedKmh, 0.0f));
    // Written as a negation so that a NaN weight also falls back to the plain curve.
    if (!(w > 0.0f)) {
        return r;
    }
    w = std::min(w, 1.0f);
    if (curve.length() == 0) {
        return r;
    }
    const float k0 = curve.Evaluate(0.0f);
    const float kLast = curve[curve.length() - 1].value;
    // Resting at 60 and ending at 68, a weight of 0.5 gives a floor of 64. A curve that ends below
    // its rest value gets a flat floor at the rest value.
    const float floor = k0 + w * (std::max(k0, kLast) - k0);
    return std::max(r, floor);
}

float CamFovLaw::Approach(float fov, float target, float lerpT, float dt) {
    const float k = std::clamp(1.0f - std::exp(-std::max(lerpT, 0.0f) * dt), 0.0f, 1.0f);
    return fov + (target - fov) * k;
}

}  // namespace zephrin
