/*
 * Checks the drivetrain's static functions one at a time with numbers that can be worked out by
 * hand: torque shares, inertia, clutch, engine braking, coupling limits and differentials. Most
 * calls depend on their arguments alone. Clutch synchronisation and the driveline shunt also carry
 * a state from call to call, so the order of calls matters in those two tests. Many inputs are
 * picked so that exactly one limit, such as grip, clutch capacity or response rate, decides the
 * result.
 */
#include "car/drivetrain/Drivetrain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

// Wheels 0 and 1 are the front pair, 2 and 3 the rear pair, and higher indices are extra rear
// wheels. The four shares add up to 1: for AWD, 2 * 0.175 + 2 * 0.325.
TEST(DrivetrainTest, TorqueSharesByDriveType) {
    struct Case {
        DriveType type;
        float front;
        float rear;
    };
    for (const Case& c : {Case{DriveType::FWD, 0.5f, 0.0f}, Case{DriveType::RWD, 0.0f, 0.5f},
                          Case{DriveType::AWD, 0.175f, 0.325f}, Case{DriveType::DRIFT, 0.25f, 0.25f}}) {
        EXPECT_FLOAT_EQ(Drivetrain::WheelShare(c.type, 0, 0, true), c.front);
        EXPECT_FLOAT_EQ(Drivetrain::WheelShare(c.type, 1, 0, true), c.front);
        EXPECT_FLOAT_EQ(Drivetrain::WheelShare(c.type, 2, 0, true), c.rear);
        EXPECT_FLOAT_EQ(Drivetrain::WheelShare(c.type, 3, 0, true), c.rear);
    }
    // Two driven extra rear wheels share the rear part four ways; undriven ones get nothing.
    EXPECT_FLOAT_EQ(Drivetrain::WheelShare(DriveType::RWD, 2, 2, true), 0.25f);
    // Index 5 is the second of the two extra wheels. The rear part of 1 is divided by four, giving
    // 0.25.
    EXPECT_FLOAT_EQ(Drivetrain::WheelShare(DriveType::RWD, 5, 2, true), 0.25f);
    EXPECT_FLOAT_EQ(Drivetrain::WheelShare(DriveType::RWD, 2, 2, false), 0.5f);
    EXPECT_FLOAT_EQ(Drivetrain::WheelShare(DriveType::RWD, 5, 2, false), 0.0f);
}

TEST(DrivetrainTest, ReactionSplitsPerWheelAndShared) {
    // An AWD clutch kick gives each front 0.35 and each rear 0.65 of the kick torque.
    EXPECT_EQ(Drivetrain::SplitReaction(DriveType::AWD, 100.0f, ReactionSplit::PerWheel),
              (std::array<float, 4>{35.0f, 35.0f, 65.0f, 65.0f}));
    // Shared halves each axle's part between its two wheels, so the four values add up to the 100
    // put in. PerWheel gives each wheel its axle's full part, and the sum is 200.
    EXPECT_EQ(Drivetrain::SplitReaction(DriveType::AWD, 100.0f, ReactionSplit::Shared),
              (std::array<float, 4>{17.5f, 17.5f, 32.5f, 32.5f}));
    EXPECT_EQ(Drivetrain::SplitReaction(DriveType::RWD, 100.0f, ReactionSplit::Shared),
              (std::array<float, 4>{0.0f, 0.0f, 50.0f, 50.0f}));
    EXPECT_EQ(Drivetrain::SplitReaction(DriveType::DRIFT, 100.0f, ReactionSplit::PerWheel),
              (std::array<float, 4>{50.0f, 50.0f, 50.0f, 50.0f}));
}

