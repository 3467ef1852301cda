#include "engine/camerarig/Damper.h"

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
    const float k = kLogHundred / dampTime;
    const float h = std::exp(-k * deltaTime);
    // expm1 keeps the reference step's factor exact for long damping times.
    const float perStep = std::expm1(k * kReferenceStep);
    const float denominator = deltaTime / kReferenceStep * perStep;
    if (!(denominator > 0.0f) || !std::isfinite(denominator)) {
        return 0.0f;
    }
    return (1.0f - h) / denominator;
}

float Damper::Step(float lag, float movement, float dampTime, float deltaTime) {
    return lag * Decay(dampTime, deltaTime) + movement * MovementResidual(dampTime, deltaTime);
}

float Damper::StepSingle(float lag, float movement, float dampTime, float deltaTime) {
    return (lag + movement) * Decay(dampTime, deltaTime);
}

}  // namespace engine
