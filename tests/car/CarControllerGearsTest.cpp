/*
 * Steps a bare car through gear changes and watches the gear state, the clutch and the torque
 * passed on. A request flag is set, one frame lets the car take it up, and further frames carry
 * the change to its end. Gears count from 0, so gear 0 is first; reverse is held in a separate
 * flag. The template has to be edited before the car is spawned, because the start derives values
 * such as the shift delay from it.
 */
#include "tests/car/CarControllerTestSupport.h"

#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// The easing curve expected of the clutch, worked out here independently of the car. It maps 0 to
// 0, 0.5 to 0.5 and 1 to 1; 0.4 gives 0.16 * 2.2 = 0.352.
float SmoothStep01(float t) { return t * t * (3.0f - 2.0f * t); }

class CarGearsTest : public ::testing::Test {
protected:
    // A manual car starts in gear 1, so both gear fields are put back to 0. Setting them together
    // leaves no difference between the current and the requested gear.
    CarController& SpawnManual() {
        bare.Template().automaticGear = false;
        CarController& car = bare.Spawn();
        car.currentGear = 0;
        car.requestedGear = 0;
        return car;
    }

    /// Frames until the running change ends (at most 2 s).
    void FinishChange(CarController& car) {
        for (int frame = 0; frame < 100 && car.changingGear; ++frame) {
            bare.world().Frame();
        }
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_FALSE(car.changingGear);
    }

    testing::BareCar bare;
};

TEST_F(CarGearsTest, ManualDownshiftFromFirstSelectsReverseAndUpshiftFromReverseSelectsFirst) {
    CarController& car = SpawnManual();
    car.ctrShiftDown = true;
    bare.world().Frame();
    EXPECT_TRUE(car.changingGear);
    // The request is used up by the frame that reads it. If it stayed set, one press would shift
    // again and again.
    EXPECT_FALSE(car.ctrShiftDown);
    FinishChange(car);
    EXPECT_TRUE(car.reverseGear);
    EXPECT_EQ(car.currentGear, 0);
    // A request for reverse is -1, but currentGear stays at 0 and reverseGear tells the two apart.
    EXPECT_EQ(car.requestedGear, -1);

    car.ctrShiftUp = true;
    bare.world().Frame();
    FinishChange(car);
    EXPECT_FALSE(car.reverseGear);
    EXPECT_EQ(car.currentGear, 0);
    EXPECT_EQ(car.requestedGear, 0);
}

// The start divides a manual car's delay by 1.5: 0.45 becomes 0.3.
TEST_F(CarGearsTest, TemplateShiftDelayOfAManualCarIsShortenedAtStart) {
    bare.Template().automaticGear = false;
    bare.Template().gearShiftingDelay = 0.45f;
    CarController& car = bare.Spawn();
    EXPECT_FLOAT_EQ(car.gearShiftingDelay, 0.3f);
    EXPECT_EQ(car.currentGear, 1);
    EXPECT_EQ(car.requestedGear, 1);
}

// A second request retargets the change; once the first target was applied (45 %) the new one is
// applied at once.
TEST_F(CarGearsTest, SecondManualRequestRetargetsTheRunningChange) {
    CarController& car = SpawnManual();
    car.ctrShiftUp = true;
    bare.world().Frame();
    ASSERT_TRUE(car.changingGear);
    car.ctrShiftUp = true;
    bare.world().Frame();
    EXPECT_EQ(car.requestedGear, 2);
    EXPECT_EQ(car.currentGear, 0) << "target not applied before 45 % of the change";

    // Runs until the target has been applied; the second condition ends the loop if the change
    // finishes without that.
    while (!car.shiftInProgress && car.changingGear) {
        bare.world().Frame();
    }
    // Straight from 0 to 2: the first target, gear 1, was replaced before it was ever applied.
    ASSERT_EQ(car.currentGear, 2);
    car.ctrShiftUp = true;
    bare.world().Frame();
    EXPECT_EQ(car.currentGear, 3) << "applied at once after the 45 % point";
    FinishChange(car);
    EXPECT_EQ(car.currentGear, 3);
}

TEST_F(CarGearsTest, ClutchOpensFullyFromAQuarterOfTheShiftUntilTheCloseStart) {
    CarController& car = bare.Spawn();
    const struct {
        float closeRatio;
        // The close start is 1 minus the ratio, held between 0.45 and 0.8: 0.3 gives 0.7, 0.1
        // would give 0.9 and is cut to 0.8, and 0.9 would give 0.1 and is raised to 0.45.
        float closeStart;
    } ratios[] = {{0.55f, 0.45f}, {0.1f, 0.8f}, {0.3f, 0.7f}, {0.9f, 0.45f}};
    for (const auto& r : ratios) {
        car.shiftClutchCloseDurationRatio = r.closeRatio;
        ASSERT_FLOAT_EQ(car.ShiftClutchCloseStart(), r.closeStart) << r.closeRatio;
        const float c = r.closeStart;
        // The clutch opens over the first quarter, so 0.1 of the shift is 0.1 / 0.25 = 0.4 of the
        // opening.
        EXPECT_FLOAT_EQ(car.ShiftClutchInput(0.1f), SmoothStep01(0.4f));
        EXPECT_EQ(car.ShiftClutchInput(0.25f), 1.0f);
        EXPECT_EQ(car.ShiftClutchInput(c - 0.01f), 1.0f);
        // Halfway through closing, where the curve passes 0.5 whatever the close start: for 0.7
        // this is 0.85.
        const float midClose = c + (1.0f - c) * 0.5f;
        EXPECT_NEAR(car.ShiftClutchInput(midClose), 0.5f, 1e-5f);
        EXPECT_EQ(car.ShiftClutchInput(1.0f), 0.0f);
    }
}

