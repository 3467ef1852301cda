#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>

namespace engine {

/// What the event system hands a component when a pointer goes down on or clicks its collider.
struct PointerEventData {
    /// Pointers move less than this between press and release for a click, pixels.
    static constexpr float kDefaultDragThresholdPx = 10.0f;

    /// Present screen position, pixels.
    Vector2 position;
    /// Where the pointer went down, pixels.
    Vector2 pressPosition;
    /// The event system's drag threshold, pixels.
    float dragThresholdPx = kDefaultDragThresholdPx;
    int32_t pointerId = 0;
};

}  // namespace engine
