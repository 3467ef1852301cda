/*
 * Samples the current gamepad into a plain value, limiting the triggers to 0..1 and reshaping the
 * stick so that steering grows from zero at the dead zone's edge.
 */
#include "car/GamepadDriveInput.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

GamepadDriveInput GamepadDriveInput::Read() {
    GamepadDriveInput input;
    const engine::Gamepad* pad = engine::Input::currentGamepad();
    if (!pad) {
        return input;
    }
    input.acceleration = std::clamp(pad->rightTrigger(), 0.0f, 1.0f);
    input.brake = std::clamp(pad->leftTrigger(), 0.0f, 1.0f);
    input.steering = ApplyDeadZone(pad->leftStick().x);
    input.handbrakeHeld = pad->IsPressed(engine::GamepadButton::South);
    // True only in the frame of the press, unlike the held handbrake, so a frame without a Read
    // misses it.
    input.leftShoulderPressed = pad->WasPressedThisFrame(engine::GamepadButton::LeftShoulder);
    input.rightShoulderPressed = pad->WasPressedThisFrame(engine::GamepadButton::RightShoulder);
    input.eastPressed = pad->WasPressedThisFrame(engine::GamepadButton::East);
    return input;
}

float GamepadDriveInput::ApplyDeadZone(float stickX) {
    // NaN would fail the dead zone comparison below and come out as the steering value.
    if (!std::isfinite(stickX)) {
        return 0.0f;
    }
    const float magnitude = std::min(std::fabs(stickX), 1.0f);
    if (magnitude < kSteeringDeadZone) {
        return 0.0f;
    }
    // A stick at 0.575 gives 0.425 / 0.85 = 0.5, and full travel still gives 1.
    const float scaled = (magnitude - kSteeringDeadZone) / (1.0f - kSteeringDeadZone);
    return stickX > 0.0f ? scaled : -scaled;
}

}  // namespace zephrin
