#include "DrivetrainOnGroundSupport.h"

#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace zephrin {
namespace {

using testing::CarOnGround;

struct IdleCase {
    const char* car;
    bool esp;
};

class IdlingAutomaticTest : public CarOnGround, public ::testing::WithParamInterface<IdleCase> {};

float SummedMotorTorque(const CarController& car) {
    float sum = 0.0f;
    for (int index = 0; index < car.WheelCount(); ++index) {
        if (const engine::WheelCollider* wheel = car.WheelAt(index))
            sum += wheel->motorTorque;
    }
    return sum;
}

// The player's automatic holds its clutch open at rest, so idling in first gear without throttle or
// brake passes no drive to the wheels, keeps the engine at idle and leaves the car where it stands,
// whether or not stability control could brake it. What little the car still rolls comes from the
// resting body's pitch and the low-speed steering helper, not from the drivetrain.
TEST_P(IdlingAutomaticTest, IdlingInGearDoesNotStallOrCreep) {
    UseCar(GetParam().car);
    Spawn(Driver::Player);
    car->ESP = GetParam().esp;
    const engine::Vector3 start = Position();
    float largestDrive = 0.0f;
    for (int step = 0; step < 150; ++step) {
        Drive(0.02f, 0.0f, 0.0f);
        largestDrive = std::max(largestDrive, std::fabs(SummedMotorTorque(*car)));
        largestDrive = std::max(largestDrive, std::fabs(car->drivetrainWheelTorque));
    }
    EXPECT_LT(largestDrive, 0.01f);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_FALSE(car->reverseGear);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_NEAR(car->engineRPM, car->minEngineRPM, 100.0f);
    EXPECT_LT(car->speed, 1.5f);
    EXPECT_LT((Position() - start).magnitude(), 0.75f);
}

INSTANTIATE_TEST_SUITE_P(Cars, IdlingAutomaticTest,
                         ::testing::Values(IdleCase{"Kestrel", true}, IdleCase{"Kestrel", false},
                                           IdleCase{"Boreas", true}, IdleCase{"Boreas", false},
                                           IdleCase{"Monarch", true}, IdleCase{"Monarch", false}),
                         [](const ::testing::TestParamInfo<IdleCase>& param) {
                             return std::string(param.param.car) + (param.param.esp ? "_EspOn" : "_EspOff");
                         });

struct ModeCase {
    bool engineInertia;
    bool unified;
    const char* name;
};

class DrivetrainModeTest : public CarOnGround, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DrivetrainModeTest, EveryDrivetrainModeDrivesTheCar) {
    Spawn();
    car->useEngineInertia = GetParam().engineInertia;
    car->useUnifiedDrivetrain = GetParam().unified;
    Drive(6.0f, 1.0f, 0.0f);
    EXPECT_GT(car->speed, 30.0f) << GetParam().name;
    EXPECT_GT(car->engineRPM, car->minEngineRPM) << GetParam().name;
    EXPECT_LE(car->engineRPM, car->EngineCut * car->nitroCutFactor + 200.0f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Modes, DrivetrainModeTest,
                         ::testing::Values(ModeCase{false, false, "simple"}, ModeCase{true, false, "inertia"},
                                           ModeCase{true, true, "unified"}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace zephrin
