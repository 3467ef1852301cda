#pragma once

#include <cstdint>
#include <memory>

namespace zephrin {

class KeyboardDriveInput;

/// The driver's inputs as the car reads them, with the keyboard and button steering state.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarInputState {
    // ==== Inputs ================================================================================
    /// 0..1.
    float gasInput = 0.0f;
    float launchWindowEnd = -1.0f;
    float launchThrottleStart = -1.0f;
    /// 0..1.
    float brakeInput = 0.0f;
    /// -1..1.
    float steerInput = 0.0f;
    /// 0..1, 1 = disengaged.
    float clutchInput = 0.0f;
    /// 0..1.
    float handbrakeInput = 0.0f;
    /// 0..1; traction control and sand lower it, reset to 1 each step.
    float fuelInput = 1.0f;
    /// 1 = none.
    float boostInput = 1.0f;
    float engineRPM = 0.0f;
    float drivenWheelRpm = 0.0f;
    float sortCoef = 42.0f;
    float ctrAcceleration = 0.0f;
    float ctrHalfAcceleration = 0.0f;
    bool ctrShiftUp = false;
    bool ctrShiftDown = false;
    float ctrBrake = 0.0f;
    float ctrLeft = 0.0f;
    float ctrRight = 0.0f;
    bool ctrLeftPressed = false;
    bool ctrRightPressed = false;
    float ctrHandbrake = 0.0f;
    float ctrBoost = 0.0f;
    /// -1..1.
    float ctrSteeringWheel = 0.0f;
    float buttonSteerValue = 0.0f;
    /// +1 right, -1 left, 0 none.
    int32_t buttonSteerDirection = 0;
    bool buttonSteerCountering = false;
    float buttonSteerRamp = 0.0f;
    float buttonSteerRampStart = 0.0f;
    bool handbrakePublished = false;
    std::shared_ptr<KeyboardDriveInput> keyboardInput;
};

}  // namespace zephrin