TEST(DrivetrainTest, GearboxSpeedWeighsWheelsByShareAndFlipsInReverse) {
    const std::vector<float> rpms{100.0f, 100.0f, -200.0f, -220.0f};
    const std::vector<float> shares{0.0f, 0.0f, 0.5f, 0.5f};
    // The front wheels have share 0 and drop out: (-200 * 0.5 - 220 * 0.5) * 10 = -2100. Reverse
    // flips the sign, and with the last argument false the result is 0 whatever the wheels do.
    EXPECT_FLOAT_EQ(Drivetrain::GearboxSpeedFromWheels(rpms, shares, 10.0f, false, true), -2100.0f);
    EXPECT_FLOAT_EQ(Drivetrain::GearboxSpeedFromWheels(rpms, shares, 10.0f, true, true), 2100.0f);
    EXPECT_EQ(Drivetrain::GearboxSpeedFromWheels(rpms, shares, 10.0f, false, false), 0.0f);
}

TEST(DrivetrainTest, EngineOffLosesTwelveHundredOverInertiaPerSecond) {
    // 4286 rpm/s at an inertia of 0.28.
    EXPECT_NEAR(5000.0f - Drivetrain::EngineOffRpmStep(5000.0f, 0.28f, 1.0f), 4285.71f, 0.05f);
    // A full second would take off far more than 100 rpm; the result stops at 0 instead of turning
    // negative.
    EXPECT_EQ(Drivetrain::EngineOffRpmStep(100.0f, 0.28f, 1.0f), 0.0f);
}

TEST(DrivetrainTest, FrictionTorqueOpposesRotationAboveFiveRpm) {
    // The friction passed in already points against the rotation, so it lowers the torque at 300
    // rpm and raises it at -300. At 4 rpm it is ignored, which keeps it from flipping back and
    // forth around standstill.
    EXPECT_FLOAT_EQ(Drivetrain::ApplyFrictionTorque(100.0f, 300.0f, -20.0f), 80.0f);
    EXPECT_FLOAT_EQ(Drivetrain::ApplyFrictionTorque(100.0f, -300.0f, 20.0f), 120.0f);
    EXPECT_FLOAT_EQ(Drivetrain::ApplyFrictionTorque(100.0f, 4.0f, 20.0f), 100.0f);
}

TEST(DrivetrainTest, DrivenInertiaAddsTheCarOnlyThroughGrippingWheels) {
    DrivenWheelSample wheel;
    wheel.share = 0.5f;
    wheel.mass = 20.0f;
    wheel.radius = 0.3f;
    wheel.grounded = true;
    wheel.groundForce = 4000.0f;
    const TractionControlSettings tcs;
    const DrivenInertia grip = Drivetrain::ComputeDrivenInertia({wheel, wheel}, 10.0f, 1200.0f, 0.0f, tcs);
    // Wheel inertia 0.9 each: 1 / (2 * 0.25 / 0.9) = 1.8; car part 1 * 0.3^2 * 1200 = 108.
    EXPECT_NEAR(grip.wheelOnly, 1.8f / 100.0f, 1e-6f);
    // Dividing by the ratio squared, 10 * 10, refers the inertia to the engine side: 109.8 becomes
    // 1.098. The grip capacity below is not divided and stays a wheel torque of 2400.
    EXPECT_NEAR(grip.effective, (1.8f + 108.0f) / 100.0f, 1e-5f);
    EXPECT_NEAR(grip.gripCapacity, 2.0f * 0.3f * 4000.0f, 1e-3f);
    EXPECT_FALSE(grip.tractionControlActive);

    // The ground force is left at 4000, so the grounded flag alone must remove both the car's
    // inertia and the grip.
    wheel.grounded = false;
    const DrivenInertia air = Drivetrain::ComputeDrivenInertia({wheel, wheel}, 10.0f, 1200.0f, 0.0f, tcs);
    EXPECT_FLOAT_EQ(air.effective, air.wheelOnly);
    EXPECT_EQ(air.gripCapacity, 0.0f);
}

