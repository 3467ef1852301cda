/*
 * Turns keys and analog devices into named axis values. Only the key part is smoothed: LatchAxes
 * moves it once per frame and stores it in the axis's state, while the analog part is worked out
 * from the latched devices whenever an axis is read. GetAxis combines the stored key part with the
 * analog one, and GetAxisRaw uses the bare key direction instead.
 */
#include "engine/input/Input.h"
#include "engine/input/InputInternal.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

using input_detail::AxisState;
using input_detail::Data;

namespace input_detail {

void DefineDefaultAxes(InputData& data) {
    // The order is negative, positive, alternative negative, alternative positive; swapping a pair
    // would reverse the axis.
    InputAxis horizontal{KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D};
    horizontal.source = AxisSource::GamepadLeftX;
    InputAxis vertical{KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W};
    vertical.source = AxisSource::GamepadLeftY;
    // A dead zone of 0 lets the smallest movement through; with the scale, 5 pixels read as 0.5.
    InputAxis mouseX{.dead = 0.0f, .source = AxisSource::MouseX, .sourceScale = 0.1f};
    InputAxis mouseY{.dead = 0.0f, .source = AxisSource::MouseY, .sourceScale = 0.1f};
    InputAxis scroll{.dead = 0.0f, .source = AxisSource::MouseScroll, .sourceScale = 0.1f};
    data.axes["Horizontal"] = AxisState{horizontal};
    data.axes["Vertical"] = AxisState{vertical};
    data.axes["Mouse X"] = AxisState{mouseX};
    data.axes["Mouse Y"] = AxisState{mouseY};
    data.axes["Mouse ScrollWheel"] = AxisState{scroll};
}

}  // namespace input_detail

namespace {

/// -1, 0 or 1 from the axis keys; both directions held cancel out.
float KeyDirection(const InputAxis& axis) {
    // Keys left at None never read as held, so an axis without alternatives needs no special case.
    float value = 0.0f;
    if (Input::GetKey(axis.positiveKey) || Input::GetKey(axis.altPositiveKey)) {
        value += 1.0f;
    }
    if (Input::GetKey(axis.negativeKey) || Input::GetKey(axis.altNegativeKey)) {
        value -= 1.0f;
    }
    return value;
}

float AnalogValue(const InputAxis& axis) {
    const auto& data = Data();
    const Gamepad* pad = Input::currentGamepad();
    float value = 0.0f;
    switch (axis.source) {
        case AxisSource::None: break;
        case AxisSource::GamepadLeftX: value = pad ? pad->leftStick().x : 0.0f; break;
        case AxisSource::GamepadLeftY: value = pad ? pad->leftStick().y : 0.0f; break;
        case AxisSource::MouseX: value = data.mouseDelta.x; break;
        case AxisSource::MouseY: value = data.mouseDelta.y; break;
        case AxisSource::MouseScroll: value = data.mouseScrollDelta.y; break;
    }
    // Scaling comes first, so the dead zone is measured in axis units and not in pixels or
    // notches.
    value *= axis.sourceScale;
    return std::fabs(value) > axis.dead ? value : 0.0f;
}

// Advances the smoothed key value by one frame. With a rate of 3 and 0.02 s the step is 0.06: on
// release 0.5 falls to 0.44, and 0.05 goes straight to 0 instead of overshooting to the other
// side.
float StepKeyValue(const InputAxis& axis, float value, float dtSec) {
    float target = KeyDirection(axis);
    if (target == 0.0f) {
        float step = axis.gravity * dtSec;
        return std::fabs(value) <= step ? 0.0f : value - std::copysign(step, value);
    }
    // Pressing left at 0.6 gives -0.06 after this frame with snap, but 0.54 without it.
    if (axis.snap && value * target < 0.0f) {
        value = 0.0f;
    }
    return std::clamp(value + target * axis.sensitivity * dtSec, -1.0f, 1.0f);
}

/// The larger in size of the key part and the analog part.
float Combine(float keyPart, float analogPart) { return std::fabs(analogPart) > std::fabs(keyPart) ? analogPart : keyPart; }

const AxisState* FindAxis(std::string_view name, const char* operation) {
    auto& data = Data();
    auto found = data.axes.find(name);
    if (found != data.axes.end()) {
        return &found->second;
    }
    // emplace reports true only for a name not yet in the set, which keeps a query repeated every
    // frame from flooding the log.
    if (data.unknownAxesLogged.emplace(name).second) {
        Log::Error(std::string("Input.") + operation + ": no axis named \"" + std::string(name) + "\".");
    }
    return nullptr;
}

}  // namespace

namespace input_detail {

void LatchAxes(InputData& data, float dtSec) {
    for (auto& [name, axis] : data.axes) {
        // A negative time step counts as 0, as it would push the value away from its target.
        axis.keyValue = StepKeyValue(axis.settings, axis.keyValue, std::max(dtSec, 0.0f));
    }
}

}  // namespace input_detail

float Input::GetAxis(std::string_view name) {
    const AxisState* axis = FindAxis(name, "GetAxis");
    return axis ? Combine(axis->keyValue, AnalogValue(axis->settings)) : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    const AxisState* axis = FindAxis(name, "GetAxisRaw");
    return axis ? Combine(KeyDirection(axis->settings), AnalogValue(axis->settings)) : 0.0f;
}

void Input::DefineAxis(std::string name, const InputAxis& axis) {
    // Forgetting the name lets a later miss be logged again. This must precede the next line,
    // which moves the name away.
    Data().unknownAxesLogged.erase(name);
    Data().axes[std::move(name)] = AxisState{axis};
}

}  // namespace engine
