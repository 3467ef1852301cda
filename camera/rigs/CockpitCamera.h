#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

/// Marks the cockpit camera point among a car's children; the director seats the camera there.
class CockpitCamera : public engine::Component {};

}  // namespace zephrin