TEST(DrivetrainTest, TractionControlCutsFuelForASpinningWheelAboveThirtyKmh) {
    DrivenWheelSample wheel;
    wheel.share = 0.5f;
    wheel.grounded = true;
    wheel.rpm = 900.0f;
    wheel.forwardSlip = 0.2f;
    const TractionControlSettings tcs{true, 0.01f, 1.0f};
    const DrivenInertia fast = Drivetrain::ComputeDrivenInertia({wheel}, 10.0f, 1200.0f, 60.0f, tcs);
    EXPECT_TRUE(fast.tractionControlActive);
    EXPECT_FLOAT_EQ(fast.fuelFactor, 0.6f);
    // Speed is the one thing changed, from 60 to 20 km/h. The same slipping wheel now keeps its
    // full fuel factor of 1.
    const DrivenInertia slow = Drivetrain::ComputeDrivenInertia({wheel}, 10.0f, 1200.0f, 20.0f, tcs);
    EXPECT_FALSE(slow.tractionControlActive);
    EXPECT_EQ(slow.fuelFactor, 1.0f);
}

TEST(DrivetrainTest, ImplicitClutchLocksWithinCapacityAndSlipsBeyond) {
    // Engine 300 rad/s, wheels 200 rad/s: the lock torque meets both sides in one step.
    const ClutchSolution lock =
        Drivetrain::ImplicitClutchTorque(300.0f, 200.0f, 0.0f, 0.28f, 0.5f, 1.0f, 1e6f, 1.0f, 0.02f, 1.2f);
    EXPECT_TRUE(lock.locked);
    const float k = 1.0f / 0.28f + 1.0f / 0.5f;
    // The speed difference of 100 rad/s has to vanish within 0.02 s. With k = 3.571 + 2 = 5.571
    // that takes about 897, far below the capacity of 1e6.
    EXPECT_NEAR(lock.torque, 100.0f / (k * 0.02f), 1e-2f);
    // The same case with a capacity of 700, less than the 897 needed to lock, so the clutch slips.
    const ClutchSolution slip =
        Drivetrain::ImplicitClutchTorque(300.0f, 200.0f, 0.0f, 0.28f, 0.5f, 1.0f, 700.0f, 1.0f, 0.02f, 1.2f);
    EXPECT_FALSE(slip.locked);
    EXPECT_LE(slip.torque, 700.0f);
    EXPECT_GT(slip.torque, 0.0f);
    // A fully pressed pedal passes nothing.
    const ClutchSolution open =
        Drivetrain::ImplicitClutchTorque(300.0f, 200.0f, 50.0f, 0.28f, 0.5f, 0.0f, 0.0f, 1.0f, 0.02f, 1.2f);
    EXPECT_EQ(open.torque, 0.0f);
    EXPECT_FALSE(open.locked);
}

TEST(DrivetrainTest, GripLimitResolvesWithTheWheelsAlone) {
    DrivenInertia driven;
    driven.wheelOnly = 0.02f;
    driven.effective = 1.0f;
    // With no grip the car's inertia cannot be reached through the tyres, and the clutch must be
    // solved against the wheels' 0.02 instead of the effective 1.0.
    driven.gripCapacity = 0.0f;
    const ClutchSolution spun = Drivetrain::GripLimitedClutchTorque(300.0f, 200.0f, 0.0f, 0.28f, driven, 1.0f,
                                                                    1e6f, 1.0f, 10.0f, 0.02f, 1.2f);
    const ClutchSolution wheelsOnly =
        Drivetrain::ImplicitClutchTorque(300.0f, 200.0f, 0.0f, 0.28f, 0.02f, 1.0f, 1e6f, 1.0f, 0.02f, 1.2f);
    EXPECT_FLOAT_EQ(spun.torque, wheelsOnly.torque);
    // Ample grip brings the effective inertia back. By the formula of the previous test the torque
    // rises from about 93 to about 1094.
    driven.gripCapacity = 1e9f;
    const ClutchSolution held = Drivetrain::GripLimitedClutchTorque(300.0f, 200.0f, 0.0f, 0.28f, driven, 1.0f,
                                                                    1e6f, 1.0f, 10.0f, 0.02f, 1.2f);
    EXPECT_GT(held.torque, spun.torque);
}

