#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

/// Marks the wheel camera point among a car's children; the director seats the lag camera there.
class WheelCamera : public engine::Component {};

/// A camera point of older templates; does nothing.
class WheelCamera2 : public engine::Component {};

}  // namespace zephrin
