#pragma once

#include "engine/camerarig/CameraStage.h"

namespace engine {

/// Body stage: keeps the follow target's tracked point at a screen position and a distance in
/// front of the camera, moving the camera (never turning it).
///
/// Tracked point: the follow target's position + its rotation × trackedObjectOffset (when the
/// target carries a TargetGroup, the group's pose). With the camera orientation R of the state
/// (the previous frame's, or what ForceCameraPosition set), the wanted camera position is the one
/// from which the tracked point lies at camera-local (2·g·aspect·(screenX − 0.5),
/// 2·g·(0.5 − screenY), cameraDistance), g = cameraDistance·tan(fov/2) (orthographicSize for an
/// orthographic lens): screen (0.5, 0.5) is the centre, screenY grows downwards.
///
/// Damping, per camera-local axis (x, y, z damping times, Damper law): the camera lags the wanted
/// position. With targetMovementOnly the movement is the tracked point's own movement, measured
/// in the previous frame's orientation, so turning the camera moves it without lag; otherwise the
/// movement is that of the wanted position in the current orientation.
/// Dead zone: while the tracked point stays within deadZoneWidth × deadZoneHeight (fractions of the
/// screen) around the screen position, and within ±deadZoneDepth/2 of the distance, the camera
/// does not move along that axis. Soft zone: the lag never lets the point leave softZoneWidth ×
/// softZoneHeight around the screen position (no limit with unlimitedSoftZone); depth lag is not
/// limited. No time step: the camera goes to the wanted position at once.
class FramingTransposer final : public CameraStage {
public:
    /// Metres from the camera to the tracked point along the view.
    float cameraDistance = 10.0f;
    /// In the follow target's frame, metres.
    Vector3 trackedObjectOffset;
    /// 0..1 from the left and from the top.
    float screenX = 0.5f;
    float screenY = 0.5f;
    /// Damping times, seconds (0 = none).
    float xDamping = 1.0f;
    float yDamping = 1.0f;
    float zDamping = 1.0f;
    bool targetMovementOnly = true;
    /// Screen fractions, and metres for the depth.
    float deadZoneWidth = 0.0f;
    float deadZoneHeight = 0.0f;
    float deadZoneDepth = 0.0f;
    bool unlimitedSoftZone = false;
    float softZoneWidth = 0.8f;
    float softZoneHeight = 0.8f;
    /// Off: the plain one-step damping law, (lag + movement)·h per frame, which depends on the frame
    /// rate (for extensions that correct it themselves).
    bool frameRateIndependentDamping = true;

    /// The tracked point of the last update (world space).
    Vector3 TrackedPoint() const { return trackedPoint_; }
    /// Whether the follow target is a target group.
    bool FollowsTargetGroup(const VirtualCamera& camera) const;

    CameraStageKind kind() const override { return CameraStageKind::Body; }
    bool IsValid(const VirtualCamera& camera) const override;
    void MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) override;
    /// Moves the camera by what the new orientation changes in its placement (other moves made
    /// since, e.g. by extensions, stay).
    void Reframe(VirtualCamera& camera, CameraState& state) override;
    void OnTargetObjectWarped(Transform* target, Vector3 delta) override;
    void ForceCameraPosition(Vector3 position, Quaternion rotation) override;
    std::unique_ptr<CameraStage> Clone() const override { return std::make_unique<FramingTransposer>(*this); }

private:
    Vector3 trackedPoint_;
    bool hasPrevious_ = false;
    Vector3 previousTrackedPoint_;
    Quaternion previousOrientation_ = Quaternion::identity;
    Vector3 previousWanted_;
    /// Camera-local lag behind the wanted position.
    Vector3 lag_;
    bool forcePending_ = false;
    Vector3 forcedPosition_;
    /// Camera-local placement of the last update (wanted offset plus lag), for Reframe.
    Vector3 placementLocal_;
    bool placed_ = false;
};

}  // namespace engine
