/*
 * Drives a spawned car through fixed physics steps and checks the rpm, clutch and gearbox values
 * that the engine step leaves on it. Order matters: template values are set before Spawn, inputs
 * and state on the car after it, and stepped results are read once FixedStep has run. The gearbox
 * figures need no step, as they come straight from the car's methods.
 */
#include "CarControllerTestSupport.h"

#include "engine/time/Time.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// The engine step on a car without body or wheels: its rpm models run on their own.
class EngineCarTest : public ::testing::Test {
protected:
    testing::BareCar bare;
};

TEST_F(EngineCarTest, PresentedRpmEqualsEngineRpmOnTheFirstStep) {
    bare.Template().engineRPM = 2400.0f;
    CarController& car = bare.Spawn(false);
    car.StartEngineInstantly();
    bare.world().FixedStep();
    EXPECT_TRUE(car.presentedRpmInitialised);
    EXPECT_EQ(car.presentedEngineRpm, car.engineRPM);
}

TEST_F(EngineCarTest, EngineOffLosesTwelveHundredOverInertiaRpmPerSecond) {
    bare.Template().useUnifiedDrivetrain = false;
    CarController& car = bare.Spawn();
    car.engineRunning = false;
    car.engineRPM = 6000.0f;
    for (int i = 0; i < 50; ++i) bare.world().FixedStep();
    // Fifty steps add up to one second here, so the loss is 1200 / 0.28, about 4286 rpm, which
    // leaves about 1714.
    EXPECT_NEAR(car.engineRPM, 6000.0f - 1200.0f / 0.28f, 1.0f);
}

TEST_F(EngineCarTest, SwitchingTheUnifiedDrivetrainClearsClutchStateOnTheNextStep) {
    CarController& car = bare.Spawn();
    bare.world().FixedStep();
    ASSERT_TRUE(car.unifiedDrivetrainActive);
    // The step above made the unified drivetrain active, so the next one sees a change of mode.
    // The state below is planted first, so the checks on it pass only if that step clears it.
    car.useUnifiedDrivetrain = false;
    car.clutchFullyLocked = true;
    car.syncLastValid = true;
    car.drivelineWindup = 0.2f;
    car.clutchKickWheelTorque = 50.0f;
    car.clutchLastTargetValid = true;
    car.lockedReactionValid = true;
    bare.world().FixedStep();
    EXPECT_FALSE(car.unifiedDrivetrainActive);
    EXPECT_FALSE(car.syncLastValid);
    EXPECT_EQ(car.drivelineWindup, 0.0f);
    EXPECT_EQ(car.clutchKickWheelTorque, 0.0f);
    EXPECT_FALSE(car.lockedReactionValid);
}

TEST_F(EngineCarTest, ClutchPressedEngineRevsFreelyUpToTheLimit) {
    CarController& car = bare.Spawn();
    car.SetTorqueCurves(engine::AnimationCurve::Constant(0.0f, 1.0f, 300.0f), {});
    car.StartEngineInstantly();
    for (bool unified : {true, false}) {
        car.useUnifiedDrivetrain = unified;
        // Both drivetrain models start from idle, so the second does not inherit the revs of the
        // first.
        car.engineRPM = car.minEngineRPM;
        for (int i = 0; i < 100; ++i) {
            car.clutchInput = 1.0f;
            car.gasInput = 1.0f;
            bare.world().FixedStep();
            EXPECT_LE(car.engineRPM, car.EngineCut + 200.0f);
        }
        EXPECT_GT(car.engineRPM, car.EngineCut - 1000.0f) << (unified ? "unified" : "inertia");
        EXPECT_EQ(car.drivetrainWheelTorque, 0.0f);
    }
}

TEST_F(EngineCarTest, GearTopSpeedAndPowerFollowTheGearbox) {
    CarController& car = bare.Spawn();
    EXPECT_EQ(car.MaxPower(), car.maxPower);
    car.SetTorqueCurves(engine::AnimationCurve::Constant(0.0f, 1.0f, 300.0f), {});
    EXPECT_GT(car.MaxPower(), 0);
    car.gearSpeed = {50.0f, 90.0f};
    EXPECT_EQ(car.GetGearTopSpeed(1), 90.0f);
    // A gear past the end of the table answers with the last entry, and an empty table answers
    // with 0.
    EXPECT_EQ(car.GetGearTopSpeed(7), 90.0f);
    car.gearSpeed.clear();
    EXPECT_EQ(car.GetGearTopSpeed(0), 0.0f);
}

}  // namespace
}  // namespace zephrin
