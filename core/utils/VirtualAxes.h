#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zephrin {

/// The values of the on-screen axes and buttons, read by the car's input in place of named
/// input axes. One shared store for the process, all zero or false until set.
class VirtualAxes {
public:
    enum class Axis : int32_t { Vertical = 0, Horizontal = 1 };
    enum class Button : int32_t { Left = 0, Right = 1, Siren = 2, FirstPersonView = 3, Jump = 4, GearUp = 5, GearDown = 6 };

    static constexpr std::size_t kAxisCount = 2;
    static constexpr std::size_t kButtonCount = 7;

    /// The axis value, -1..1; 0 while the store is disabled or for an unknown axis.
    static float GetAxis(Axis axis);
    static void SetAxis(Axis axis, float value);
    /// The button state; false for an unknown button.
    static bool GetButton(Button button);
    static void SetButton(Button button, bool pressed);

    /// On from start-up; while off every axis reads 0.
    static bool Enabled();
    static void SetEnabled(bool enabled);
    /// Back to the first-use state (all zero, enabled); for tests and restarts.
    static void Reset();

private:
    struct State {
        bool enabled = true;
        std::array<float, kAxisCount> axes{};
        std::array<bool, kButtonCount> buttons{};
        /// Second per-button flag of the store; kept for layout, nothing reads it.
        std::array<bool, kButtonCount> buttonsHeld{};
    };
    static State& Shared();
};

}  // namespace zephrin
