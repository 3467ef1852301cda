#pragma once

#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class LevelSegment;
}

namespace zephrin {

/// Payload of "Race_CarReset": the road segment a car was put back on and its lane counted over all
/// lanes, oncoming lanes first. Traffic on that lane of that segment makes way.
struct CarResetPlace {
    engine::Ref<engine::LevelSegment> segment;
    int32_t lane = 0;
};

}  // namespace zephrin
