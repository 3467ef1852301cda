#pragma once

#include "core/components/KeyAxisRamp.h"

#include <array>

namespace zephrin {

/// The arrow keys and the space bar as the race's analog inputs: throttle, brake, left, right and
/// handbrake ramps, advanced once per frame by the player car.
class KeyboardDriveInput {
public:
    KeyboardDriveInput();

    /// Advances the five ramps in order by one frame of `dtSec` seconds.
    void Tick(float dtSec);

    /// The left or the right value is above 0.
    bool IsSteering() const;
    bool IsLeftHeld() const { return ramps[kLeft].held; }
    bool IsRightHeld() const { return ramps[kRight].held; }

    static constexpr std::size_t kAcceleration = 0;
    static constexpr std::size_t kBrake = 1;
    static constexpr std::size_t kLeft = 2;
    static constexpr std::size_t kRight = 3;
    static constexpr std::size_t kHandbrake = 4;

    std::array<KeyAxisRamp, 5> ramps;
};

}  // namespace zephrin
