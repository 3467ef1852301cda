/*
 * Feeds the driveline loss estimator a steady drift and checks when it forms, keeps, freezes or
 * drops its estimate. All memory between steps sits in the state struct, while the input is
 * rebuilt from the fixture's fields. The first step primes a sampling window and the next two fill
 * it, which is why many tests begin with three steps and a known loss of 200.
 */
#include "car/drivetrain/DrivelineLossEstimator.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// A rear-driven car drifting in third: each rear wheel gets 100 N m.
class DrivelineLossEstimatorTest : public ::testing::Test {
protected:
    DrivelineLossState state;
    LossStepInput input;
    float now = 10.0f;

    void SetUp() override {
        input.eligible = true;
        input.gas = 1.0f;
        input.currentGear = 2;
        input.stepSec = 0.15f;
        input.engineRpm = 6000.0f;
        input.wheelSideTargetRpm = 5800.0f;
        LossWheelSample front;
        // Mass 20 and radius 0.5 give the wheel inertia used below: 0.5 * 20 * 0.5 * 0.5 = 2.5.
        // The 800 is the starting rpm.
        LossWheelSample rear{0.5f, true, 3000.0f, 0.0f, 800.0f, 20.0f, 0.5f, 100.0f};
        input.wheels = {front, front, rear, rear};
    }

    // Advances the clock before each step, so afterwards `now` is the time the last step saw and
    // can be compared with the estimate's time stamp.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            now += input.stepSec;
            input.nowSec = now;
            DrivelineLossEstimator::Step(state, input);
        }
    }
    void SetRearRpm(float rpm) { input.wheels[2].rpm = input.wheels[3].rpm = rpm; }
};

TEST_F(DrivelineLossEstimatorTest, TorqueThatDoesNotSpinTheWheelsUpIsLost) {
    Step();  // primes the window
    EXPECT_TRUE(state.lossSamplePrimed);
    EXPECT_EQ(state.lossEstimateGear, 2);
    Step(2);
    // Both rear wheels get 100 and their rpm stays at 800, so the whole 200 counts as lost.
    EXPECT_FLOAT_EQ(state.drivelineLossEstimate, 200.0f);
    EXPECT_FLOAT_EQ(state.drivelineLossEstimateTime, now);
    EXPECT_FLOAT_EQ(state.lossEstimateRpm, 5800.0f);
}

TEST_F(DrivelineLossEstimatorTest, TorqueThatSpinsTheWheelsUpIsNotLost) {
    Step();
    // Each wheel (inertia 2.5) gains 100 rpm per step: 26.18 N m s, against 15 N m s of drive.
    SetRearRpm(900.0f);
    Step();
    SetRearRpm(1000.0f);
    Step();
    // The wheels gain more than the drive supplies, which would make the loss negative; it is held
    // at 0. The time stamp still moves, so this counts as a valid estimate.
    EXPECT_EQ(state.drivelineLossEstimate, 0.0f);
    EXPECT_FLOAT_EQ(state.drivelineLossEstimateTime, now);
}

TEST_F(DrivelineLossEstimatorTest, LiftingTheThrottleDiscardsTheWindowButKeepsTheEstimate) {
    Step(3);
    ASSERT_FLOAT_EQ(state.drivelineLossEstimate, 200.0f);
    // Runs on into the next window, so that lifting the throttle has something to discard.
    Step();
    input.gas = 0.4f;
    Step();
    EXPECT_FALSE(state.lossSamplePrimed);
    EXPECT_EQ(state.lossSampleTime, 0.0f);
    EXPECT_EQ(state.lossAccumulator, 0.0f);
    EXPECT_FLOAT_EQ(state.drivelineLossEstimate, 200.0f);
}

TEST_F(DrivelineLossEstimatorTest, AGearChangeRestartsSamplingAndClearsTheEstimate) {
    Step(3);
    input.currentGear = 3;
    Step();
    EXPECT_EQ(state.drivelineLossEstimate, 0.0f);
    // The time -1000 marks that there is no estimate. Sampling for the new gear is primed within
    // the same step.
    EXPECT_FLOAT_EQ(state.drivelineLossEstimateTime, -1000.0f);
    EXPECT_EQ(state.lossEstimateGear, 3);
    EXPECT_TRUE(state.lossSamplePrimed);
}

TEST_F(DrivelineLossEstimatorTest, HandbrakeFreezesTheEstimateWithItsMargin) {
    Step(3);
    input.handbrake = 1.0f;
    input.clutch = 1.0f;
    Step();
    EXPECT_TRUE(state.handbrakeLossHold);
    // The margin is a quarter: 200 * 1.25 = 250. The five steps that follow must not apply it
    // again.
    EXPECT_FLOAT_EQ(state.handbrakeHeldLoss, 250.0f);
    Step(5);
    EXPECT_FLOAT_EQ(state.handbrakeHeldLoss, 250.0f);
    // Handbrake released with the clutch still pressed: the hold stays.
    input.handbrake = 0.0f;
    Step();
    EXPECT_TRUE(state.handbrakeLossHold);
    // Both released: the estimate comes back without the margin.
    input.clutch = 0.0f;
    Step();
    EXPECT_FALSE(state.handbrakeLossHold);
    EXPECT_FLOAT_EQ(state.drivelineLossEstimate, 200.0f);
    EXPECT_EQ(state.handbrakeHeldLoss, 0.0f);
}

TEST_F(DrivelineLossEstimatorTest, AStaleEstimateIsNotHeld) {
    Step(3);
    // With the step's own 0.15 s, the estimate is 1.15 s old when the handbrake comes on.
    now += 1.0f;
    input.handbrake = 1.0f;
    Step();
    EXPECT_EQ(state.handbrakeHeldLoss, 0.0f);
    EXPECT_EQ(state.drivelineLossEstimate, 0.0f);
}

TEST_F(DrivelineLossEstimatorTest, ADrivenWheelInTheAirInvalidatesTheWindow) {
    // Primes the window and fills half of it, so no estimate exists yet and its time must still
    // read -1000.
    Step(2);
    input.wheels[3].grounded = false;
    Step();
    EXPECT_FALSE(state.lossSamplePrimed);
    EXPECT_EQ(state.lossSampleTime, 0.0f);
    EXPECT_FLOAT_EQ(state.drivelineLossEstimateTime, -1000.0f);
}

TEST_F(DrivelineLossEstimatorTest, LeavingDriftModeResetsEverything) {
    Step(3);
    input.eligible = false;
    Step();
    EXPECT_EQ(state.drivelineLossEstimate, 0.0f);
    EXPECT_EQ(state.lossEstimateGear, -1);
    EXPECT_FALSE(state.lossSamplePrimed);
    EXPECT_FLOAT_EQ(state.lossEstimateBoost, 1.0f);
}

}  // namespace
}  // namespace zephrin
