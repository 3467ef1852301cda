#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/InputAxis.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The device gyroscope as the game sees it: readings are zero until it is enabled.
struct Gyroscope {
    bool enabled = false;
    /// Seconds between samples the game asks for.
    float updateInterval = 0.0f;
    Vector3 rotationRate;
    Vector3 rotationRateUnbiased;
    Quaternion attitude = Quaternion::identity;
    Vector3 gravity;
};

/// Keyboard, mouse, touches, accelerometer, gyroscope, named axes and gamepads, latched once per frame
/// (the runtime's input hook, installed by AttachToEngine) so that every component reads the same state
/// during a frame. The state comes from a backend, or, headless, from a script and the Simulate calls,
/// which change the raw state that the next latch takes.
class Input {
public:
    static bool GetKey(KeyCode key);
    /// True only in the frame the key went down.
    static bool GetKeyDown(KeyCode key);
    /// True only in the frame the key came up.
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    /// Buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();

    static int32_t touchCount();
    /// The touch at `index`; an index out of range is logged and reads as a default touch.
    static Touch GetTouch(int32_t index);
    static const std::vector<Touch>& touches();

    /// Accelerometer, in g.
    static Vector3 acceleration();
    static bool gyroSupported();
    /// The game enables it and sets its interval here.
    static Gyroscope& gyro();

    /// The smoothed value of a named axis, -1..1; an unknown name is logged once and reads 0.
    /// Defined by default: "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel".
    static float GetAxis(std::string_view name);
    /// The unsmoothed value: -1, 0 or 1 from keys, or the analog source.
    static float GetAxisRaw(std::string_view name);
    static void DefineAxis(std::string name, const InputAxis& axis);

    /// The connected gamepads, in the order they connected.
    static const std::vector<Gamepad>& gamepads();
    /// The gamepad used last (or connected last); nullptr without one.
    static const Gamepad* currentGamepad();
    using DeviceListener = std::function<void(const Gamepad& gamepad, bool connected)>;
    /// Called during the latch for each gamepad connected or disconnected; returns an id for removal.
    static int32_t AddDeviceListener(DeviceListener listener);
    static void RemoveDeviceListener(int32_t id);

    /// Takes the raw state as this frame's; the runtime calls it once per frame.
    static void Latch();
    /// Installs Latch as the runtime's input hook.
    static void AttachToEngine();
    static void SetBackend(std::unique_ptr<InputBackend> backend);
    /// Runs the script's due steps at each latch, replacing any script set before.
    static void SetScript(InputScript script);
    /// The raw state the next latch takes.
    static RawInputState& raw();

    static void SimulateKey(KeyCode key, bool down);
    static void SimulateKeyDown(KeyCode key) { SimulateKey(key, true); }
    static void SimulateKeyUp(KeyCode key) { SimulateKey(key, false); }
    static void SimulateMouseButton(int32_t button, bool down);
    static void SimulateMouse(Vector3 position, Vector2 delta = {}, Vector2 scroll = {});
    static void SimulateTouches(std::vector<Touch> touches);
    static void SimulateAcceleration(Vector3 acceleration);
    static void SimulateGyroscope(const GyroReading& reading);
    /// Connects a new gamepad at the next latch; returns its device id.
    static int32_t SimulateGamepadConnected(std::string name);
    static void SimulateGamepadDisconnected(int32_t deviceId);
    static void SimulateGamepadButton(int32_t deviceId, GamepadButton button, bool down);
    static void SimulateGamepadSticks(int32_t deviceId, Vector2 leftStick, Vector2 rightStick);
    static void SimulateGamepadTriggers(int32_t deviceId, float leftTrigger, float rightTrigger);

    /// Releases everything, forgets devices, script, backend, listeners and custom axes.
    static void Reset();
};

}  // namespace engine
