#pragma once

#include "engine/curve/AnimationCurve.h"

#include <utility>
#include <vector>

namespace zephrin {

/// Windows of the torque blend: the shape moves from low to medium torque across window 1 and from
/// medium to high across window 2 (rpm).
struct TorqueBlendWindows {
    float window1Start = 0.0f;
    float window1End = 0.0f;
    float window2Start = 0.0f;
    float window2End = 0.0f;

    /// The windows of an engine record: its medium and high torque rpm, each +- the half width.
    static TorqueBlendWindows Around(float mediumRpm, float highRpm);
};

/// The gearbox model of a car: gear ratios, differential ratio, model scale and the torque curve over
/// normalised engine speed (rpm / MaxRPM). Engine speeds in rpm, road speeds in km/h, radii in metres.
class GearRatio {
public:
    static constexpr float MaxRPM = 10000.0f;
    static constexpr int CurveSampleCount = 100;
    static constexpr float CurveSampleStep = 0.01f;
    static constexpr float TorqueBlendHalfWidthRPM = 1500.0f;
    /// rpm x metres -> km/h (2 pi x 60 / 1000).
    static constexpr float SpeedFactor = 0.3769911f;

    std::vector<float> gearRatios{5.0f, 3.2f, 2.14f, 1.72f, 1.31f, 1.0f, 0.82f, 0.64f};
    float differentialRatio = 3.15f;

    /// Stores the curve and finds its peak.
    void SetTorqueCurve(engine::AnimationCurve curve);
    const engine::AnimationCurve& torqueCurve() const { return torqueCurve_; }
    /// Largest curve value found by the peak scan.
    float peakTorque() const { return peakTorque_; }
    /// rpm of that peak.
    float peakTorqueRpm() const { return peakTorqueRpm_; }

    /// Stored as max(value, 0.1).
    void SetModelScale(float value);
    float modelScale() const { return modelScale_; }

    void SetGearRatios(std::vector<float> ratios) { gearRatios = std::move(ratios); }
    int gearCount() const { return static_cast<int>(gearRatios.size()); }
    void ScaleDifferentialRatio(float factor) { differentialRatio *= factor; }

    /// scale x |ratio x differential|; reverse uses the first gear. A gear outside the table is
    /// clamped into it; an empty table gives 0.
    float OverallRatio(int gear, bool reverse = false) const;
    /// curve(clamp01(rpm / MaxRPM)) x multiplier x overall ratio, N m at the wheels.
    float WheelTorque(float rpm, float multiplier, int gear, bool reverse) const;
    /// curve(t) x multiplier, t = rpm / MaxRPM.
    float TorqueAt(float t, float multiplier) const { return torqueCurve_.Evaluate(t) * multiplier; }
    /// Road speed (km/h) at an engine speed in a gear.
    float SpeedAtRpm(float rpm, float radius, int gear) const;
    /// Engine speed (rpm) at a road speed (km/h) in a gear.
    float RpmAtSpeed(float speedKmh, float radius, int gear) const;
    /// One speed at rpm per gear; false (and logged, output untouched) for an empty table.
    bool GenerateSpeedsForChangingGear(float rpm, float radius, std::vector<float>& speeds) const;

    /// Samples power and torque up to the cut rpm and returns (maximum power, maximum torque), both
    /// truncated to integers; (0, 0) with empty arrays when the cut gives no sample.
    std::pair<int, int> BuildPowerAndTorqueCurves(float cutRpm, float boost, float low, float medium,
                                                  float high, const TorqueBlendWindows& windows,
                                                  std::vector<float>& power,
                                                  std::vector<float>& torque) const;

    /// low -> medium across window 1, then -> high across window 2 (an empty window counts as 0).
    static float TorqueBlend(float rpm, float low, float medium, float high,
                             const TorqueBlendWindows& windows);

private:
    engine::AnimationCurve torqueCurve_;
    float modelScale_ = 1.0f;
    float peakTorque_ = 0.0f;
    float peakTorqueRpm_ = 0.0f;
};

}  // namespace zephrin
