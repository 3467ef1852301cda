#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase : int32_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen; positions in screen pixels from the bottom-left corner.
struct Touch {
    int32_t fingerId = 0;
    Vector2 position;
    /// Pixels moved since the last frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int32_t tapCount = 1;
};

/// What the device's gyroscope reports; rates in radians per second.
struct GyroReading {
    bool supported = false;
    Vector3 rotationRate;
    Vector3 rotationRateUnbiased;
    Quaternion attitude = Quaternion::identity;
    /// Gravity in the device frame, in units of g.
    Vector3 gravity;
};

/// One connected gamepad as the backend sees it.
struct RawGamepad {
    int32_t deviceId = 0;
    std::string name;
    GamepadState state;
};

/// The devices' state right now, written by the backend (or a test script) and latched by Input once
/// per frame. Nothing reads it directly during a frame.
struct RawInputState {
    std::bitset<kKeyCodeCount> keys;
    /// Screen pixels from the bottom-left corner; z is always 0.
    Vector3 mousePosition;
    /// Pixels moved since the last latch.
    Vector2 mouseDelta;
    /// Wheel notches scrolled since the last latch.
    Vector2 mouseScrollDelta;
    std::vector<Touch> touches;
    /// Accelerometer, in units of g in the device frame (x right, y up the screen, z out of it).
    Vector3 acceleration;
    GyroReading gyro;
    std::vector<RawGamepad> gamepads;
};

/// Where real input comes from. A windowed backend fills the raw state each frame; the headless
/// default has none, and tests script the raw state instead.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    /// Brings `raw` up to date with the devices; called once per frame before the latch.
    virtual void Poll(RawInputState& raw) = 0;
};

}  // namespace engine
