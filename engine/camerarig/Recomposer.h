#pragma once

#include "engine/camerarig/CameraExtension.h"

namespace engine {

/// Extension that recomposes the shot after a stage (the aim by default): turns the raw
/// orientation by tilt (pitch, positive looks down), pan (yaw) and dutch (roll), degrees about the
/// camera's own axes, and scales the lens field of view (or ortho size) by zoomScale.
class Recomposer final : public CameraExtension {
public:
    Recomposer() = default;
    Recomposer(const Recomposer&) = default;

    CameraStageKind applyAfter = CameraStageKind::Aim;
    float tilt = 0.0f;
    float pan = 0.0f;
    float dutch = 0.0f;
    float zoomScale = 1.0f;

    void PostPipelineStageCallback(VirtualCamera& camera, CameraStageKind stage, CameraState& state,
                                   float deltaTime) override;
};

}  // namespace engine
