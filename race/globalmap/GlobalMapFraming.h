#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace zephrin {

/// What the map camera's framing needs to know of the scene, so that it can be computed apart.
struct MapCameraView {
    /// The camera target's parent space; identity (and hasParent false) without a parent.
    engine::Matrix4x4 parentToWorld = engine::Matrix4x4::identity;
    bool hasParent = false;
    /// The scroll camera's orientation and vertical field of view.
    engine::Quaternion cameraRotation = engine::Quaternion::identity;
    float verticalFovDegrees = 60.0f;
    float screenWidth = 1920.0f;
    float screenHeight = 1080.0f;
    /// The camera target's local height when the map was set up.
    float baseHeight = 0.0f;
    float minHeightMultiplier = 1.4f;
    float maxHeightMultiplier = 3.0f;
    float screenPadding = 0.12f;
};

/// The map camera's placement: where its target goes so that a focus point (or two) is in view.
class GlobalMapFraming {
public:
    GlobalMapFraming() = delete;

    /// The local target for a focus at the base height times the factor: the point at that height on
    /// the camera's line of sight through the focus.
    static engine::Vector3 CameraTargetFor(const MapCameraView& view, engine::Vector3 focusWorld,
                                           engine::Vector3 focusLocal, float heightFactor);
    /// Whether a world point lies inside the padded screen seen from that camera position.
    static bool PointFitsOnScreen(const MapCameraView& view, engine::Vector3 point, engine::Vector3 cameraWorld);
    static bool PairFitsOnScreen(const MapCameraView& view, engine::Vector3 a, engine::Vector3 b,
                                 engine::Vector3 centreLocal, float heightFactor);
    /// The least height factor (within the min..max range) at which both points fit: min when they
    /// fit there, max when they do not fit even there, else the fitting end of a 12-step bisection.
    static float FitHeightMultiplier(const MapCameraView& view, engine::Vector3 a, engine::Vector3 b,
                                     engine::Vector3 centreLocal);
};

}  // namespace zephrin
