#include "engine/camerarig/Damper.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// ln(100): a damping time is the time to 1 % of a still lag.
constexpr float kLogHundred = 4.6051702f;
constexpr float kMinDampTime = 0.0001f;
}  // namespace

float Damper::Decay(float dampTime, float deltaTime) {
    if (dampTime < kMinDampTime || deltaTime < 0.0f) {
        return 0.0f;
    }
    if (deltaTime == 0.0f) {
        return 1.0f;
    }
    return std::exp(-kLogHundred / dampTime * deltaTime);
}

float Damper::MovementResidual(float dampTime, float deltaTime) {
    if (dampTime < kMinDampTime || deltaTime < 0.0f) {
        return 0.0f;
    }
    if (deltaTime == 0.0f) {
        return 1.0f;
    }
    // Doubles and expm1 keep long damping times (tiny k) from rounding the share above 1.
    const double k = static_cast<double>(kLogHundred) / dampTime;
    const double spread = -std::expm1(-k * deltaTime);
    const double denominator = static_cast<double>(deltaTime) / kReferenceStep * std::expm1(k * kReferenceStep);
    if (!(denominator > 0.0) || !std::isfinite(denominator)) {
        return 0.0f;
    }
    return static_cast<float>(std::clamp(spread / denominator, 0.0, 1.0));
}

float Damper::Step(float lag, float movement, float dampTime, float deltaTime) {
    return lag * Decay(dampTime, deltaTime) + movement * MovementResidual(dampTime, deltaTime);
}

float Damper::StepSingle(float lag, float movement, float dampTime, float deltaTime) {
    return (lag + movement) * Decay(dampTime, deltaTime);
}

}  // namespace engine
