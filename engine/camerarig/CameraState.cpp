/*
 * Blends lenses and whole camera states for a transition between two cameras. The state blend uses
 * the lens blend and reads each side's final pose, corrections included.
 */
#include "engine/camerarig/CameraState.h"

#include "engine/math/MathUtil.h"

namespace engine {

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
    // Starting from b means the orthographic flag and aspect switch at once, even at t = 0.
    LensSettings out = b;
    out.fieldOfView = Mathf::Lerp(a.fieldOfView, b.fieldOfView, t);
    out.orthographicSize = Mathf::Lerp(a.orthographicSize, b.orthographicSize, t);
    out.nearClipPlane = Mathf::Lerp(a.nearClipPlane, b.nearClipPlane, t);
    out.farClipPlane = Mathf::Lerp(a.farClipPlane, b.farClipPlane, t);
    out.dutch = Mathf::Lerp(a.dutch, b.dutch, t);
    return out;
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState out;
    out.lens = LensSettings::Lerp(a.lens, b.lens, t);
    out.referenceUp = Vector3::Slerp(a.referenceUp, b.referenceUp, t);
    out.hasLookAt = a.hasLookAt || b.hasLookAt;
    if (a.hasLookAt && b.hasLookAt) {
        out.referenceLookAt = Vector3::Lerp(a.referenceLookAt, b.referenceLookAt, t);
    } else {
        // A lone look-at point is taken unblended, since the other side's point means nothing.
        // With neither, hasLookAt stays false.
        out.referenceLookAt = b.hasLookAt ? b.referenceLookAt : a.referenceLookAt;
    }
    out.rawPosition = Vector3::Lerp(a.FinalPosition(), b.FinalPosition(), t);
    out.rawOrientation = Quaternion::Slerp(a.FinalOrientation(), b.FinalOrientation(), t);
    return out;
}

}  // namespace engine
