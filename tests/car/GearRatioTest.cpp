/*
 * Checks how GearRatio turns gears, a differential and a torque curve into overall ratios, speeds,
 * wheel torque and power samples. Gears count from 0, and the overall ratio is gear times
 * differential times model scale, which the speed and wheel torque conversions build on. Curves
 * are read over rpm divided by 10000. The edge cases pin what happens with empty tables, gears out
 * of range and windows of zero width.
 */
#include "car/GearRatio.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// The overall ratios are 3 * 4 = 12 and 1.5 * 4 = 6 at the default model scale, and the expected
// values below rest on these.
GearRatio TwoGears() {
    GearRatio ratio;
    ratio.SetGearRatios({3.0f, 1.5f});
    ratio.differentialRatio = 4.0f;
    return ratio;
}

TEST(GearRatioTest, ModelScaleIsNeverBelowATenth) {
    GearRatio ratio;
    ratio.SetModelScale(0.05f);
    EXPECT_FLOAT_EQ(ratio.modelScale(), 0.1f);
    ratio.SetModelScale(1.27f);
    EXPECT_FLOAT_EQ(ratio.modelScale(), 1.27f);
}

TEST(GearRatioTest, OverallRatioScalesGearAndDifferentialAndReverseUsesFirstGear) {
    GearRatio ratio = TwoGears();
    ratio.SetModelScale(2.0f);
    struct Case {
        int gear;
        bool reverse;
        float expected;
    };
    // With scale 2 the ratios become 24 and 12. Gear 5 is clamped to the last gear and -3 to the
    // first, while reverse takes the first gear whatever index is passed.
    for (const Case& c : {Case{0, false, 24.0f}, Case{1, false, 12.0f}, Case{1, true, 24.0f},
                          Case{5, false, 12.0f}, Case{-3, false, 24.0f}}) {
        EXPECT_FLOAT_EQ(ratio.OverallRatio(c.gear, c.reverse), c.expected) << "gear " << c.gear;
    }
    ratio.SetGearRatios({});
    EXPECT_EQ(ratio.OverallRatio(0, false), 0.0f);
}

TEST(GearRatioTest, SpeedAndRpmConvertBothWays) {
    const GearRatio ratio = TwoGears();
    // 6000 rpm in gear 1 (overall 6) on 0.3 m wheels: 6000 / 6 * 0.3 * 0.3769911 km/h.
    const float speed = ratio.SpeedAtRpm(6000.0f, 0.3f, 1);
    EXPECT_NEAR(speed, 113.097f, 1e-3f);
    EXPECT_NEAR(ratio.RpmAtSpeed(speed, 0.3f, 1), 6000.0f, 0.05f);
    EXPECT_EQ(ratio.RpmAtSpeed(-10.0f, 0.3f, 1), 0.0f);
}

TEST(GearRatioTest, TinyOverallRatioCountsAsTenThousandth) {
    GearRatio ratio;
    ratio.SetGearRatios({0.0f});
    // The zero ratio is replaced by 0.0001, so the speed is large, about 3770 km/h, but finite.
    EXPECT_NEAR(ratio.SpeedAtRpm(1.0f, 1.0f, 0), 1.0f / 0.0001f * 0.3769911f, 0.05f);
}

TEST(GearRatioTest, WheelTorqueReadsTheCurveAtClampedNormalisedRpm) {
    GearRatio ratio = TwoGears();
    ratio.SetTorqueCurve(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 100.0f));
    // 5000 rpm reads the curve at 0.5, which gives 50, then times the multiplier 2 and the overall
    // ratio 6 makes 600. 20000 rpm is clamped to the curve's end.
    EXPECT_NEAR(ratio.WheelTorque(5000.0f, 2.0f, 1, false), 50.0f * 2.0f * 6.0f, 1e-3f);
    EXPECT_NEAR(ratio.WheelTorque(20000.0f, 1.0f, 1, false), 100.0f * 6.0f, 1e-3f);
    EXPECT_NEAR(ratio.TorqueAt(0.25f, 2.0f), 50.0f, 1e-3f);
}

