/*
 * Every late update puts this object at the road sample, shifted by Offset along its forward and
 * OffsetX along its right.
 */
#include "camera/components/CameraTarget.h"

#include "engine/scene/Transform.h"
#include "world/roads/RoadProjection.h"

namespace zephrin {

void CameraTarget::FollowRoadSample() {
    if (!projection) {
        return;
    }
    const engine::SplineSample& sample = projection->sample();
    transform().SetPosition(sample.position + sample.forward * Offset + sample.right() * OffsetX);
}

}  // namespace zephrin
