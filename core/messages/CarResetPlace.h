#pragma once

#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class LevelSegment;
}

namespace zephrin {

/// Payload of "Race_CarReset": the road segment a car was put back on and its lane counted over all
/// lanes, oncoming lanes first. Traffic of that segment that started on that lane, and traffic of that
/// segment or the next whose body now reaches within `laneHalfWidth` m of the lane's `laneOffset` (m
/// right of the road's centre), makes way; so does a wreck in any lane of the segment before, that
/// segment or the next.
struct CarResetPlace {
    engine::Ref<engine::LevelSegment> segment;
    int32_t lane = 0;
    float laneOffset = 0.0f;
    /// 0: only the vehicles that started on the lane make way.
    float laneHalfWidth = 0.0f;
};

}  // namespace zephrin
