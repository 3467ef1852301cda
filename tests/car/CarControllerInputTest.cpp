/*
 * Checks how a car turns raw touch and button values into gas, brake, handbrake and steering
 * inputs. The fixture spawns a bare car on the Analog scheme; a test then writes the car's fields
 * directly and calls ReadDriverInput, steps the world's frames so that button steering runs, or
 * calls the method under test itself. Expected steering rates are built from the
 * SettingsController sensitivity, so they follow a change of that setting. The shaping test needs
 * no car, because ShapeSteeringInput is static.
 */
#include "tests/car/CarControllerTestSupport.h"

#include "data/settings/SettingsController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

class CarInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        CarController& car = bare.Spawn();
        car.SetControls(Controls::Analog);
        this->car = &car;
    }

    testing::BareCar bare;
    CarController* car = nullptr;
};

struct ThrottleCase {
    const char* name;
    float full;
    float half;
    bool autogas;
    bool changingGear;
    float expectedGas;
};

TEST_F(CarInputTest, ThrottleComesFromTheFullOrHalfPedalAutogasAndGearChanges) {
    // The rows fix an order of precedence. A half pedal above its threshold replaces the full
    // pedal, giving 1 / 1.8, about 0.556, instead of 1. A half value of exactly 0.1 does not
    // count, so 0.7 passes through. A gear change brings the gas to 0, but autogas still wins over
    // that.
    const ThrottleCase cases[] = {
        {"full pedal", 1.0f, 0.0f, false, false, 1.0f},
        {"half pedal wins over full", 1.0f, 1.0f, false, false, 1.0f / 1.8f},
        {"half pedal at its threshold is ignored", 0.7f, 0.1f, false, false, 0.7f},
        {"gear change cuts the throttle", 1.0f, 0.0f, false, true, 0.0f},
        {"autogas still forces full throttle during a change", 0.0f, 0.0f, true, true, 1.0f},
    };
    for (const ThrottleCase& c : cases) {
        // The same car serves every row, so all four inputs are written each time; otherwise a
        // value from the row before would leak in.
        car->ctrAcceleration = c.full;
        car->ctrHalfAcceleration = c.half;
        car->autogas = c.autogas;
        car->changingGear = c.changingGear;
        car->ReadDriverInput();
        EXPECT_FLOAT_EQ(car->gasInput, c.expectedGas) << c.name;
    }
}

TEST_F(CarInputTest, HandbrakeIsOnOnlyAboveOneTenth) {
    // The limit itself is excluded: 0.1 leaves the handbrake off. Just above it, 0.11 gives a full
    // 1, so the result is a switch and not a share of the lever's travel.
    car->ctrHandbrake = 0.1f;
    car->ReadDriverInput();
    EXPECT_EQ(car->handbrakeInput, 0.0f);
    car->ctrHandbrake = 0.11f;
    car->ReadDriverInput();
    EXPECT_EQ(car->handbrakeInput, 1.0f);
}

TEST_F(CarInputTest, GamepadSchemeIgnoresEveryTouchValue) {
    // The scheme is switched before the touch values are written, because SetControls can reset
    // inputs itself, and the zeros below must come from ReadDriverInput.
    car->SetControls(Controls::Gamepad);
    car->ctrAcceleration = 1.0f;
    car->ctrHalfAcceleration = 1.0f;
    car->ctrBrake = 1.0f;
    car->ctrHandbrake = 1.0f;
    car->autogas = true;
    car->ReadDriverInput();
    EXPECT_EQ(car->gasInput, 0.0f);
    EXPECT_EQ(car->brakeInput, 0.0f);
    EXPECT_EQ(car->handbrakeInput, 0.0f);
}

TEST(CarSteeringShapeTest, TargetIsClampedBeforeTheExponentAndKeepsItsSign) {
    const float exponent = SettingsController::GetSteeringExponent(Controls::Gamepad);
    const struct {
        float target;
        float expected;
    } cases[] = {
        {0.0f, 0.0f},
        {0.5f, std::pow(0.5f, exponent)},
        {-0.5f, -std::pow(0.5f, exponent)},
        {2.0f, 1.0f},
        {-3.0f, -1.0f},
    };
    // Clamping first turns 2 into 1, and 1 to any power stays 1. The sign is handled apart from
    // the power, since std::pow of a negative base with a fractional exponent is NaN.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CarController::ShapeSteeringInput(c.target, Controls::Gamepad), c.expected) << c.target;
    }
}

