#pragma once

#include "engine/camerarig/CameraStage.h"

namespace engine {

/// Aim stage: turns the camera so that the look-at target's tracked point sits at a screen position.
///
/// Tracked point: the look-at target's position + its rotation × trackedObjectOffset, plus its
/// velocity × lookaheadTime (the velocity smoothed over lookaheadSmoothing seconds, never the
/// vertical part when lookaheadIgnoreY). The wanted orientation looks from the camera's position at
/// the point with the state's reference up, turned so the point shows at (screenX, screenY).
/// Damping acts on the yaw (horizontalDamping) and pitch (verticalDamping) still to go, with the
/// Damper law; dead and soft zones as for FramingTransposer, in screen fractions. Sets the state's
/// reference look-at point. No time step: the wanted orientation at once.
class Composer final : public CameraStage {
public:
    Vector3 trackedObjectOffset;
    /// Seconds ahead (0 = none).
    float lookaheadTime = 0.0f;
    float lookaheadSmoothing = 0.0f;
    bool lookaheadIgnoreY = false;
    float horizontalDamping = 0.5f;
    float verticalDamping = 0.5f;
    float screenX = 0.5f;
    float screenY = 0.5f;
    float deadZoneWidth = 0.0f;
    float deadZoneHeight = 0.0f;
    float softZoneWidth = 0.8f;
    float softZoneHeight = 0.8f;

    /// The tracked point of the last update, lookahead included (world space).
    Vector3 TrackedPoint() const { return trackedPoint_; }

    CameraStageKind kind() const override { return CameraStageKind::Aim; }
    bool IsValid(const VirtualCamera& camera) const override;
    void MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) override;
    /// Turns again from the state's position towards the same point, with the same damping lag.
    void Reframe(VirtualCamera& camera, CameraState& state) override;
    void OnTargetObjectWarped(Transform* target, Vector3 delta) override;
    void ForceCameraPosition(Vector3 position, Quaternion rotation) override;
    std::unique_ptr<CameraStage> Clone() const override { return std::make_unique<Composer>(*this); }

private:
    /// Yaw and pitch that show the tracked point at the screen position from the state's position.
    bool Wanted(const CameraState& state, float& yaw, float& pitch) const;

    Vector3 trackedPoint_;
    bool hasPrevious_ = false;
    Vector3 previousTargetPoint_;
    Vector3 smoothedVelocity_;
    /// Yaw and pitch still to go, and those wanted at the last update, degrees.
    float yawLag_ = 0.0f;
    float pitchLag_ = 0.0f;
    float previousWantedYaw_ = 0.0f;
    float previousWantedPitch_ = 0.0f;
    bool forcePending_ = false;
    float forcedYaw_ = 0.0f;
    float forcedPitch_ = 0.0f;
};

}  // namespace engine