// The calls share one state and build on each other. A throttle change from 0.5 to 0.52 still
// counts as steady, so 100 and 200 average to 150.
TEST(DrivetrainTest, ClutchSynchronisationAveragesSteadyLockedSteps) {
    ClutchSyncState state;
    EXPECT_FLOAT_EQ(Drivetrain::SynchroniseClutch(state, 100.0f, 10.0f, 0.5f, true, 700.0f), 100.0f);
    EXPECT_FLOAT_EQ(Drivetrain::SynchroniseClutch(state, 200.0f, 10.0f, 0.52f, true, 700.0f), 150.0f);
    // A different throttle breaks the average.
    EXPECT_FLOAT_EQ(Drivetrain::SynchroniseClutch(state, 300.0f, 10.0f, 0.8f, true, 700.0f), 300.0f);
    EXPECT_FLOAT_EQ(Drivetrain::SynchroniseClutch(state, 100.0f, 10.0f, 0.8f, false, 700.0f), 100.0f);
    // Returned as it is, although the throttle is unchanged: the unlocked step before it has ended
    // the earlier average.
    EXPECT_FLOAT_EQ(Drivetrain::SynchroniseClutch(state, 500.0f, 10.0f, 0.8f, true, 700.0f), 500.0f);
}

TEST(DrivetrainTest, UnifiedClutchStaysOpenAtIdleAndTakesUpProgressively) {
    EXPECT_EQ(Drivetrain::UnifiedClutchEngagement(0.0f, true, true, 0.0f, 1000.0f, 1000.0f), 0.0f);
    EXPECT_FLOAT_EQ(Drivetrain::UnifiedClutchEngagement(0.0f, false, true, 500.0f, 1000.0f, 1000.0f), 0.5f);
    EXPECT_FLOAT_EQ(Drivetrain::UnifiedClutchEngagement(0.0f, false, true, 100.0f, 1800.0f, 1000.0f), 0.8f);
    EXPECT_FLOAT_EQ(Drivetrain::UnifiedClutchEngagement(0.0f, false, true, 3000.0f, 3000.0f, 1000.0f), 1.0f);
    // With the third argument false the rpm values play no part, and the pedal alone decides: 1 -
    // 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Drivetrain::UnifiedClutchEngagement(0.25f, false, false, 0.0f, 0.0f, 1000.0f), 0.75f);
}

// Closed throttle gives 10 + 0.5 * 120 = 70. A throttle of 0.2 lies above the 0.15 limit and
// cancels the braking, except during a fuel cut, where 0.35 of it remains: 24.5.
TEST(DrivetrainTest, EngineBrakingFadesWithThrottleAndHoldsDuringFuelCut) {
    const engine::AnimationCurve none;
    EXPECT_FLOAT_EQ(Drivetrain::EngineBrakingTorque(0.5f, 0.0f, none, 0.15f, false, 0.35f, 10.0f, 120.0f),
                    70.0f);
    EXPECT_FLOAT_EQ(Drivetrain::EngineBrakingTorque(0.5f, 0.2f, none, 0.15f, false, 0.35f, 10.0f, 120.0f),
                    0.0f);
    EXPECT_FLOAT_EQ(Drivetrain::EngineBrakingTorque(0.5f, 0.2f, none, 0.15f, true, 0.35f, 10.0f, 120.0f),
                    0.35f * 70.0f);
    // The empty curve leaves the input in charge, and 2.0 is held to 1, so the result stays at 120
    // and not 240. The curve below maps 1 to 0.5 and halves it.
    EXPECT_FLOAT_EQ(Drivetrain::UnifiedEngineBraking(2.0f, 0.0f, none, 0.15f, 120.0f), 120.0f);
    const engine::AnimationCurve curve{{0.0f, 0.0f}, {1.0f, 0.5f}};
    EXPECT_FLOAT_EQ(Drivetrain::UnifiedEngineBraking(1.0f, 0.0f, curve, 0.15f, 120.0f), 60.0f);
}

