#pragma once

#include "engine/input/KeyCode.h"

#include <cstdint>

namespace engine {

/// Which analog source, besides keys, drives a named axis.
enum class AxisSource : int32_t { None, GamepadLeftX, GamepadLeftY, MouseX, MouseY, MouseScroll };

/// A named axis: keys pushed toward -1 or +1, smoothed, plus an optional analog source.
struct InputAxis {
    KeyCode negativeKey = KeyCode::None;
    KeyCode positiveKey = KeyCode::None;
    KeyCode altNegativeKey = KeyCode::None;
    KeyCode altPositiveKey = KeyCode::None;
    /// Units per second the key value falls back to 0 with no key held.
    float gravity = 3.0f;
    /// Units per second the key value moves toward the held direction.
    float sensitivity = 3.0f;
    /// Analog values of this size or less read as 0.
    float dead = 0.001f;
    /// Jump to 0 first when the opposite direction is pressed.
    bool snap = true;
    AxisSource source = AxisSource::None;
    /// Factor on the analog source (mouse axes are in pixels or notches).
    float sourceScale = 1.0f;
};

}  // namespace engine
