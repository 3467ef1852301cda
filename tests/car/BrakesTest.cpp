/*
 * Checks the brake formulas without a car: first the torque planned for each wheel, then what ABS
 * lets through. PlanBrakes turns one set of driver inputs into four wheel entries, with the fronts
 * at 0 and 1 and the rears at 2 and 3. ApplyAbs works on one wheel at a time and keeps its state
 * in a pressure between 0 and 1 that the caller owns and passes in again at each step.
 */
#include "car/drivetrain/Brakes.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// Fields not set here keep their defaults, and the expected torques rely on them, such as the 4000
// of full braking.
BrakeInput Pedal(float brake, float gas, float speedKmh) {
    BrakeInput input;
    input.brakeInput = brake;
    input.gasInput = gas;
    input.speedKmh = speedKmh;
    return input;
}

// One 0.02 s step adds 0.1667, so 0.95 is held at 1. An apply time of zero jumps straight to full
// without a division by zero, and a lever at only 0.05 drops the application to zero at once.
TEST(BrakesTest, HandbrakeRampRisesOverItsApplyTime) {
    EXPECT_FLOAT_EQ(Brakes::HandbrakeApplication(0.0f, 1.0f, 0.02f, 0.12f), 0.02f / 0.12f);
    EXPECT_FLOAT_EQ(Brakes::HandbrakeApplication(0.95f, 1.0f, 0.02f, 0.12f), 1.0f);
    EXPECT_FLOAT_EQ(Brakes::HandbrakeApplication(0.0f, 1.0f, 0.02f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Brakes::HandbrakeApplication(0.7f, 0.05f, 0.02f, 0.12f), 0.0f);
}

TEST(BrakesTest, HandbrakeAtSpeedGrowsWithSpeedAboveTheGearSpeed) {
    BrakeInput input = Pedal(0.5f, 0.0f, 100.0f);
    input.handbrakeInput = 1.0f;
    input.handbrakeApplication = 1.0f;
    input.gearSpeedKmh = 60.0f;
    const BrakePlan plan = Brakes::PlanBrakes(input);
    EXPECT_FLOAT_EQ(plan[2].torque, 3000.0f);
    EXPECT_FLOAT_EQ(plan[3].torque, 3000.0f);
    EXPECT_TRUE(plan[2].handbrake);
    // Half pedal still gives the fronts 1400 while the handbrake is pulled.
    EXPECT_FLOAT_EQ(plan[0].torque, 0.5f * 4000.0f * 0.7f);
    EXPECT_FALSE(plan[0].handbrake);

    input.speedKmh = 70.0f;
    input.handbrakeApplication = 0.5f;
    EXPECT_FLOAT_EQ(Brakes::PlanBrakes(input)[3].torque, 4000.0f);
}

TEST(BrakesTest, ServiceBrakeSplitsAndEasesWithGas) {
    struct Case {
        float brake;
        float gas;
        float speedKmh;
        float total;
    };
    // A pedal at 0.05 is inside the dead zone. Full gas divides the total by 1.8 at 3 km/h and by
    // 3 at 50 km/h, so the last case leaves 933.3 on a front wheel and 400 on a rear one.
    for (const Case& c : {Case{1.0f, 0.0f, 50.0f, 4000.0f}, Case{0.05f, 0.0f, 50.0f, 0.0f},
                          Case{1.0f, 1.0f, 3.0f, 4000.0f / 1.8f}, Case{1.0f, 1.0f, 50.0f, 4000.0f / 3.0f}}) {
        const BrakePlan plan = Brakes::PlanBrakes(Pedal(c.brake, c.gas, c.speedKmh));
        EXPECT_FLOAT_EQ(plan[0].torque, c.total * 0.7f) << c.speedKmh;
        EXPECT_FLOAT_EQ(plan[3].torque, c.total * 0.3f) << c.speedKmh;
        EXPECT_FALSE(plan[3].handbrake);
    }
}

TEST(BrakesTest, ReverseBrakesOnlyWithTheManualGearbox) {
    BrakeInput input = Pedal(1.0f, 0.0f, 10.0f);
    input.reversing = true;
    for (const WheelBrake& wheel : Brakes::PlanBrakes(input)) EXPECT_EQ(wheel.torque, 0.0f);
    input.automaticGear = false;
    // In reverse each wheel gets the full 4000, without the 70/30 split.
    for (const WheelBrake& wheel : Brakes::PlanBrakes(input)) EXPECT_EQ(wheel.torque, 4000.0f);
}

TEST(BrakesTest, LaunchClutchDumpHoldsTheRears) {
    BrakeInput input = Pedal(0.0f, 1.0f, 0.0f);
    input.launchClutchDump = true;
    const BrakePlan plan = Brakes::PlanBrakes(input);
    EXPECT_EQ(plan[0].torque, 0.0f);
    // The rears are held with neither pedal nor lever applied, and marked as handbrake, which
    // ApplyAbs passes through unreduced.
    EXPECT_EQ(plan[2].torque, 8000.0f);
    EXPECT_TRUE(plan[2].handbrake);
}

// The starting wheel rolls without slip, 20 m/s at both the contact and the tread, and its grip
// torque of 5000 is above the brake's 2000, so each test changes just what should trigger ABS.
class AbsTest : public ::testing::Test {
protected:
    AbsSettings settings;
    float pressure = 1.0f;
    AbsWheelInput wheel{2000.0f, false, true, 20.0f, 20.0f, 5000.0f};

    AbsResult Step() { return Brakes::ApplyAbs(pressure, wheel, settings, 0.02f); }
};

TEST_F(AbsTest, RollingWheelGetsTheFullTorque) {
    const AbsResult result = Step();
    EXPECT_FLOAT_EQ(result.torque, 2000.0f);
    EXPECT_FALSE(result.active);
}

TEST_F(AbsTest, WheelInTheAirReleasesCompletelyAndReportsActivity) {
    wheel.grounded = false;
    AbsResult result;
    // The release is gradual, so several steps are run; ten are enough to empty the pressure.
    for (int i = 0; i < 10; ++i) result = Step();
    EXPECT_EQ(result.torque, 0.0f);
    EXPECT_TRUE(result.active);
    EXPECT_EQ(pressure, 0.0f);
}

TEST_F(AbsTest, LockingWheelReleasesThenReappliesWhenItRollsAgain) {
    wheel.wheelSurfaceSpeed = 10.0f;  // 50 % slip
    const AbsResult released = Step();
    // One step releases 0.3, and a step of rolling gives back 0.1, so pressure falls three times
    // as fast as it returns.
    EXPECT_FLOAT_EQ(pressure, 0.7f);
    EXPECT_FLOAT_EQ(released.torque, 0.7f * 2000.0f);
    EXPECT_TRUE(released.active);
    wheel.wheelSurfaceSpeed = 20.0f;
    Step();
    EXPECT_FLOAT_EQ(pressure, 0.8f);
    // Inside the hysteresis band the pressure holds.
    wheel.wheelSurfaceSpeed = 20.0f * (1.0f - 0.14f);
    Step();
    EXPECT_FLOAT_EQ(pressure, 0.8f);
}

TEST_F(AbsTest, HandbrakeSlowSpeedAndDisabledAbsPassTheTorque) {
    // A fully locked wheel, which ABS would release if none of the three exceptions applied.
    wheel.wheelSurfaceSpeed = 0.0f;
    // The plus sign turns each lambda into a plain function pointer, so the list has a single
    // element type.
    for (auto setup : {+[](AbsWheelInput&w, AbsSettings&) { w.handbrake = true; },
                       +[](AbsWheelInput&w, AbsSettings&) { w.contactSpeed = 1.0f; },
                       +[](AbsWheelInput&, AbsSettings&s) { s.enabled = false; }}) {
        // Fresh copies keep one exception from carrying over into the next.
        AbsWheelInput w = wheel;
        AbsSettings s = settings;
        setup(w, s);
        pressure = 0.3f;
        EXPECT_FLOAT_EQ(Brakes::ApplyAbs(pressure, w, s, 0.02f).torque, 2000.0f);
        // The pressure is also put back to full, so an old release does not weaken the brake when
        // ABS takes over again.
        EXPECT_EQ(pressure, 1.0f);
    }
}

TEST_F(AbsTest, LoadSensitiveLimitCapsTheTorqueAtTheGrip) {
    wheel.gripTorque = 1000.0f;
    const AbsResult result = Step();
    // The cap is 1.05 times the grip torque, and it counts as ABS activity even though the wheel
    // does not slip.
    EXPECT_FLOAT_EQ(result.torque, 1050.0f);
    EXPECT_TRUE(result.active);
    // No brake: the pressure recovers at the apply rate.
    pressure = 0.5f;
    wheel.brakeTorque = 0.0f;
    EXPECT_EQ(Step().torque, 0.0f);
    EXPECT_FLOAT_EQ(pressure, 0.6f);
}

TEST(BrakesTest, StabilityAndAntiRoll) {
    EXPECT_EQ(Brakes::StabilityBrake(0.2f, 0.25f, 0.5f, 4000.0f), 0.0f);
    // The threshold of 0.25 only decides whether to act; the torque uses the whole value, 0.3 x
    // 0.5 x 4000 = 600.
    EXPECT_FLOAT_EQ(Brakes::StabilityBrake(0.3f, 0.25f, 0.5f, 4000.0f), 600.0f);
    EXPECT_FLOAT_EQ(Brakes::SuspensionCompression(true, 0.3f, 0.0f, -0.6f, 0.4f), 0.1f);
    EXPECT_EQ(Brakes::SuspensionCompression(false, 0.3f, 0.0f, -0.6f, 0.4f), 0.0f);
    EXPECT_FLOAT_EQ(Brakes::SuspensionCompression(true, 0.3f, 0.0f, -0.3f, 0.4f), 0.3f);
    EXPECT_FLOAT_EQ(Brakes::AntiRollForce(0.2f, 0.1f, 5000.0f), 500.0f);
}

}  // namespace
}  // namespace zephrin