TEST(DrivetrainTest, LockedReactionOnlyOpposesTheDrive) {
    EXPECT_FLOAT_EQ(Drivetrain::LockedReactionTorque(3100.0f, 3000.0f, 0.3f, 0.02f, 700.0f),
                    0.3f * 100.0f * kRpmToRadPerSec / 0.02f);
    // The first case comes to about 157. A difference of 6000 rpm would need about 9425, so the
    // limit of 700 applies.
    EXPECT_FLOAT_EQ(Drivetrain::LockedReactionTorque(9000.0f, 3000.0f, 0.3f, 0.02f, 700.0f), 700.0f);
    // Engine speeding up with the drive: the reaction takes some drive away, at most the fraction.
    EXPECT_FLOAT_EQ(Drivetrain::LockedReactionAmount(100.0f, 10.0f, 1.0f, 0.65f, 1000.0f, false), -650.0f);
    // Here 10 * 10 = 100 lies below the ceiling of 0.65 * 1000 = 650 and is used in full; the call
    // above reached that ceiling. A negative rate gives 0, so the reaction never adds drive.
    EXPECT_FLOAT_EQ(Drivetrain::LockedReactionAmount(10.0f, 10.0f, 1.0f, 0.65f, 1000.0f, false), -100.0f);
    EXPECT_EQ(Drivetrain::LockedReactionAmount(-10.0f, 10.0f, 1.0f, 0.65f, 1000.0f, false), 0.0f);
}

TEST(DrivetrainTest, CoupledRpmWindowAroundTheWheelSide) {
    // The window is lopsided: 50 sets how far the rpm may fall below the wheel side, about 32 rpm,
    // while 200 + 100 sets the rise, about 191 rpm.
    const auto [low, high] =
        Drivetrain::CoupledRpmWindow(3000.0f, 200.0f, 0.0f, 50.0f, 100.0f, 0.3f, 0.02f, 1.0f);
    EXPECT_NEAR(low, 3000.0f - 50.0f / 0.3f * kRadPerSecToRpm * 0.02f, 1e-2f);
    EXPECT_NEAR(high, 3000.0f + 300.0f / 0.3f * kRadPerSecToRpm * 0.02f, 1e-2f);
    EXPECT_FLOAT_EQ(Drivetrain::CoupledRpmLimitMultiplier(1.0f, 2.5f, true), 2.5f);
    EXPECT_FLOAT_EQ(Drivetrain::CoupledRpmLimitMultiplier(10.0f, 2.5f, false), 5.0f);
}

TEST(DrivetrainTest, DrivelineShuntStaysWithinItsLimitsAndRestsWithoutTorque) {
    DrivelineShuntSettings settings;
    DrivelineShuntState state;
    DrivelineShuntInput input{300.0f, 1.0f, 4000.0f, 4000.0f, 0.5f, 1000.0f, 7500.0f, 0.02f};
    // Carries one state through 4 s of steps of 0.02 s, checking the torque limit at each step
    // rather than just at the end.
    for (int i = 0; i < 200; ++i) {
        const float torque = Drivetrain::DrivelineShuntStep(state, input, settings);
        EXPECT_LE(std::abs(torque), settings.maxCorrectionTorque);
    }
    const float backlash = settings.backlashDegrees * 0.017453292f;
    EXPECT_LE(std::abs(state.windup), backlash + 700.0f / 200.0f * 2.0f + 0.05f + 1e-5f);

    // A fresh state, because the first one still holds windup from the loop and could give torque
    // without any input.
    DrivelineShuntState rest;
    input.engineTorque = 0.0f;
    EXPECT_EQ(Drivetrain::DrivelineShuntStep(rest, input, settings), 0.0f);
    EXPECT_EQ(rest.windup, 0.0f);
}

