#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace zephrin {

class RoadProjection;

/// The road-sample point that the follow-target and crash rigs follow: a point on the road ahead of
/// and beside the player's projection on it.
class CameraTarget : public engine::Component {
public:
    /// Metres ahead along the road.
    float Offset = 10.0f;
    /// Metres to the right of the road sample.
    float OffsetX = 1.0f;
    /// The player's projection on the road; without it the target stays where it is.
    engine::Ref<RoadProjection> projection;

    /// Places the target at once (also called by the director).
    void FollowRoadSample();
    void LateUpdate() override { FollowRoadSample(); }
};

}  // namespace zephrin
