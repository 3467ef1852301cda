#pragma once

#include "engine/math/Vector2.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// Buttons of a standard gamepad; the face buttons by compass position.
enum class GamepadButton : int32_t {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Start,
    Select,
    LeftStickPress,
    RightStickPress,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
inline constexpr int32_t kGamepadButtonCount = 14;

/// The raw state of one gamepad, as the backend reports it.
struct GamepadState {
    std::array<bool, kGamepadButtonCount> buttons{};
    /// Stick positions, each axis -1..1 (y up).
    Vector2 leftStick;
    Vector2 rightStick;
    /// Trigger travel, 0..1.
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
};

/// One connected gamepad, as latched for the current frame.
class Gamepad {
public:
    Gamepad(int32_t deviceId, std::string name) : deviceId_(deviceId), name_(std::move(name)) {}

    /// Unique among the devices connected since start; never reused.
    int32_t deviceId() const { return deviceId_; }
    const std::string& name() const { return name_; }

    bool IsPressed(GamepadButton button) const { return Bit(now_, button); }
    /// True only in the frame the button went down.
    bool WasPressedThisFrame(GamepadButton button) const { return Bit(now_, button) && !Bit(previous_, button); }
    /// True only in the frame the button came up.
    bool WasReleasedThisFrame(GamepadButton button) const { return !Bit(now_, button) && Bit(previous_, button); }
    Vector2 leftStick() const { return now_.leftStick; }
    Vector2 rightStick() const { return now_.rightStick; }
    float leftTrigger() const { return now_.leftTrigger; }
    float rightTrigger() const { return now_.rightTrigger; }

    /// Takes the backend's state as this frame's; the old one becomes the previous frame's.
    void Latch(const GamepadState& raw) {
        previous_ = now_;
        now_ = raw;
    }

private:
    static bool Bit(const GamepadState& state, GamepadButton button) {
        return state.buttons[static_cast<std::size_t>(button)];
    }

    int32_t deviceId_;
    std::string name_;
    GamepadState now_;
    GamepadState previous_;
};

}  // namespace engine