TEST(DrivetrainTest, OpenDifferentialGivesBothTheWeakerGrip) {
    // The two inputs are added and halved: (300 + 100) / 2 = 200 a side. When one side can hold no
    // more than 50, the other is cut to 50 as well, and the sign of the drive is kept.
    EXPECT_EQ(Drivetrain::OpenDifferential(300.0f, 100.0f, 1000.0f, 1000.0f, 1.0f),
              std::make_pair(200.0f, 200.0f));
    EXPECT_EQ(Drivetrain::OpenDifferential(300.0f, 100.0f, 1000.0f, 50.0f, 1.0f),
              std::make_pair(50.0f, 50.0f));
    EXPECT_EQ(Drivetrain::OpenDifferential(-300.0f, -100.0f, 1000.0f, 50.0f, 1.0f),
              std::make_pair(-50.0f, -50.0f));
    EXPECT_EQ(Drivetrain::OpenDifferentialGrip(false, 0.3f, 4000.0f, 1.0f, 1.0f, 0.5f), 0.0f);
    // 0.3 * 4000 * 0.9 = 1080. The 0.8 does not enter the product; with it the result would be
    // 864. Without ground contact the grip is 0.
    EXPECT_FLOAT_EQ(Drivetrain::OpenDifferentialGrip(true, 0.3f, 4000.0f, 1.0f, 0.8f, 0.9f), 1080.0f);
}

TEST(DrivetrainTest, LimitedSlipMovesTorqueAwayFromTheSpinningWheel) {
    // Left spins 130 rpm more: 100 past the dead zone x gain 2 = 200, within preload + 200 * 0.5.
    const float transfer =
        Drivetrain::LimitedSlipTransfer(0.0f, 130.0f, 0.0f, 200.0f, 30.0f, 2.0f, 30.0f, 3.0f, 4000.0f, 0.02f);
    // One step may change the transfer by at most 4000 * 0.02 = 80, short of the 130 it is heading
    // for. The next call raises the rate until it no longer limits.
    EXPECT_FLOAT_EQ(transfer, 80.0f);
    const float settled =
        Drivetrain::LimitedSlipTransfer(0.0f, 130.0f, 0.0f, 200.0f, 30.0f, 2.0f, 30.0f, 3.0f, 1e6f, 0.02f);
    EXPECT_FLOAT_EQ(settled, 130.0f);
    // The transfer leaves one side and arrives at the other, so the total stays at 400.
    EXPECT_EQ(Drivetrain::ApplyTransfer(200.0f, 200.0f, 80.0f), std::make_pair(120.0f, 280.0f));
    EXPECT_NEAR(Drivetrain::GroundRpm(10.0f, 0.3f), 318.31f, 1e-2f);
}

TEST(DrivetrainTest, WeldedDifferentialWithZeroGainTransfersNothing) {
    EXPECT_EQ(Drivetrain::WeldedTransfer(0.0f, 500.0f, 100.0f, 0.0f, 10000.0f, 100000.0f, 0.02f), 0.0f);
    // The response rate limits one step's change; given time the transfer reaches gain x rpm difference.
    EXPECT_FLOAT_EQ(Drivetrain::WeldedTransfer(0.0f, 500.0f, 100.0f, 20.0f, 10000.0f, 100000.0f, 0.02f),
                    2000.0f);
    EXPECT_FLOAT_EQ(Drivetrain::WeldedTransfer(0.0f, 500.0f, 100.0f, 20.0f, 10000.0f, 1e6f, 0.02f), 8000.0f);
    // The target is 20 * (500 - 100) = 8000, and the rate allows 20000 in this step, so the
    // ceiling of 5000 decides.
    EXPECT_FLOAT_EQ(Drivetrain::WeldedTransfer(0.0f, 500.0f, 100.0f, 20.0f, 5000.0f, 1e6f, 0.02f), 5000.0f);
}

}  // namespace
}  // namespace zephrin
