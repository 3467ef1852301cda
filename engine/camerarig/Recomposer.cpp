/*
 * Turns the raw orientation and scales the lens once per pipeline run, when the callback for the
 * chosen stage arrives.
 */
#include "engine/camerarig/Recomposer.h"

namespace engine {

void Recomposer::PostPipelineStageCallback(VirtualCamera& /*camera*/, CameraStageKind stage, CameraState& state,
                                           float /*deltaTime*/) {
    if (stage != applyAfter) {
        return;
    }
    state.rawOrientation = state.rawOrientation * Quaternion::Euler(tilt, pan, dutch);
    // A field of view of 60 with zoomScale 4 gives 240, held at 179.
    state.lens.fieldOfView = Mathf::Clamp(state.lens.fieldOfView * zoomScale, 1.0f, 179.0f);
    state.lens.orthographicSize *= zoomScale;
}

}  // namespace engine