TEST_F(CarGearsTest, ReleasingTheHandbrakeAtStandstillWithThrottleDumpsTheClutch) {
    CarController& car = bare.Spawn();
    car.ctrHandbrake = 1.0f;
    car.ctrAcceleration = 0.5f;
    // This frame is needed to arm the kick: the car has to see the handbrake held before it can
    // see it released.
    bare.world().Frame();
    ASSERT_TRUE(car.clutchKickArmed);
    EXPECT_EQ(car.clutchInput, 1.0f);

    car.ctrHandbrake = 0.0f;
    bare.world().Frame();
    EXPECT_TRUE(car.clutchKickActive);
    EXPECT_TRUE(car.launchClutchDumpActive);
    EXPECT_GT(car.clutchInput, 0.0f);
    bare.world().Frame(20);
    EXPECT_FALSE(car.clutchKickActive) << "the kick ends after its longest slip time";
    EXPECT_EQ(car.clutchInput, 0.0f);
}

// A throttle of 0.2 counts as none here, while 0.5 in the test above is enough for the kick.
TEST_F(CarGearsTest, ReleasingTheHandbrakeAtStandstillWithoutThrottleClosesTheClutchAtOnce) {
    CarController& car = bare.Spawn();
    car.ctrHandbrake = 1.0f;
    car.ctrAcceleration = 0.2f;
    bare.world().Frame();
    car.ctrHandbrake = 0.0f;
    bare.world().Frame();
    EXPECT_FALSE(car.clutchKickActive);
    EXPECT_FALSE(car.launchClutchDumpActive);
    EXPECT_EQ(car.clutchInput, 0.0f);
}

TEST_F(CarGearsTest, ClutchTorqueMultiplierRisesThroughTheChangeAndItsTail) {
    CarController& car = SpawnManual();
    EXPECT_EQ(car.GetClutchTorqueMultiplier(), 1.0f);
    car.ctrShiftUp = true;
    bare.world().Frame();
    EXPECT_FLOAT_EQ(car.GetClutchTorqueMultiplier(), car.shiftClutchTorqueMultiplier);
    FinishChange(car);
    // The change is over but the clutch is not yet back to full torque. The tail covers the rest
    // and has ended 10 frames (0.2 s) later.
    EXPECT_TRUE(car.shiftClutchTailActive);
    EXPECT_LE(car.GetClutchTorqueMultiplier(), 1.0f);
    bare.world().Frame(10);
    EXPECT_FALSE(car.shiftClutchTailActive);
    EXPECT_EQ(car.GetClutchTorqueMultiplier(), 1.0f);
}

TEST_F(CarGearsTest, NewGearRatiosClampTheGearState) {
    CarController& car = bare.Spawn();
    car.currentGear = 5;
    car.requestedGear = 5;
    // Three ratios make 2 the highest valid index. Both gear fields must come down from 5, or they
    // would point past the end of the new table.
    car.SetGearRatios({3.0f, 2.0f, 1.0f});
    EXPECT_EQ(car.totalGears, 3);
    EXPECT_EQ(car.topGear, 2);
    EXPECT_EQ(car.currentGear, 2);
    EXPECT_EQ(car.requestedGear, 2);
}

TEST_F(CarGearsTest, SwitchingTheGearboxModeScalesTheShiftDelayOnce) {
    CarController& car = bare.Spawn();
    const float automaticDelay = car.gearShiftingDelay;
    car.reverseRequestArmed = true;
    car.SetManualTransmission(true);
    EXPECT_FALSE(car.automaticGear);
    EXPECT_FALSE(car.reverseRequestArmed);
    EXPECT_FLOAT_EQ(car.gearShiftingDelay, automaticDelay / 1.5f);
    // Asking for the mode already in use must not divide by 1.5 again; otherwise the delay would
    // shrink with each repeated call and the way back would not restore it.
    car.SetManualTransmission(true);
    EXPECT_FLOAT_EQ(car.gearShiftingDelay, automaticDelay / 1.5f);
    car.SetManualTransmission(false);
    EXPECT_FLOAT_EQ(car.gearShiftingDelay, automaticDelay);
}

}  // namespace
}  // namespace zephrin
