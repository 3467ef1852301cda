/*
 * Keeps raw device state apart from a per-frame copy and answers the game's queries from that
 * copy. Scripts, the backend and the Simulate calls write the raw side; Latch then carries it over
 * in one pass, so a change becomes visible only with the next latch. Key presses and releases are
 * found by comparing the key bits of the last two latches. Both sides live in the one object that
 * Data() returns.
 */
#include "engine/input/Input.h"

#include "engine/input/InputInternal.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

using input_detail::Data;

namespace input_detail {

// Passes itself by reference because on first use Data() is still building its static object here,
// and calling Data() again would re-enter that initialisation.
InputData::InputData() { DefineDefaultAxes(*this); }

InputData& Data() {
    static InputData data;
    return data;
}

}  // namespace input_detail

namespace {

// KeyCode::None and numbers outside the table read as not held, so unset axis keys and unknown
// mouse buttons need no check by the callers; bitset::test would throw past the end.
bool KeyIn(const std::bitset<kKeyCodeCount>& keys, KeyCode key) {
    auto index = static_cast<int32_t>(key);
    return index > 0 && index < kKeyCodeCount && keys.test(static_cast<std::size_t>(index));
}

// Mouse buttons share the key table: button 1 gives 323 + 1 = 324, Mouse1. Other numbers give
// None, which reads as not held.
KeyCode MouseKey(int32_t button) {
    return button >= 0 && button <= 2 ? static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button)
                                      : KeyCode::None;
}

void LatchSensors(input_detail::InputData& data) {
    data.acceleration = data.raw.acceleration;
    data.gyroSupported = data.raw.gyro.supported;
    Gyroscope& gyro = data.gyro;
    // Evaluated at each latch, so switching the gyroscope on or off changes the readings from the
    // next latch, not at once.
    bool live = gyro.enabled && data.gyroSupported;
    gyro.rotationRate = live ? data.raw.gyro.rotationRate : Vector3{};
    gyro.rotationRateUnbiased = live ? data.raw.gyro.rotationRateUnbiased : Vector3{};
    gyro.attitude = live ? data.raw.gyro.attitude : Quaternion::identity;
    gyro.gravity = live ? data.raw.gyro.gravity : Vector3{};
}

void LatchPointer(input_detail::InputData& data) {
    // Must come before keys is overwritten; otherwise both sets would be equal and no press or
    // release would ever show.
    data.previousKeys = data.keys;
    data.keys = data.raw.keys;
    data.mousePosition = data.raw.mousePosition;
    data.mouseDelta = data.raw.mouseDelta;
    data.mouseScrollDelta = data.raw.mouseScrollDelta;
    // Deltas are per frame: what the devices move after this latch belongs to the next one.
    data.raw.mouseDelta = {};
    data.raw.mouseScrollDelta = {};
    data.touches = data.raw.touches;
}

}  // namespace

bool Input::GetKey(KeyCode key) { return KeyIn(Data().keys, key); }
// A key pressed and released between two latches leaves no trace, since only the bits at the latch
// are compared.
bool Input::GetKeyDown(KeyCode key) { return KeyIn(Data().keys, key) && !KeyIn(Data().previousKeys, key); }
bool Input::GetKeyUp(KeyCode key) { return !KeyIn(Data().keys, key) && KeyIn(Data().previousKeys, key); }
bool Input::anyKey() { return Data().keys.any(); }
bool Input::anyKeyDown() { return (Data().keys & ~Data().previousKeys).any(); }

bool Input::GetMouseButton(int32_t button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int32_t button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int32_t button) { return GetKeyUp(MouseKey(button)); }
Vector3 Input::mousePosition() { return Data().mousePosition; }
Vector2 Input::mouseScrollDelta() { return Data().mouseScrollDelta; }

int32_t Input::touchCount() { return static_cast<int32_t>(Data().touches.size()); }

Touch Input::GetTouch(int32_t index) {
    if (index < 0 || index >= touchCount()) {
        Log::Error(Format("Input.GetTouch: no touch at index {0} of {1}.", index, touchCount()));
        return Touch{};
    }
    return Data().touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return Data().touches; }
Vector3 Input::acceleration() { return Data().acceleration; }
bool Input::gyroSupported() { return Data().gyroSupported; }
Gyroscope& Input::gyro() { return Data().gyro; }

void Input::Latch() {
    auto& data = Data();
    // The script runs before the poll, so its actions change the raw state in time for this frame,
    // and the backend has the last word on it.
    if (data.script) {
        data.script->RunDue(Time::frameCount());
    }
    if (data.backend) {
        data.backend->Poll(data.raw);
    }
    LatchPointer(data);
    LatchSensors(data);
    input_detail::LatchGamepads(data);
    // Axes come last: their key part reads the keys through GetKey, which must already be this
    // frame's.
    input_detail::LatchAxes(data, Time::unscaledDeltaTime());
}

void Input::AttachToEngine() { Engine::hooks().latchInput = [] { Input::Latch(); }; }
void Input::SetBackend(std::unique_ptr<InputBackend> backend) { Data().backend = std::move(backend); }
void Input::SetScript(InputScript script) { Data().script = std::move(script); }
RawInputState& Input::raw() { return Data().raw; }

void Input::SimulateKey(KeyCode key, bool down) {
    auto index = static_cast<int32_t>(key);
    if (index <= 0 || index >= kKeyCodeCount) {
        Log::Error(Format("Input.SimulateKey: no key numbered {0}.", index));
        return;
    }
    // The bit stays set over later latches until something clears it, so a simulated key is held
    // until its release.
    Data().raw.keys.set(static_cast<std::size_t>(index), down);
}

void Input::SimulateMouseButton(int32_t button, bool down) { SimulateKey(MouseKey(button), down); }

void Input::SimulateMouse(Vector3 position, Vector2 delta, Vector2 scroll) {
    auto& raw = Data().raw;
    raw.mousePosition = position;
    raw.mouseDelta = delta;
    raw.mouseScrollDelta = scroll;
}

void Input::SimulateTouches(std::vector<Touch> touches) { Data().raw.touches = std::move(touches); }
void Input::SimulateAcceleration(Vector3 acceleration) { Data().raw.acceleration = acceleration; }
void Input::SimulateGyroscope(const GyroReading& reading) { Data().raw.gyro = reading; }

// The fresh object's constructor defines the default axes again. Current and previous keys are
// both cleared, so a held key ends without a GetKeyUp.
void Input::Reset() { Data() = input_detail::InputData{}; }

}  // namespace engine
