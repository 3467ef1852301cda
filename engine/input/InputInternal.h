/*
 * Holds the state shared by the input sources: what devices report in the raw part, what the game
 * reads in the latched fields, and the tables for axes, gamepads and listeners.
 */
#pragma once

#include "engine/input/Input.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace engine::input_detail {

struct AxisState {
    InputAxis settings;
    /// The smoothed key part, -1..1.
    float keyValue = 0.0f;
};

struct InputData {
    RawInputState raw;
    std::unique_ptr<InputBackend> backend;
    std::optional<InputScript> script;

    std::bitset<kKeyCodeCount> keys;
    std::bitset<kKeyCodeCount> previousKeys;
    Vector3 mousePosition;
    Vector2 mouseDelta;
    Vector2 mouseScrollDelta;
    std::vector<Touch> touches;
    Vector3 acceleration;
    bool gyroSupported = false;
    Gyroscope gyro;

    std::vector<Gamepad> gamepads;
    // -1 means no gamepad; device ids count up from 1.
    int32_t currentGamepadId = -1;
    int32_t nextDeviceId = 1;
    std::vector<std::pair<int32_t, Input::DeviceListener>> deviceListeners;
    int32_t nextListenerId = 1;

    // The transparent comparison allows lookups by string_view without building a string.
    std::map<std::string, AxisState, std::less<>> axes;
    std::set<std::string, std::less<>> unknownAxesLogged;

    InputData();
};

InputData& Data();
void DefineDefaultAxes(InputData& data);
void LatchAxes(InputData& data, float dtSec);
void LatchGamepads(InputData& data);

}  // namespace engine::input_detail