TEST(GearRatioTest, PeakScanFindsTheLargestSampleIncludingTheEnd) {
    GearRatio ratio;
    // Flat keys: the curve peaks exactly at its middle key.
    ratio.SetTorqueCurve(engine::AnimationCurve{{0.0f, 0.2f}, {0.45f, 0.9f}, {1.0f, 0.5f}});
    EXPECT_NEAR(ratio.peakTorqueRpm(), 4500.0f, 1.0f);
    EXPECT_NEAR(ratio.peakTorque(), 0.9f, 1e-4f);
    // This curve still rises at its last key, so a scan that stopped one sample short would miss
    // the peak.
    ratio.SetTorqueCurve(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_NEAR(ratio.peakTorqueRpm(), 10000.0f, 1e-2f);
}

TEST(GearRatioTest, SpeedsForChangingGearOnePerGearAndEmptyTableLogged) {
    GearRatio ratio = TwoGears();
    std::vector<float> speeds;
    ASSERT_TRUE(ratio.GenerateSpeedsForChangingGear(6000.0f, 0.3f, speeds));
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_FLOAT_EQ(speeds[1], ratio.SpeedAtRpm(6000.0f, 0.3f, 1));
    EXPECT_GT(speeds[1], speeds[0]);

    ratio.SetGearRatios({});
    // The marker value shows that a refused call leaves the caller's vector as it was.
    std::vector<float> untouched{7.0f};
    engine::LogCapture log;
    EXPECT_FALSE(ratio.GenerateSpeedsForChangingGear(6000.0f, 0.3f, untouched));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "GearRatio.GenerateSpeedsForChangingGear: gearRatios не должен быть пустой."));
    EXPECT_EQ(untouched, std::vector<float>{7.0f});
}

TEST(GearRatioTest, TorqueBlendMovesThroughBothWindows) {
    const TorqueBlendWindows windows = TorqueBlendWindows::Around(3000.0f, 6000.0f);
    struct Case {
        float rpm;
        float expected;
    };
    // low 1, medium 2, high 4: windows 1500..4500 and 4500..7500.
    for (const Case& c : {Case{1000.0f, 1.0f}, Case{3000.0f, 1.5f}, Case{4500.0f, 2.0f}, Case{6000.0f, 3.0f},
                          Case{9000.0f, 4.0f}}) {
        EXPECT_FLOAT_EQ(GearRatio::TorqueBlend(c.rpm, 1.0f, 2.0f, 4.0f, windows), c.expected) << c.rpm;
    }
    // Windows of zero width add nothing, so the blend stays at low even far above both of them.
    const TorqueBlendWindows empty{2000.0f, 2000.0f, 5000.0f, 5000.0f};
    EXPECT_FLOAT_EQ(GearRatio::TorqueBlend(9000.0f, 1.0f, 2.0f, 4.0f, empty), 1.0f);
}

TEST(GearRatioTest, PowerCurveSamplesUpToTheCut) {
    GearRatio ratio;
    ratio.SetTorqueCurve(engine::AnimationCurve::Constant(0.0f, 1.0f, 200.0f));
    const TorqueBlendWindows windows = TorqueBlendWindows::Around(3000.0f, 6000.0f);
    std::vector<float> power;
    std::vector<float> torque;
    const auto [maxPower, maxTorque] =
        ratio.BuildPowerAndTorqueCurves(8000.0f, 1.0f, 1.0f, 1.0f, 1.0f, windows, power, torque);
    // One sample stands for 100 rpm up to the cut, so 8000 gives 80.
    ASSERT_EQ(power.size(), 80u);
    ASSERT_EQ(torque.size(), 80u);
    // t starts at 1/80; power uses t after its step: (0.0125 + 0.01) * 10000 * 200 / 7021.
    EXPECT_NEAR(power[0], 225.0f * 200.0f / 7021.0f, 1e-3f);
    EXPECT_EQ(maxTorque, 200);
    // Torque is constant, so power grows with rpm and the last sample is the largest. The result
    // is cut down to a whole number.
    EXPECT_EQ(maxPower, static_cast<int>(power.back()));

    // A cut of 50 rpm is too low for a single sample. The maxima are 0, and the samples of the
    // previous call are cleared rather than left behind.
    const auto none = ratio.BuildPowerAndTorqueCurves(50.0f, 1.0f, 1.0f, 1.0f, 1.0f, windows, power, torque);
    EXPECT_EQ(none, std::make_pair(0, 0));
    EXPECT_TRUE(power.empty());
}

}  // namespace
}  // namespace zephrin
