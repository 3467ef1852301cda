#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

#include <cstdint>

namespace zephrin {

enum class TouchControlId : int32_t {
    Accelerator = 0,
    HalfAccelerator = 1,
    Brake = 2,
    Handbrake = 3,
    Left = 4,
    Right = 5,
    SteeringWheel = 6,
    GearUp = 7,
    GearDown = 8,
    Slowmo = 9,
    ResetCar = 10,
    Camera = 11,
};

inline constexpr int32_t kTouchControlCount = 12;

/// Where the player put one on-screen control.
struct TouchControlLayout {
    /// A layout is given; when false the control keeps its scene placement.
    bool custom = false;
    /// Offset in screen units from the control's anchor when anchorRelative, else a 0..1 screen fraction.
    engine::Vector2 position;
    bool anchorRelative = false;
    float scale = 0.0f;
    bool customHitArea = false;
    /// Hit-area padding: left, bottom, right, top.
    engine::Vector4 hitPadding;

    friend bool operator==(const TouchControlLayout&, const TouchControlLayout&) = default;
};

}  // namespace zephrin
