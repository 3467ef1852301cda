#include "car/CarControllerDrive.h"
#include "car/CarDrivetrainState.h"
#include "car/CarGearboxState.h"

#include <gtest/gtest.h>

#include <vector>

// The over-speed cut and the torque shape each read one concern of the car, so they are tried here on
// that concern's state alone, with no car built around it.

namespace zephrin {
namespace {

struct OverSpeedCase {
    const char* name;
    std::vector<float> gearSpeedKmh;
    int32_t gear;
    bool reverse;
    float speedKmh;
    bool expected;
};

class OverSpeedTest : public ::testing::TestWithParam<OverSpeedCase> {};

// The cut sits at 1.22 times the current gear's top speed; a gear index out of the table's range is held
// to its ends, and reversing is cut above 130 km/h whether or not there is a table.
TEST_P(OverSpeedTest, CutsPastTheGearsTopSpeedAndWhenReversingFast) {
    const OverSpeedCase& c = GetParam();
    CarGearboxState gearbox;
    gearbox.gearSpeed = c.gearSpeedKmh;
    gearbox.currentGear = c.gear;
    gearbox.reverseGear = c.reverse;
    gearbox.speed = c.speedKmh;
    EXPECT_EQ(drive::OverSpeed(gearbox), c.expected);
}

const std::vector<float> kGears{50.0f, 100.0f, 150.0f};

INSTANTIATE_TEST_SUITE_P(
    Cases, OverSpeedTest,
    ::testing::Values(OverSpeedCase{"BelowTheSecondGearsCut", kGears, 1, false, 121.0f, false},
                      OverSpeedCase{"PastTheSecondGearsCut", kGears, 1, false, 123.0f, true},
                      OverSpeedCase{"GearAboveTheTableBelowTheTopCut", kGears, 7, false, 182.0f, false},
                      OverSpeedCase{"GearAboveTheTablePastTheTopCut", kGears, 7, false, 184.0f, true},
                      OverSpeedCase{"NegativeGearUsesTheFirst", kGears, -1, false, 62.0f, true},
                      OverSpeedCase{"NoTableNeverCutsForward", {}, 0, false, 300.0f, false},
                      OverSpeedCase{"ReversingBelow130", {}, 0, true, 129.0f, false},
                      OverSpeedCase{"ReversingAbove130", {}, 0, true, 131.0f, true},
                      OverSpeedCase{"ReversingPastTheFirstGearsCut", kGears, 0, true, 70.0f, true}),
    [](const ::testing::TestParamInfo<OverSpeedCase>& testCase) { return std::string(testCase.param.name); });

// Distinct windows and levels, so that a window or level read from the wrong field shows.
TEST(EngineTorqueShapeTest, FollowsTheDrivetrainsLevelsAndWindows) {
    CarDrivetrainState drivetrain;
    drivetrain.engineTorqueLow = 0.7f;
    drivetrain.engineTorqueMedium = 1.0f;
    drivetrain.engineTorqueHigh = 1.3f;
    drivetrain.torqueLowToMediumStartRpm = 1000.0f;
    drivetrain.torqueLowToMediumEndRpm = 2000.0f;
    drivetrain.torqueMediumToHighStartRpm = 4000.0f;
    drivetrain.torqueMediumToHighEndRpm = 6000.0f;
    struct Case {
        float rpm;
        float expected;
    };
    for (const Case& c : {Case{500.0f, 0.7f}, Case{1500.0f, 0.85f}, Case{3000.0f, 1.0f}, Case{5000.0f, 1.15f},
                          Case{7000.0f, 1.3f}}) {
        EXPECT_FLOAT_EQ(drive::EngineTorqueShape(drivetrain, c.rpm), c.expected) << c.rpm;
    }
}

}  // namespace
}  // namespace zephrin
