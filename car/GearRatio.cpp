/*
 * Turns engine speed into wheel torque and road speed, and back, through one overall ratio built
 * from the gear, the differential and the model scale. SetTorqueCurve stores the curve that the
 * torque methods read and scans it once for its peak, so a new curve has to come in through it.
 * BuildPowerAndTorqueCurves samples the same curve, shaped by the low, medium and high torque
 * blend.
 */
#include "car/GearRatio.h"

#include "car/drivetrain/EngineModel.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"

#include <cmath>

namespace zephrin {

using engine::Mathf::Abs;
using engine::Mathf::Clamp;
using engine::Mathf::Max;

TorqueBlendWindows TorqueBlendWindows::Around(float mediumRpm, float highRpm) {
    // Around(4000, 6500) gives 2500 to 5500 and 5000 to 8000, so the windows overlap when the two
    // speeds are less than 3000 rpm apart.
    const float half = GearRatio::TorqueBlendHalfWidthRPM;
    return {mediumRpm - half, mediumRpm + half, highRpm - half, highRpm + half};
}

void GearRatio::SetTorqueCurve(engine::AnimationCurve curve) {
    torqueCurve_ = std::move(curve);
    peakTorque_ = 0.0f;
    peakTorqueRpm_ = 0.0f;
    // Sample index times step, so that t = 1 is reached exactly and scanned.
    for (int i = 0; i <= CurveSampleCount; ++i) {
        const float t = static_cast<float>(i) * CurveSampleStep;
        const float value = torqueCurve_.Evaluate(t);
        // The strict comparison keeps the lowest rpm of equal peaks. A curve that never rises
        // above zero leaves both peak values at 0.
        if (value > peakTorque_) {
            peakTorque_ = value;
            peakTorqueRpm_ = t * MaxRPM;
        }
    }
}

void GearRatio::SetModelScale(float value) {
    modelScale_ = Max(value, 0.1f);
}

float GearRatio::OverallRatio(int gear, bool reverse) const {
    if (gearRatios.empty())
        return 0.0f;
    const int index = reverse ? 0 : Clamp(gear, 0, gearCount() - 1);
    // The sign goes after multiplying, so a negative ratio still gives a positive result. With the
    // default table, gear 0 at scale 1 gives 5.0 x 3.15 = 15.75.
    return modelScale_ * Abs(gearRatios[static_cast<std::size_t>(index)] * differentialRatio);
}

float GearRatio::WheelTorque(float rpm, float multiplier, int gear, bool reverse) const {
    return torqueCurve_.Evaluate(Clamp(rpm / MaxRPM, 0.0f, 1.0f)) * multiplier * OverallRatio(gear, reverse);
}

float GearRatio::SpeedAtRpm(float rpm, float radius, int gear) const {
    // The floor keeps an empty table, whose ratio is 0, from dividing by zero. At 6300 rpm, ratio
    // 3.15 and radius 0.3 the speed is 2000 x 0.3 x 0.377, about 226 km/h.
    return rpm / Max(OverallRatio(gear, false), 0.0001f) * radius * SpeedFactor;
}

float GearRatio::RpmAtSpeed(float speedKmh, float radius, int gear) const {
    return Max(speedKmh, 0.0f) * OverallRatio(gear, false) / (Max(radius, 0.001f) * SpeedFactor);
}

bool GearRatio::GenerateSpeedsForChangingGear(float rpm, float radius, std::vector<float>& speeds) const {
    if (gearRatios.empty()) {
        engine::Log::Error("GearRatio.GenerateSpeedsForChangingGear: gearRatios не должен быть пустой.");
        return false;
    }
    speeds.resize(gearRatios.size());
    for (int gear = 0; gear < gearCount(); ++gear)
        speeds[static_cast<std::size_t>(gear)] = SpeedAtRpm(rpm, radius, gear);
    return true;
}

std::pair<int, int> GearRatio::BuildPowerAndTorqueCurves(float cutRpm, float boost, float low, float medium,
                                                         float high, const TorqueBlendWindows& windows,
                                                         std::vector<float>& power,
                                                         std::vector<float>& torque) const {
    const float samples = std::trunc(cutRpm / MaxRPM * static_cast<float>(CurveSampleCount));
    // The finite test comes before the cast, because converting NaN or infinity to int is
    // undefined. A cut of 7500 rpm gives 75 samples, and the upper bound limits the allocation.
    const int n = std::isfinite(samples) && samples > 0.0f ? static_cast<int>(Clamp(samples, 0.0f, 1e6f)) : 0;
    power.assign(static_cast<std::size_t>(n), 0.0f);
    torque.assign(static_cast<std::size_t>(n), 0.0f);
    if (n <= 0)
        return {0, 0};
    int maxPower = 0;
    float maxTorque = 0.0f;
    float t = 1.0f / static_cast<float>(n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        torque[i] = torqueCurve_.Evaluate(t) * boost * TorqueBlend(t * MaxRPM, low, medium, high, windows);
        t += CurveSampleStep;
        power[i] = t * MaxRPM * torque[i] / 7021.0f;
        maxPower = Max(maxPower, engine::Mathf::ToIntSaturated(std::trunc(power[i])));
        maxTorque = Max(maxTorque, torque[i]);
    }
    return {maxPower, engine::Mathf::ToIntSaturated(std::trunc(maxTorque))};
}

float GearRatio::TorqueBlend(float rpm, float low, float medium, float high,
                             const TorqueBlendWindows& windows) {
    return EngineModel::TorqueShapeFactor(rpm, TorqueShape{low, medium, high, windows.window1Start,
                                                           windows.window1End, windows.window2Start,
                                                           windows.window2End});
}

}  // namespace zephrin
