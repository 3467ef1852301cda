/*
 * Works out the yaw and pitch that would show the tracked point at the chosen screen position,
 * then turns the camera short of them by a damped lag. MutateCameraState predicts the point, calls
 * Wanted and updates the lag; Reframe repeats only Wanted from the moved camera and reuses that
 * lag. Lag means wanted minus actual angle throughout, so both build the orientation as wanted −
 * lag.
 */
#include "engine/camerarig/Composer.h"

#include "engine/camerarig/Orientation.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/camerarig/ZoneDamping.h"
#include "engine/scene/Transform.h"

namespace engine {

bool Composer::Wanted(const CameraState& state, float& yaw, float& pitch) const {
    const Vector3 toPoint = trackedPoint_ - state.rawPosition;
    // Within 0.1 mm of the point there is no usable direction, so callers leave the orientation as
    // it is.
    if (toPoint.sqrMagnitude() < 1e-8f) {
        return false;
    }
    const float tanV = Mathf::Tan(state.lens.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float tanH = tanV * (state.lens.aspect > 0.0f ? state.lens.aspect : 1.0f);
    float lookYaw = 0.0f;
    float lookPitch = 0.0f;
    rigdetail::YawPitchOf(toPoint, state.referenceUp, lookYaw, lookPitch);
    // Turning left moves the point right on screen. With a 60° lens at 16:9, tanH is about 1.026,
    // so screenX = 0.75 gives atan(0.513), a yaw about 27.2° left of the point.
    yaw = lookYaw - Mathf::Atan(2.0f * (screenX - 0.5f) * tanH) * Mathf::Rad2Deg;
    pitch = lookPitch + Mathf::Atan(2.0f * (0.5f - screenY) * tanV) * Mathf::Rad2Deg;
    return true;
}

void Composer::Reframe(VirtualCamera& /*camera*/, CameraState& state) {
    float wantedYaw = 0.0f;
    float wantedPitch = 0.0f;
    if (!hasPrevious_ || !Wanted(state, wantedYaw, wantedPitch)) {
        return;
    }
    // Stored so that the next update does not count the camera's own move since the aim as target
    // movement.
    previousWantedYaw_ = wantedYaw;
    previousWantedPitch_ = wantedPitch;
    state.rawOrientation = rigdetail::FromYawPitch(wantedYaw - yawLag_, wantedPitch - pitchLag_, state.referenceUp);
}

bool Composer::IsValid(const VirtualCamera& camera) const { return camera.LookAt.Get() != nullptr; }

void Composer::MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) {
    const Transform* lookAt = camera.LookAt.Get();
    if (lookAt == nullptr) {
        return;
    }
    const Vector3 point = lookAt->position() + lookAt->rotation() * trackedObjectOffset;
    const bool damp = deltaTime >= 0.0f && hasPrevious_;
    // A zero time step skips this branch, which would divide by it, and also the reset below, so
    // the smoothed velocity survives a pause.
    if (damp && deltaTime > 0.0f && lookaheadTime > 0.0f) {
        Vector3 velocity = (point - previousTargetPoint_) / deltaTime;
        if (lookaheadIgnoreY) {
            velocity.y = 0.0f;
        }
        const float blend = lookaheadSmoothing > 0.0f ? 1.0f - Mathf::Exp(-deltaTime / lookaheadSmoothing) : 1.0f;
        smoothedVelocity_ += (velocity - smoothedVelocity_) * blend;
    } else if (!damp) {
        smoothedVelocity_ = Vector3::zero;
    }
    previousTargetPoint_ = point;
    trackedPoint_ = point + smoothedVelocity_ * lookaheadTime;
    state.referenceLookAt = trackedPoint_;
    state.hasLookAt = true;

    float wantedYaw = 0.0f;
    float wantedPitch = 0.0f;
    if (!Wanted(state, wantedYaw, wantedPitch)) {
        return;
    }
    const float tanV = Mathf::Tan(state.lens.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float tanH = tanV * (state.lens.aspect > 0.0f ? state.lens.aspect : 1.0f);

    if (!damp) {
        yawLag_ = 0.0f;
        pitchLag_ = 0.0f;
    } else if (forcePending_) {
        // The whole angle from the forced pose to the wanted one becomes old lag, with no dead
        // zone or soft limit. DeltaAngle goes the short way round: 170° to −170° is 20°, not
        // −340°.
        yawLag_ = rigdetail::DampAxis(Mathf::DeltaAngle(forcedYaw_, wantedYaw), 0.0f, horizontalDamping, deltaTime,
                                      0.0f, -1.0f, true);
        pitchLag_ = rigdetail::DampAxis(wantedPitch - forcedPitch_, 0.0f, verticalDamping, deltaTime, 0.0f, -1.0f, true);
    } else {
        // Zone sizes are full screen fractions, so half a zone spans width · tanH: 0.8 at 60° and
        // 16:9 gives about 39.4° to either side. The soft zone is never taken smaller than the
        // dead zone.
        const float deadYaw = Mathf::Atan(deadZoneWidth * tanH) * Mathf::Rad2Deg;
        const float deadPitch = Mathf::Atan(deadZoneHeight * tanV) * Mathf::Rad2Deg;
        const float softYaw = Mathf::Atan(Mathf::Max(softZoneWidth, deadZoneWidth) * tanH) * Mathf::Rad2Deg;
        const float softPitch = Mathf::Atan(Mathf::Max(softZoneHeight, deadZoneHeight) * tanV) * Mathf::Rad2Deg;
        yawLag_ = rigdetail::DampAxis(yawLag_, Mathf::DeltaAngle(previousWantedYaw_, wantedYaw), horizontalDamping,
                                      deltaTime, deadYaw, softYaw, true);
        pitchLag_ = rigdetail::DampAxis(pitchLag_, wantedPitch - previousWantedPitch_, verticalDamping, deltaTime,
                                        deadPitch, softPitch, true);
    }
    forcePending_ = false;
    previousWantedYaw_ = wantedYaw;
    previousWantedPitch_ = wantedPitch;
    hasPrevious_ = true;
    state.rawOrientation = rigdetail::FromYawPitch(wantedYaw - yawLag_, wantedPitch - pitchLag_, state.referenceUp);
}

// Keeps the jump out of the lookahead velocity; 50 m in a 0.02 s frame would otherwise read as
// 2500 m/s.
void Composer::OnTargetObjectWarped(Transform* /*target*/, Vector3 delta) { previousTargetPoint_ += delta; }

void Composer::ForceCameraPosition(Vector3 /*position*/, Quaternion rotation) {
    rigdetail::YawPitchOf(rotation * Vector3::forward, Vector3::up, forcedYaw_, forcedPitch_);
    forcePending_ = true;
}

}  // namespace engine
