/*
 * Checks the engine arithmetic by calling EngineModel's static functions with plain numbers,
 * without a car or a physics world. Most cases stand alone, because the previous rpm, the inputs
 * and the settings go in as arguments and the result comes back as a value. The rev limiter
 * differs: UpdateRevLimiter changes a state that lives on between calls, so its tests are
 * timelines whose calls must keep their order.
 */
#include "car/drivetrain/EngineModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

TEST(EngineModelTest, TorqueShapeBlendsAcrossBothWindows) {
    TorqueShape shape;
    shape.low = 0.8f;
    shape.medium = 1.0f;
    shape.high = 1.4f;
    struct Case {
        float rpm;
        float expected;
    };
    // 2000 rpm is the midpoint from low to medium, (0.8 + 1.0) / 2 = 0.9, and 5000 rpm the
    // midpoint from medium to high, (1.0 + 1.4) / 2 = 1.2. Outside the windows the factor is flat.
    for (const Case& c : {Case{1000.0f, 0.8f}, Case{2000.0f, 0.9f}, Case{3000.0f, 1.0f}, Case{5000.0f, 1.2f},
                          Case{8000.0f, 1.4f}}) {
        EXPECT_FLOAT_EQ(EngineModel::TorqueShapeFactor(c.rpm, shape), c.expected) << c.rpm;
    }
    // A window of zero width is skipped instead of divided by, so even 8000 rpm keeps the medium
    // factor and never reaches high.
    shape.mediumToHighStartRpm = shape.mediumToHighEndRpm = 5000.0f;
    EXPECT_FLOAT_EQ(EngineModel::TorqueShapeFactor(8000.0f, shape), 1.0f);
}

TEST(EngineModelTest, TorqueCapOnlyActsAboveTheCap) {
    EXPECT_FLOAT_EQ(EngineModel::TorqueCapFactor(0.0f, 1.0f, 2.0f, 1.0f, 500.0f), 1.0f);
    EXPECT_FLOAT_EQ(EngineModel::TorqueCapFactor(800.0f, 1.0f, 2.0f, 1.0f, 300.0f), 1.0f);
    // The torque is 500 * 2 = 1000 against a cap of 800, so the factor is 800 / 1000 = 0.8. With
    // 300 it is 600, below the cap, and the factor stays 1. A cap of 0 means no cap.
    EXPECT_FLOAT_EQ(EngineModel::TorqueCapFactor(800.0f, 1.0f, 2.0f, 1.0f, 500.0f), 0.8f);
}

TEST(EngineModelTest, SimpleTargetWithClutchPressed) {
    // Clutch fully pressed, full gas: L + 200.
    EXPECT_FLOAT_EQ(EngineModel::SimpleTargetRpm(3000.0f, 1.0f, 7500.0f, 1.0f, false, 1000.0f), 7700.0f);
    // During a fuel cut: 200 above zero throttle, floored at idle.
    EXPECT_FLOAT_EQ(EngineModel::SimpleTargetRpm(3000.0f, 1.0f, 7500.0f, 1.0f, true, 1000.0f), 1000.0f);
    // Idle is lowered to 100 here so that its floor no longer hides the 200 rpm which the cut
    // leaves as target.
    EXPECT_FLOAT_EQ(EngineModel::SimpleTargetRpm(3000.0f, 1.0f, 7500.0f, 1.0f, true, 100.0f), 200.0f);
    // Clutch engaged follows the wheels.
    EXPECT_FLOAT_EQ(EngineModel::SimpleTargetRpm(3000.0f, 0.0f, 7500.0f, 1.0f, false, 1000.0f), 3200.0f);
}

TEST(EngineModelTest, IdleWobbleAmplitudeIsAtMostATenthOfIdle) {
    EXPECT_FLOAT_EQ(EngineModel::IdleWobbleAmplitude(35.0f, 1000.0f), 35.0f);
    // A tenth of 300 is 30, which is less than the requested 35 and wins. A negative idle gives 0,
    // not a negative amplitude.
    EXPECT_FLOAT_EQ(EngineModel::IdleWobbleAmplitude(35.0f, 300.0f), 30.0f);
    EXPECT_FLOAT_EQ(EngineModel::IdleWobbleAmplitude(35.0f, -50.0f), 0.0f);
}

