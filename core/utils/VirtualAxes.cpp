/*
 * Keeps one process-wide set of axis and button values, where enum values out of range are dropped
 * on write and read as 0 or false. The enabled flag gates axis reads only: axis writes still land
 * while it is off, and buttons ignore it.
 */
#include "core/utils/VirtualAxes.h"

namespace zephrin {

namespace {
template <typename E>
std::size_t IndexOf(E value) {
    // A negative value wraps to a huge index, so the callers' single upper-bound test rejects it
    // too.
    return static_cast<std::size_t>(static_cast<int32_t>(value));
}
}  // namespace

VirtualAxes::State& VirtualAxes::Shared() {
    static State state;
    return state;
}

float VirtualAxes::GetAxis(Axis axis) {
    const State& state = Shared();
    std::size_t index = IndexOf(axis);
    return state.enabled && index < kAxisCount ? state.axes[index] : 0.0f;
}

void VirtualAxes::SetAxis(Axis axis, float value) {
    std::size_t index = IndexOf(axis);
    if (index < kAxisCount) {
        Shared().axes[index] = value;
    }
}

bool VirtualAxes::GetButton(Button button) {
    std::size_t index = IndexOf(button);
    return index < kButtonCount && Shared().buttons[index];
}

void VirtualAxes::SetButton(Button button, bool pressed) {
    std::size_t index = IndexOf(button);
    if (index < kButtonCount) {
        Shared().buttons[index] = pressed;
    }
}

bool VirtualAxes::Enabled() { return Shared().enabled; }

void VirtualAxes::SetEnabled(bool enabled) { Shared().enabled = enabled; }

void VirtualAxes::Reset() { Shared() = State{}; }

}  // namespace zephrin