TEST_F(CarInputTest, SteeringWheelSchemeStartsCentred) {
    // Both values start away from 0, so the zeros checked below can only come from the switch of
    // scheme.
    car->steerInput = 0.6f;
    car->ctrSteeringWheel = -0.4f;
    car->SetControls(Controls::SteeringWheel);
    EXPECT_EQ(car->steerInput, 0.0f);
    EXPECT_EQ(car->ctrSteeringWheel, 0.0f);
    EXPECT_FLOAT_EQ(car->highspeedsteerAngle, SettingsController::GetSteeringHighSpeedAngle(Controls::SteeringWheel));
}

// Holding left while the wheels point right: steering returns to exactly 0 at s * 7.5 per second
// (no shaping), and only then ramps to the left.
TEST_F(CarInputTest, CounterSteeringReturnsToExactlyZeroBeforeRampingTheOtherWay) {
    const float s = SettingsController::GetSteeringSensitivity(Controls::Analog);
    const float dt = 0.02f;
    car->steerInput = 0.25f;
    car->ctrLeftPressed = true;
    bare.world().Frame();
    EXPECT_TRUE(car->buttonSteerCountering);
    // One frame lasts 0.02 s, so it takes s * 0.15 off the steering.
    EXPECT_NEAR(car->steerInput, 0.25f - s * 7.5f * dt, 1e-6f);

    int frames = 1;
    // The cap of 200 frames ends the loop if steering never reaches 0.
    while (car->steerInput > 0.0f && frames < 200) {
        bare.world().Frame();
        ++frames;
    }
    EXPECT_EQ(car->steerInput, 0.0f);
    // The last step is cut short to land on 0, hence the rounding up. With s = 1, for example,
    // 0.25 / 0.15 is 1.67, so two frames are needed, counting the one run before the loop.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(0.25f / (s * 7.5f * dt))));
    EXPECT_FALSE(car->buttonSteerCountering);
    EXPECT_GT(car->buttonSteerRampStart, 0.0f);

    bare.world().Frame(5);
    EXPECT_LT(car->steerInput, 0.0f);
    EXPECT_LT(car->buttonSteerValue, 0.0f);
}

TEST_F(CarInputTest, ReleasingTheButtonsReturnsTheValueToZeroAtItsRate) {
    const float s = SettingsController::GetSteeringSensitivity(Controls::Analog);
    car->ctrRightPressed = true;
    // A hundred frames are 2 s of holding, long enough for the value to reach its limit of 1.
    bare.world().Frame(100);
    ASSERT_FLOAT_EQ(car->buttonSteerValue, 1.0f);
    car->ctrRightPressed = false;
    bare.world().Frame();
    // With s = 1 a single frame after release would give 1 - 0.046 = 0.954. The long run that
    // follows must stop at exactly 0 and not swing to the other side.
    EXPECT_NEAR(car->buttonSteerValue, 1.0f - s * 0.02f * 2.3f, 1e-5f);
    bare.world().Frame(200);
    EXPECT_EQ(car->buttonSteerValue, 0.0f);
    EXPECT_NEAR(car->steerInput, 0.0f, 1e-6f);
}

TEST_F(CarInputTest, ClearControlInputsResetsTouchAndButtonState) {
    car->ctrAcceleration = 1.0f;
    car->ctrShiftUp = true;
    car->ctrLeftPressed = true;
    // The button state is set to a half-finished left turn with countering on; if any of it
    // outlived the clear, steering could carry on without a pressed button.
    car->buttonSteerValue = -0.5f;
    car->buttonSteerDirection = -1;
    car->buttonSteerCountering = true;
    car->ClearControlInputs();
    EXPECT_EQ(car->ctrAcceleration, 0.0f);
    EXPECT_FALSE(car->ctrShiftUp);
    EXPECT_FALSE(car->ctrLeftPressed);
    EXPECT_EQ(car->buttonSteerValue, 0.0f);
    EXPECT_EQ(car->buttonSteerDirection, 0);
    EXPECT_FALSE(car->buttonSteerCountering);
}

}  // namespace
}  // namespace zephrin
