/*
 * Checks the state of a car at successive moments: as an untouched template, after it is spawned,
 * and through its timed engine start. Tests edit the template before spawning to see which values
 * survive the start and which are overwritten. Those that call Spawn(false) advance the world
 * themselves, so that they can count frames from the beginning of the start sequence. The rest
 * call setters or rebuilds on the car and check how bad input is handled.
 */
#include "tests/car/CarControllerTestSupport.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

TEST(CarCreateTest, FreshCarHasItsDocumentedDefaults) {
    testing::BareCar bare;
    CarController& car = bare.Template();
    ASSERT_TRUE(car.Turbine);
    // The pointer is set although the turbine reports itself null: a fresh car has an empty
    // turbine object, not a missing one.
    EXPECT_TRUE(car.Turbine->IsNull());
    EXPECT_EQ(car.Turbine->GetMaxBoost(), 1.0f);
    ASSERT_TRUE(car.gearRatio);
    EXPECT_EQ(car.gearRatio->gearCount(), 8);
    EXPECT_EQ(car._wheelTypeChoise, CarController::WheelType::RWD);
    EXPECT_EQ(car.totalGears, 6);
    // Gears count from 0, so the top gear of six is 5. The ratio table has its own default of
    // eight entries.
    EXPECT_EQ(car.topGear, 5);
    EXPECT_TRUE(car.ABS && car.TCS && car.ESP);
    EXPECT_TRUE(car.canControl);
    EXPECT_TRUE(car.automaticGear);
    EXPECT_EQ(car.MaxPower(), 0);
}

TEST(CarCreateTest, SurfaceDamageNeedsDamageSwitchedOn) {
    testing::BareCar bare;
    CarController& car = bare.Template();
    const struct {
        bool useDamage;
        bool useSurfaceDamage;
        bool expected;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        car.useDamage = c.useDamage;
        car.useSurfaceDamage = c.useSurfaceDamage;
        EXPECT_EQ(car.SurfaceDamageEnabled(), c.expected) << c.useDamage << c.useSurfaceDamage;
    }
}

TEST(CarCreateTest, CopiesFromOneTemplateHaveTheirOwnGearbox) {
    testing::BareCar bare;
    CarController& first = bare.Spawn(false);
    CarController& second = bare.Spawn(false);
    // Writing to the first car's gearbox must leave the second at its default of 3.15. A shared
    // gearbox would show 4.0 in both.
    first.gearRatio->differentialRatio = 4.0f;
    EXPECT_NE(first.gearRatio.get(), second.gearRatio.get());
    EXPECT_FLOAT_EQ(second.gearRatio->differentialRatio, 3.15f);
}

// Two kinds of template value: damageRadius is overwritten, 0.9 becoming 0.35, while steerHAngle
// is kept and copied into both steering angles.
TEST(CarCreateTest, FirstFrameForcesTheStartValues) {
    testing::BareCar bare;
    bare.Template().damageRadius = 0.9f;
    bare.Template().steerHAngle = 44.0f;
    CarController& car = bare.Spawn();
    EXPECT_FLOAT_EQ(car.damageRadius, 0.35f);
    EXPECT_FLOAT_EQ(car.maximumDamage, 0.06f);
    EXPECT_FLOAT_EQ(car.damageMultiplier, 0.3f);
    EXPECT_FLOAT_EQ(car.gyroTiltMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(car.steerAngle, 44.0f);
    EXPECT_FLOAT_EQ(car.baseSteerAngle, 44.0f);
    EXPECT_EQ(car.topGear, car.totalGears - 1);
    ASSERT_TRUE(car.contactParticlesRoot);
    EXPECT_EQ(car.contactParticlesRoot->name(), "All Contact Particles");
}

// The engine runs after 1 s and the start ends after 2 s; toggling meanwhile does nothing.
TEST(CarCreateTest, EngineStartSequenceTakesTwoSecondsAndIgnoresToggles) {
    testing::BareCar bare(true);
    CarController& car = bare.Spawn(false);
    EXPECT_TRUE(car.engineStarting);
    EXPECT_FALSE(car.engineRunning);
    // At 0.02 s a frame, the checks fall at 25 frames (0.5 s), 51 (1.02 s) and 101 (2.02 s), the
    // last two just past the 1 s and 2 s steps.
    bare.world().Frame(25);
    car.ToggleEngine();
    EXPECT_TRUE(car.engineStarting);
    bare.world().Frame(26);
    EXPECT_TRUE(car.engineRunning);
    EXPECT_TRUE(car.engineStarting);
    bare.world().Frame(50);
    EXPECT_FALSE(car.engineStarting);
    // With the sequence over, the same call that was ignored at 0.5 s now stops the engine at
    // once.
    car.ToggleEngine();
    EXPECT_FALSE(car.engineRunning);
}

TEST(CarCreateTest, StartEngineInstantlyEndsTheSequence) {
    testing::BareCar bare(true);
    CarController& car = bare.Spawn(false);
    car.StartEngineInstantly();
    EXPECT_TRUE(car.engineRunning);
    EXPECT_FALSE(car.engineStarting);
    // 2.4 s, longer than the whole sequence, so a step of it still pending would have run by now.
    bare.world().Frame(120);
    EXPECT_TRUE(car.engineRunning) << "the stopped sequence does not switch the engine off again";
}

TEST(CarCreateTest, EmptyGearTableLogsAndKeepsTheOldSpeeds) {
    testing::BareCar bare;
    CarController& car = bare.Spawn();
    // Recognisable values, so that a rebuild that clears or partly fills the table before it
    // notices the empty ratios would show.
    car.gearSpeed = {40.0f, 80.0f};
    car.maxspeed = 96.0f;
    car.gearRatio->gearRatios.clear();
    // Must exist before the rebuild, or the error would be logged with nothing capturing it.
    engine::LogCapture log;
    car.RebuildGearSpeeds();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "GearRatio.GenerateSpeedsForChangingGear: gearRatios не должен быть пустой."));
    EXPECT_EQ(car.gearSpeed, (std::vector<float>{40.0f, 80.0f}));
    EXPECT_FLOAT_EQ(car.maxspeed, 96.0f);
}

TEST(CarCreateTest, BodyDragIsNeverNegative) {
    testing::BareCar bare;
    CarController& car = bare.Spawn();
    car.SetBodyDrag(-2.0f);
    EXPECT_EQ(car.bodyDrag, 0.0f);
    // The clamped call still counts as setting the drag: the stored 0 is a chosen value, not an
    // unset one.
    EXPECT_TRUE(car.bodyDragInitialised);
}

}  // namespace
}  // namespace zephrin
