#pragma once

#include "engine/curve/AnimationCurve.h"

#include <optional>

namespace zephrin {

/// The field-of-view law of the race cameras as plain functions: the smoothed acceleration input,
/// the curve lookup with its speed floor and the exponential approach of the lens.
struct CamFovLaw {
    /// Scale from a speed change per second (km/h per s) to the curve's input.
    static constexpr float kInputScale = 0.015f;

    /// The input after one speed change: a = delta / max(fixedStep, 0.0001) × 0.015, approached
    /// with the time constant smoothTime (at once when it is 0 or below).
    static float SmoothInput(float input, float speedDelta, float fixedStep, float smoothTime);

    /// The curve at accelMult × x, not below a floor that rises from the curve's rest value toward
    /// its end value as speedInfluence(car speed) goes from 0 to 1. Without a car speed or an
    /// influence curve with keys the plain curve value.
    static float EvaluateCurve(const engine::AnimationCurve& curve, float x, float accelMult,
                               const engine::AnimationCurve* speedInfluence,
                               std::optional<float> carSpeedKmh);

    /// The lens after dt seconds of approach toward target at rate lerpT per second (0 or below
    /// freezes it).
    static float Approach(float fov, float target, float lerpT, float dt);
};

}  // namespace zephrin
