#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

/// The lens of a virtual camera, copied to the main camera by the brain.
struct LensSettings {
    /// Degrees, vertical.
    float fieldOfView = 60.0f;
    bool orthographic = false;
    /// Half the view height in metres, orthographic lenses.
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Width over height; the brain gives each rig its camera's aspect.
    float aspect = 16.0f / 9.0f;
    /// Roll of the view about its forward axis, degrees.
    float dutch = 0.0f;

    /// Field of view, ortho size, clip planes and dutch by t; the flag and aspect from `b`.
    static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);
};

/// What a virtual camera computes each update. Stages write the raw pose; noise and extensions add
/// corrections on top: final position = raw + correction, final orientation = raw × correction.
struct CameraState {
    LensSettings lens;
    /// The world up the pipeline works with (the brain's world up).
    Vector3 referenceUp = Vector3::up;
    /// The point the aim looks at, when there is one.
    Vector3 referenceLookAt;
    bool hasLookAt = false;
    Vector3 rawPosition;
    Quaternion rawOrientation = Quaternion::identity;
    Vector3 positionCorrection;
    Quaternion orientationCorrection = Quaternion::identity;

    Vector3 FinalPosition() const { return rawPosition + positionCorrection; }
    Quaternion FinalOrientation() const { return rawOrientation * orientationCorrection; }

    /// A blend point between two states: positions by t, orientations by spherical interpolation, the
    /// lens by LensSettings::Lerp; the result carries no corrections (they are folded into the raw pose).
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace engine
