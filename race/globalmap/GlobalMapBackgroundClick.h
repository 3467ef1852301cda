#pragma once

#include "engine/input/PointerEvent.h"
#include "engine/scene/Component.h"

namespace zephrin {

/// On the map ground's collider: a tap on empty ground publishes `GlobalMap_BackgroundClicked`, which
/// clears the map's target point and selected delivery offer. A drag that ends on the ground is no tap.
class GlobalMapBackgroundClick : public engine::Component {
public:
    GlobalMapBackgroundClick() = default;
    GlobalMapBackgroundClick(const GlobalMapBackgroundClick& other) : engine::Component(other) {}

    /// True when the message was published.
    bool OnPointerClick(const engine::PointerEventData& event);
};

/// Marks a hand-drawn guide line of the map's layout; it does nothing in the game.
class GlobalMapDevLine : public engine::Component {
public:
    GlobalMapDevLine() = default;
    GlobalMapDevLine(const GlobalMapDevLine& other) : engine::Component(other) {}
};

}  // namespace zephrin
