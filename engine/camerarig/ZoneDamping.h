#pragma once

#include "engine/camerarig/Damper.h"
#include "engine/math/MathUtil.h"

namespace engine::rigdetail {

/// One axis of a stage's lag behind where it wants the camera: the old lag plus this frame's
/// movement, held still inside the dead zone (half size deadHalf), damped beyond it, and never
/// beyond softHalf (negative: no limit).
inline float DampAxis(float lag, float movement, float dampTime, float deltaTime, float deadHalf, float softHalf,
                      bool frameRateIndependent) {
    const float open = lag + movement;
    float result = 0.0f;
    if (deadHalf > 0.0f && Mathf::Abs(open) <= deadHalf) {
        result = open;
    } else {
        const float edge = deadHalf > 0.0f ? Mathf::Sign(open) * deadHalf : 0.0f;
        result = edge + (frameRateIndependent ? Damper::Step(lag - edge, movement, dampTime, deltaTime)
                                              : Damper::StepSingle(lag - edge, movement, dampTime, deltaTime));
    }
    if (softHalf >= 0.0f) {
        result = Mathf::Clamp(result, -softHalf, softHalf);
    }
    return result;
}

}  // namespace engine::rigdetail
