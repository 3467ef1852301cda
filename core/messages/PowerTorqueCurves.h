#pragma once

#include <cstdint>
#include <vector>

namespace zephrin {

/// Payload of "PlayerPowerTorqueCalculated": the player car's peak power and torque and the curves
/// they come from, sampled over engine speed up to the rev cut (each power sample one engine-speed
/// step after its torque sample).
struct PowerTorqueCurves {
    int32_t peakPower = 0;
    int32_t peakTorque = 0;
    std::vector<float> torque;
    std::vector<float> power;
};

}  // namespace zephrin