TEST(EngineModelTest, IdleTargetWobblesOnlyAtIdleWithoutThrottle) {
    const IdleSettings idle{1000.0f, 35.0f, 0.45f};
    // A quarter period of the main wave: wobble = 0.65 + 0.35 sin(2.37 pi/2 + 1.1).
    const double t = 0.25 / 0.45;
    // The main wave is at its peak of 1 here, which leaves its weight of 0.65. The second wave is
    // near -0.99, so the wobble is about 0.30 and the target about 1010.6 rpm.
    const float wobble = 0.65f + 0.35f * std::sin(2.37f * 1.5707964f + 1.1f);
    EXPECT_NEAR(EngineModel::IdleTargetRpm(t, 0.0f, 1000.0f, idle, false), 1000.0f + 35.0f * wobble, 1e-2f);
    // From here on each case breaks one condition for the wobble: throttle applied, rpm well above
    // idle, the final flag set, or a wave frequency of 0. Each must give the plain idle rpm.
    EXPECT_FLOAT_EQ(EngineModel::IdleTargetRpm(t, 0.2f, 1000.0f, idle, false), 1000.0f);
    EXPECT_FLOAT_EQ(EngineModel::IdleTargetRpm(t, 0.0f, 1400.0f, idle, false), 1000.0f);
    EXPECT_FLOAT_EQ(EngineModel::IdleTargetRpm(t, 0.0f, 1000.0f, idle, true), 1000.0f);
    EXPECT_FLOAT_EQ(EngineModel::IdleTargetRpm(t, 0.0f, 1000.0f, {1000.0f, 35.0f, 0.0f}, false), 1000.0f);
}

