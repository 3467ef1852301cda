/*
 * Clamps a camera's position into a box and records the shift as a position correction. The
 * pipeline callback derives a margin from the lens, lets Confine find the allowed point and adds
 * the difference to the state. That difference is also kept per camera, which is what the
 * displacement queries read.
 */
#include "engine/camerarig/CameraConfiner.h"

#include "engine/camerarig/VirtualCamera.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kDisplacedSqr = 1e-10f;

float ClampAxis(float value, float lo, float hi, float margin) {
    // Limiting both edges to the centre keeps lo <= hi, as std::clamp requires. On 0..10 a margin
    // of 3 allows 3..7, while a margin of 6 collapses to 5.
    const float centre = (lo + hi) * 0.5f;
    lo = std::min(lo + margin, centre);
    hi = std::max(hi - margin, centre);
    return std::clamp(value, lo, hi);
}
}  // namespace

Vector3 CameraConfiner::Confine(const Bounds& area, Vector3 position, Vector2 margin) {
    const Vector3 lo = area.min();
    const Vector3 hi = area.max();
    return Vector3(ClampAxis(position.x, lo.x, hi.x, margin.x), ClampAxis(position.y, lo.y, hi.y, 0.0f),
                   ClampAxis(position.z, lo.z, hi.z, margin.y));
}

bool CameraConfiner::CameraWasDisplaced(const VirtualCamera& camera) {
    // Compares squared lengths, so shifts up to about 0.00001 units do not count as displacement.
    return GetExtraState<Extra>(camera).displacement.sqrMagnitude() > kDisplacedSqr;
}

Vector3 CameraConfiner::LastDisplacement(const VirtualCamera& camera) {
    return GetExtraState<Extra>(camera).displacement;
}

void CameraConfiner::PostPipelineStageCallback(VirtualCamera& camera, CameraStageKind stage, CameraState& state,
                                               float /*deltaTime*/) {
    if (stage != CameraStageKind::Body) {
        return;
    }
    Vector2 margin;
    if (confineScreenEdges && state.lens.orthographic) {
        const float halfHeight = state.lens.orthographicSize;
        // Size 5 at aspect 2 gives margins of 10 on x and 5 on z.
        margin = Vector2(halfHeight * state.lens.aspect, halfHeight);
    }
    const Vector3 position = state.FinalPosition();
    const Vector3 displacement = Confine(area, position, margin) - position;
    state.positionCorrection = state.positionCorrection + displacement;
    // Stored even when zero, so an earlier displacement does not linger.
    GetExtraState<Extra>(camera).displacement = displacement;
}

}  // namespace engine
