/*
 * Matches the list of gamepads the game sees against the raw list, by device id. The Simulate
 * calls edit only the raw list; at the latch, vanished pads are dropped, new ones added and
 * listeners told, and then each pad takes its raw state. The latch also decides which pad is
 * current, by the latest connection or use.
 */
#include "engine/input/Input.h"
#include "engine/input/InputInternal.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

using input_detail::Data;
using input_detail::InputData;

namespace {

/// Stick travel below which a gamepad does not count as used.
constexpr float kActivityThreshold = 0.2f;

// Logs an unknown id, for the Simulate calls. The pointer goes into the raw vector, so it holds
// only until a pad is added or removed there.
RawGamepad* FindRaw(int32_t deviceId) {
    auto& pads = Data().raw.gamepads;
    auto found = std::find_if(pads.begin(), pads.end(), [deviceId](const RawGamepad& pad) { return pad.deviceId == deviceId; });
    if (found == pads.end()) {
        Log::Error(Format("Input: no gamepad with device id {0}.", deviceId));
        return nullptr;
    }
    return &*found;
}

// Silent, unlike FindRaw: a missing id is the normal sign of a disconnection.
const RawGamepad* FindRawIn(const InputData& data, int32_t deviceId) {
    for (const RawGamepad& pad : data.raw.gamepads) {
        if (pad.deviceId == deviceId) {
            return &pad;
        }
    }
    return nullptr;
}

// Counts a button only in the frame it goes down, but a stick or trigger for as long as it is held
// past the threshold. The pad must already have latched this frame.
bool InUse(const Gamepad& pad) {
    for (int32_t button = 0; button < kGamepadButtonCount; ++button) {
        if (pad.WasPressedThisFrame(static_cast<GamepadButton>(button))) {
            return true;
        }
    }
    return pad.leftStick().magnitude() > kActivityThreshold || pad.rightStick().magnitude() > kActivityThreshold ||
           pad.leftTrigger() > kActivityThreshold || pad.rightTrigger() > kActivityThreshold;
}

void Notify(InputData& data, const Gamepad& pad, bool connected) {
    // A copy: a listener may add or remove listeners.
    auto listeners = data.deviceListeners;
    for (const auto& [id, listener] : listeners) {
        listener(pad, connected);
    }
}

void DropDisconnected(InputData& data) {
    // The index stays put after an erase, because the next pad has moved into the freed place.
    for (std::size_t i = 0; i < data.gamepads.size();) {
        if (FindRawIn(data, data.gamepads[i].deviceId()) != nullptr) {
            ++i;
            continue;
        }
        // Copied before the erase so that listeners can still read the pad that has gone.
        Gamepad gone = data.gamepads[i];
        data.gamepads.erase(data.gamepads.begin() + static_cast<std::ptrdiff_t>(i));
        if (data.currentGamepadId == gone.deviceId()) {
            // Falls back to the pad connected last: of 1, 2 and 3 with 2 current, losing 2 makes 3
            // current. Done before Notify, so listeners already see the new choice.
            data.currentGamepadId = data.gamepads.empty() ? -1 : data.gamepads.back().deviceId();
        }
        Notify(data, gone, false);
    }
}

void AddConnected(InputData& data) {
    for (const RawGamepad& raw : data.raw.gamepads) {
        bool known = std::any_of(data.gamepads.begin(), data.gamepads.end(),
                                 [&raw](const Gamepad& pad) { return pad.deviceId() == raw.deviceId; });
        if (!known) {
            data.gamepads.emplace_back(raw.deviceId, raw.name);
            data.currentGamepadId = raw.deviceId;
            // The pad has not latched yet, so listeners see its buttons up and its sticks at rest.
            Notify(data, data.gamepads.back(), true);
        }
    }
}

}  // namespace

namespace input_detail {

void LatchGamepads(InputData& data) {
    DropDisconnected(data);
    AddConnected(data);
    for (Gamepad& pad : data.gamepads) {
        if (const RawGamepad* raw = FindRawIn(data, pad.deviceId())) {
            pad.Latch(raw->state);
        }
        // With several pads in use in the same frame, the one connected last wins.
        if (InUse(pad)) {
            data.currentGamepadId = pad.deviceId();
        }
    }
}

}  // namespace input_detail

const std::vector<Gamepad>& Input::gamepads() { return Data().gamepads; }

// Looks the pad up by id since a stored pointer would not survive changes to the vector. The id -1
// matches no pad.
const Gamepad* Input::currentGamepad() {
    for (const Gamepad& pad : Data().gamepads) {
        if (pad.deviceId() == Data().currentGamepadId) {
            return &pad;
        }
    }
    return nullptr;
}

int32_t Input::AddDeviceListener(DeviceListener listener) {
    int32_t id = Data().nextListenerId++;
    Data().deviceListeners.emplace_back(id, std::move(listener));
    return id;
}

void Input::RemoveDeviceListener(int32_t id) {
    auto& listeners = Data().deviceListeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

int32_t Input::SimulateGamepadConnected(std::string name) {
    // The id works with the other Simulate calls at once, even before the latch shows the pad to
    // the game.
    int32_t id = Data().nextDeviceId++;
    Data().raw.gamepads.push_back(RawGamepad{id, std::move(name), {}});
    return id;
}

void Input::SimulateGamepadDisconnected(int32_t deviceId) {
    // The lookup serves only to log an unknown id.
    if (FindRaw(deviceId) != nullptr) {
        std::erase_if(Data().raw.gamepads, [deviceId](const RawGamepad& pad) { return pad.deviceId == deviceId; });
    }
}

void Input::SimulateGamepadButton(int32_t deviceId, GamepadButton button, bool down) {
    if (RawGamepad* pad = FindRaw(deviceId)) {
        pad->state.buttons[static_cast<std::size_t>(button)] = down;
    }
}

void Input::SimulateGamepadSticks(int32_t deviceId, Vector2 leftStick, Vector2 rightStick) {
    if (RawGamepad* pad = FindRaw(deviceId)) {
        pad->state.leftStick = leftStick;
        pad->state.rightStick = rightStick;
    }
}

void Input::SimulateGamepadTriggers(int32_t deviceId, float leftTrigger, float rightTrigger) {
    if (RawGamepad* pad = FindRaw(deviceId)) {
        pad->state.leftTrigger = std::clamp(leftTrigger, 0.0f, 1.0f);
        pad->state.rightTrigger = std::clamp(rightTrigger, 0.0f, 1.0f);
    }
}

}  // namespace engine
