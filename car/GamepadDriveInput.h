#pragma once

namespace zephrin {

/// The gamepad as the car reads it in one frame: right trigger throttle, left trigger brake, left
/// stick steering with its dead zone, the south button as handbrake, the shoulders as one-shot gear
/// requests and the east button as the slow-motion request.
struct GamepadDriveInput {
    /// Stick travel below this reads as 0; the rest is rescaled to 0..1.
    static constexpr float kSteeringDeadZone = 0.15f;

    float acceleration = 0.0f;
    float brake = 0.0f;
    /// -1..1.
    float steering = 0.0f;
    bool handbrakeHeld = false;
    bool leftShoulderPressed = false;
    bool rightShoulderPressed = false;
    bool eastPressed = false;

    /// The current gamepad of this frame; all zero without one.
    static GamepadDriveInput Read();
    /// Stick x with the dead zone removed, -1..1.
    static float ApplyDeadZone(float stickX);
};

}  // namespace zephrin
