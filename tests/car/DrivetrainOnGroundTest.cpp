#include "DrivetrainOnGroundSupport.h"

#include <cmath>

namespace zephrin {
namespace {

using testing::CarOnGround;

class DrivetrainOnGroundTest : public CarOnGround {};

TEST_F(DrivetrainOnGroundTest, IdlingInGearDoesNotStallOrCreep) {
    Spawn();
    car->AIController = false;  // the player's automatic gearbox holds the clutch open at rest
    car->canControl = false;
    Drive(3.0f, 0.0f, 0.0f);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_NEAR(car->engineRPM, car->minEngineRPM, 100.0f);
    EXPECT_LT(car->speed, 1.0f);
}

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