TEST(EngineModelTest, SoftRevLimitFactor) {
    // Zone 150, 0.6 at the limit: half-way in, the smoothstep is 0.5 and the factor 0.8.
    EXPECT_NEAR(EngineModel::SoftRevLimitFactor(7425.0f, 7500.0f, 150.0f, 0.6f, false), 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(EngineModel::SoftRevLimitFactor(7500.0f, 7500.0f, 150.0f, 0.6f, false), 0.6f);
    EXPECT_FLOAT_EQ(EngineModel::SoftRevLimitFactor(7000.0f, 7500.0f, 150.0f, 0.6f, false), 1.0f);
    // A zone of zero width turns the soft limit off, even exactly at the limit. The flag in the
    // next case overrides everything and gives 0 although 7000 rpm lies below the zone.
    EXPECT_FLOAT_EQ(EngineModel::SoftRevLimitFactor(7500.0f, 7500.0f, 0.0f, 0.6f, false), 1.0f);
    EXPECT_FLOAT_EQ(EngineModel::SoftRevLimitFactor(7000.0f, 7500.0f, 150.0f, 0.6f, true), 0.0f);
}

TEST(EngineModelTest, RevLimiterDropIsAtLeastTenRpm) {
    // Both ends are raised to 10 if they are smaller, and bounds given in the wrong order are
    // swapped, so the pair is always usable as a minimum and a maximum.
    EXPECT_EQ(EngineModel::RevLimiterDropRange(3.0f, 5.0f), std::make_pair(10.0f, 10.0f));
    EXPECT_EQ(EngineModel::RevLimiterDropRange(160.0f, 80.0f), std::make_pair(80.0f, 160.0f));
}

// Keeps one limiter state, its settings and a generator with a fixed seed for the length of a
// test, so successive Update calls act on the same cut. The settings are the shortest cut time in
// seconds and the bounds of the rpm drop.
class RevLimiterTest : public ::testing::Test {
protected:
    RevLimiterState state;
    RevLimiterSettings settings{0.05f, 80.0f, 160.0f};
    engine::RandomGenerator random{7};

    RevLimiterEvent Update(float rpm, float now, bool active = true) {
        return EngineModel::UpdateRevLimiter(state, rpm, 7500.0f, now, active, settings, random);
    }
};

TEST_F(RevLimiterTest, CutStartsAtTheLimitAndEndsAfterTimeAndDrop) {
    EXPECT_EQ(Update(7499.0f, 0.0f), RevLimiterEvent::None);
    EXPECT_EQ(Update(7500.0f, 1.0f), RevLimiterEvent::CutStarted);
    EXPECT_TRUE(state.fuelCutActive);
    EXPECT_GE(state.rpmDrop, 80.0f);
    EXPECT_LE(state.rpmDrop, 160.0f);
    EXPECT_FLOAT_EQ(state.fuelCutUntil, 1.05f);
    // Dropped far enough but too early, then late enough but not dropped.
    EXPECT_EQ(Update(7000.0f, 1.01f), RevLimiterEvent::None);
    // The required drop is drawn at random when the cut starts, so the threshold is computed from
    // the state. One rpm above it the cut still holds, although its time ended at 1.05.
    EXPECT_EQ(Update(7500.0f - state.rpmDrop + 1.0f, 1.1f), RevLimiterEvent::None);
    EXPECT_EQ(Update(7500.0f - state.rpmDrop, 1.1f), RevLimiterEvent::CutEnded);
    EXPECT_FALSE(state.fuelCutActive);
    EXPECT_EQ(state.rpmDrop, 0.0f);
}

TEST_F(RevLimiterTest, EngineOffOrStartingEndsTheCutAtOnce) {
    ASSERT_EQ(Update(7600.0f, 0.0f), RevLimiterEvent::CutStarted);
    // Neither the time nor the drop is met here, so the inactive flag alone ends the cut. The
    // repeat returns None because the end is reported once.
    EXPECT_EQ(Update(7600.0f, 0.0f, false), RevLimiterEvent::CutEnded);
    EXPECT_EQ(Update(7600.0f, 0.0f, false), RevLimiterEvent::None);
    EXPECT_FALSE(state.fuelCutActive);
}

TEST(EngineModelTest, PresentedRpmStartsAtEngineRpmThenEases) {
    const PresentedRpmSettings settings;
    EXPECT_FLOAT_EQ(EngineModel::PresentedRpmStep(0.0f, false, 3000.0f, 0.0f, false, 0.02f, settings),
                    3000.0f);
    // At rest the response is 12 per second.
    const float eased = EngineModel::PresentedRpmStep(1000.0f, true, 1500.0f, 0.0f, false, 0.02f, settings);
    // The share of the gap closed in a step is 1 - exp(-12 * 0.02), about 0.21, so the 500 rpm gap
    // shrinks by about 107. The exponential form keeps the value from overshooting however long
    // the step is.
    EXPECT_NEAR(eased, 1000.0f + 500.0f * (1.0f - std::exp(-0.24f)), 1e-2f);
    // A jump of 800 rpm or more uses the fast response.
    const float jump = EngineModel::PresentedRpmStep(1000.0f, true, 2000.0f, 0.0f, false, 0.02f, settings);
    // An exponent of 0.9 over 0.02 s is a response of 45 per second, which closes about 59 percent
    // of the gap in one step.
    EXPECT_NEAR(jump, 1000.0f + 1000.0f * (1.0f - std::exp(-0.9f)), 1e-2f);
    PresentedRpmSettings raw;
    raw.smooth = false;
    EXPECT_FLOAT_EQ(EngineModel::PresentedRpmStep(1000.0f, true, 2000.0f, 0.0f, false, 0.02f, raw), 2000.0f);
}

TEST(EngineModelTest, TargetRpmFloorsAtIdleWhenRunningAndCapsAboveLimit) {
    EXPECT_FLOAT_EQ(EngineModel::TargetRpm(100.0f, 10.0f, true, true, 1000.0f, 7500.0f), 1000.0f);
    EXPECT_FLOAT_EQ(EngineModel::TargetRpm(100.0f, 10.0f, true, false, 1000.0f, 7500.0f), 1000.0f);
    // Wheel rpm times ratio is 50 * 10 = 500. The engine is not running, so the idle floor does
    // not lift it.
    EXPECT_FLOAT_EQ(EngineModel::TargetRpm(50.0f, 10.0f, true, false, 1000.0f, 7500.0f), 500.0f);
    // 1000 * 10 = 10000 is cut to the limit plus 200. With the first flag false, as in the next
    // two cases, the wheels are ignored and the result is idle or 0.
    EXPECT_FLOAT_EQ(EngineModel::TargetRpm(1000.0f, 10.0f, true, true, 1000.0f, 7500.0f), 7700.0f);
    EXPECT_FLOAT_EQ(EngineModel::TargetRpm(500.0f, 10.0f, false, true, 1000.0f, 7500.0f), 1000.0f);
    EXPECT_FLOAT_EQ(EngineModel::TargetRpm(500.0f, 10.0f, false, false, 1000.0f, 7500.0f), 0.0f);
}

TEST(EngineModelTest, SimpleRpmModelSnapsNearTheLimitAndIsRateLimited) {
    // Near the limit, off full throttle, the rpm jumps to the target.
    EXPECT_FLOAT_EQ(EngineModel::SimpleRpmStep(7200.0f, 6000.0f, 1.0f, 7500.0f, false, 0.5f, 0.02f, 1.0f),
                    6000.0f);
    // The step covers 0.02 * 10 = 0.2 of the 2000 rpm gap, which adds 400.
    EXPECT_FLOAT_EQ(EngineModel::SimpleRpmStep(3000.0f, 5000.0f, 1.0f, 7500.0f, false, 1.0f, 0.02f, 10.0f),
                    3400.0f);
    EXPECT_FLOAT_EQ(EngineModel::LimitRpmChange(5000.0f, 3000.0f, 0.02f, 8000.0f, 6000.0f), 3160.0f);
    // A fall rate of 10 per second would allow only 0.2 rpm in this step. The result drops by 2,
    // so the rate is held to at least 100 per second.
    EXPECT_FLOAT_EQ(EngineModel::LimitRpmChange(1000.0f, 3000.0f, 0.02f, 8000.0f, 10.0f), 2998.0f);
}

TEST(EngineModelTest, DrivenWheelRpmByDriveType) {
    struct Case {
        DriveType type;
        float expected;
    };
    // Fronts 100 and 200, rears -300 and -500.
    for (const Case& c :
         {Case{DriveType::FWD, 150.0f}, Case{DriveType::RWD, 400.0f},
          Case{DriveType::AWD, std::abs(0.35f * 150.0f - 0.65f * 400.0f)}, Case{DriveType::DRIFT, 125.0f}}) {
        EXPECT_FLOAT_EQ(EngineModel::DrivenWheelRpm(c.type, 100.0f, 200.0f, -300.0f, -500.0f), c.expected);
    }
}

TEST(EngineModelTest, ReverseAllowedLatch) {
    EXPECT_TRUE(EngineModel::ReverseAllowed(false, true, 1.0f, 50.0f, 10.0f));
    EXPECT_TRUE(EngineModel::ReverseAllowed(false, false, 0.0f, 4.0f, 0.5f));
    EXPECT_FALSE(EngineModel::ReverseAllowed(true, false, 0.5f, 40.0f, 10.0f));
    // This differs from the case above only in the sign of the last argument: 10 refuses reverse
    // and -10 allows it.
    EXPECT_TRUE(EngineModel::ReverseAllowed(true, false, 0.5f, 40.0f, -10.0f));
    EXPECT_FALSE(EngineModel::ReverseAllowed(false, false, 0.0f, 40.0f, 10.0f));
}

TEST(EngineModelTest, SteeringWheelShowsTheLargerFrontAngle) {
    EXPECT_FLOAT_EQ(EngineModel::SteeringWheelAngle(10.0f, 12.0f), 12.0f);
    EXPECT_FLOAT_EQ(EngineModel::SteeringWheelAngle(-10.0f, -12.0f), -12.0f);
    // A first angle this close to zero gives 0, even though the second wheel stands at 3.
    EXPECT_FLOAT_EQ(EngineModel::SteeringWheelAngle(0.005f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(EngineModel::SteerLock(40.0f, 10.0f, 0.5f), 25.0f);
    // The blend position is clamped to 1, so 3.0 stops at the far end, 10, instead of running past
    // it.
    EXPECT_FLOAT_EQ(EngineModel::SteerLock(40.0f, 10.0f, 3.0f), 10.0f);
}

}  // namespace
}  // namespace zephrin
