/*
 * Checks the arithmetic behind the camera's field of view without a scene: reading a curve with a
 * speed-dependent floor, smoothing the acceleration input, and easing the lens toward its target.
 * The three curves below are shared, constant inputs, picked so that expected values can be worked
 * out by hand.
 */
#include "camera/CamFovLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace zephrin {
namespace {

const engine::AnimationCurve kRising = engine::AnimationCurve::Linear(0.0f, 60.0f, 1.0f, 70.0f);
const engine::AnimationCurve kFalling = engine::AnimationCurve::Linear(0.0f, 60.0f, 1.0f, 50.0f);
const engine::AnimationCurve kInfluence = engine::AnimationCurve::Linear(0.0f, 0.0f, 200.0f, 1.0f);

TEST(CamFovLawTest, TheSpeedFloorRisesFromTheRestValueTowardTheLargerEnd) {
    struct Row {
        const char* what;
        const engine::AnimationCurve* curve;
        float x;
        std::optional<float> speed;
        float expected;
    };
    // The floor runs from the value at x = 0 to the larger end, by the influence weight. At speed
    // 100 the weight is 0.5 and the floor 60 + 0.5 * 10 = 65; x = 0.9 reads 69 and wins, while x =
    // -1 reads 60 and is lifted to 65.
    const Row rows[] = {
        {"no car: the plain curve", &kRising, 0.0f, std::nullopt, 60.0f},
        {"standing car: the rest value", &kRising, 0.0f, 0.0f, 60.0f},
        {"half weight", &kRising, 0.0f, 100.0f, 65.0f},
        {"full weight settles on the last key", &kRising, 0.0f, 200.0f, 70.0f},
        {"weight above 1 is held at 1", &kRising, 0.0f, 400.0f, 70.0f},
        {"reversing counts as standing", &kRising, 0.0f, -50.0f, 60.0f},
        {"acceleration above the floor wins", &kRising, 0.9f, 100.0f, 69.0f},
        {"braking is held at the floor", &kRising, -1.0f, 100.0f, 65.0f},
        {"a falling curve floors at its rest value", &kFalling, 1.0f, 200.0f, 60.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(CamFovLaw::EvaluateCurve(*row.curve, row.x, 1.0f, &kInfluence, row.speed), row.expected,
                    1e-3f);
    }
    EXPECT_NEAR(CamFovLaw::EvaluateCurve(kRising, 0.5f, 2.0f, nullptr, 200.0f), 70.0f, 1e-3f)
        << "accelMult scales x";
    // A curve without keys gives no weight, so the result stays at 60 where kInfluence would give
    // 70.
    const engine::AnimationCurve empty;
    EXPECT_NEAR(CamFovLaw::EvaluateCurve(kRising, 0.0f, 1.0f, &empty, 200.0f), 60.0f, 1e-3f);
}

TEST(CamFovLawTest, TheInputSmoothsTowardTheScaledSpeedChange) {
    // 1 km/h in one 0.02 s step is 50 km/h per second, 0.75 on the curve's scale.
    EXPECT_NEAR(CamFovLaw::SmoothInput(0.3f, 1.0f, 0.02f, 0.0f), 0.75f, 1e-5f) << "no smoothing: at once";
    // The share of the gap closed in one step, here about 0.105, which moves the input from 0 to
    // about 0.079.
    const float k = 1.0f - std::exp(-0.02f / 0.18f);
    EXPECT_NEAR(CamFovLaw::SmoothInput(0.0f, 1.0f, 0.02f, 0.18f), 0.75f * k, 1e-5f);
    EXPECT_TRUE(std::isfinite(CamFovLaw::SmoothInput(0.0f, 1.0f, 0.0f, 0.18f))) << "a zero step is guarded";
}

TEST(CamFovLawTest, TheLensApproachesExponentiallyAndFreezesWithoutARate) {
    EXPECT_NEAR(CamFovLaw::Approach(60.0f, 70.0f, 2.0f, 0.5f), 60.0f + 10.0f * (1.0f - std::exp(-1.0f)),
                1e-4f);
    // A zero or negative rate returns the current lens exactly, hence EXPECT_EQ.
    EXPECT_EQ(CamFovLaw::Approach(60.0f, 70.0f, 0.0f, 0.5f), 60.0f);
    EXPECT_EQ(CamFovLaw::Approach(60.0f, 70.0f, -3.0f, 0.5f), 60.0f);
    float halves = 60.0f;
    // Two steps of 0.25 s leave exp(-0.5) squared of the gap, the same exp(-1) as one step of 0.5
    // s.
    for (int i = 0; i < 2; ++i) {
        halves = CamFovLaw::Approach(halves, 70.0f, 2.0f, 0.25f);
    }
    EXPECT_NEAR(halves, CamFovLaw::Approach(60.0f, 70.0f, 2.0f, 0.5f), 1e-4f) << "the same at any frame rate";
}

}  // namespace
}  // namespace zephrin
