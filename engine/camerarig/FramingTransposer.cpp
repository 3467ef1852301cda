/*
 * Places the camera so that the tracked point sits at a chosen camera-local offset, less a damped
 * lag. MutateCameraState turns the movement since the last update, or the gap from a forced pose,
 * into lag_ and records the placement. Reframe then swings the camera round the tracked point once
 * the orientation has changed, so it has an effect only after an update has placed the camera.
 */
#include "engine/camerarig/FramingTransposer.h"

#include "engine/camerarig/TargetGroup.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/camerarig/ZoneDamping.h"
#include "engine/scene/Transform.h"

namespace engine {

bool FramingTransposer::FollowsTargetGroup(const VirtualCamera& camera) const {
    const Transform* follow = camera.Follow.Get();
    return follow != nullptr && follow->GetComponent<TargetGroup>() != nullptr;
}

bool FramingTransposer::IsValid(const VirtualCamera& camera) const { return camera.Follow.Get() != nullptr; }

void FramingTransposer::MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) {
    const Transform* follow = camera.Follow.Get();
    if (follow == nullptr) {
        return;
    }
    const Vector3 tracked = follow->position() + follow->rotation() * trackedObjectOffset;
    trackedPoint_ = tracked;
    const Quaternion orientation = state.rawOrientation;
    const float aspect = state.lens.aspect > 0.0f ? state.lens.aspect : 1.0f;
    // Half the view height at the tracked point's distance: 10 m with a 60° lens gives about 5.77
    // m.
    const float g = state.lens.orthographic
                        ? state.lens.orthographicSize
                        : cameraDistance * Mathf::Tan(state.lens.fieldOfView * 0.5f * Mathf::Deg2Rad);
    // With g = 5.77 and aspect 16:9, screenX = 0.75 puts the point about 5.13 m to the camera's
    // right, so the camera stands that far to its left.
    const Vector3 wantedLocal(2.0f * g * aspect * (screenX - 0.5f), 2.0f * g * (0.5f - screenY), cameraDistance);
    const Vector3 wanted = tracked - orientation * wantedLocal;

    // Without a time step or history the lag is dropped, and a pending forced pose is cleared
    // below without being used.
    if (deltaTime < 0.0f || !hasPrevious_) {
        lag_ = Vector3::zero;
    } else if (forcePending_) {
        // Glide from the forced pose: all of the gap is old lag.
        const Vector3 gap = Quaternion::Inverse(orientation) * (wanted - forcedPosition_);
        lag_ = Vector3(rigdetail::DampAxis(gap.x, 0.0f, xDamping, deltaTime, 0.0f, -1.0f, frameRateIndependentDamping),
                       rigdetail::DampAxis(gap.y, 0.0f, yDamping, deltaTime, 0.0f, -1.0f, frameRateIndependentDamping),
                       rigdetail::DampAxis(gap.z, 0.0f, zDamping, deltaTime, 0.0f, -1.0f, frameRateIndependentDamping));
    } else {
        // lag_ is camera-local, so when the camera turns, the old lag turns with it instead of
        // staying fixed in the world.
        const Vector3 movement = targetMovementOnly
                                     ? Quaternion::Inverse(previousOrientation_) * (tracked - previousTrackedPoint_)
                                     : Quaternion::Inverse(orientation) * (wanted - previousWanted_);
        const bool limited = !unlimitedSoftZone;
        // The view is 2·g·aspect wide, so half a zone is width·g·aspect: 0.8 gives about 8.21 m
        // with the numbers above. A limit of −1 means none.
        const float softX = limited ? Mathf::Max(softZoneWidth, deadZoneWidth) * g * aspect : -1.0f;
        const float softY = limited ? Mathf::Max(softZoneHeight, deadZoneHeight) * g : -1.0f;
        lag_ = Vector3(rigdetail::DampAxis(lag_.x, movement.x, xDamping, deltaTime, deadZoneWidth * g * aspect, softX,
                                           frameRateIndependentDamping),
                       rigdetail::DampAxis(lag_.y, movement.y, yDamping, deltaTime, deadZoneHeight * g, softY,
                                           frameRateIndependentDamping),
                       rigdetail::DampAxis(lag_.z, movement.z, zDamping, deltaTime, deadZoneDepth * 0.5f, -1.0f,
                                           frameRateIndependentDamping));
    }
    forcePending_ = false;
    state.rawPosition = wanted - orientation * lag_;
    // Seen from the lagging camera, the point lies at the wanted offset plus the lag, because
    // rawPosition falls short of wanted by exactly that lag.
    placementLocal_ = wantedLocal + lag_;
    placed_ = true;
    previousTrackedPoint_ = tracked;
    previousOrientation_ = orientation;
    previousWanted_ = wanted;
    hasPrevious_ = true;
}

void FramingTransposer::Reframe(VirtualCamera& /*camera*/, CameraState& state) {
    if (!placed_) {
        return;
    }
    const Quaternion turned = state.rawOrientation;
    // Keeps the point at the same camera-local place. For a placement of (0, 0, 10) and a 90° turn
    // to the right, the shift is (−10, 0, 10), which leaves the point straight ahead at 10 m.
    const Vector3 shift = previousOrientation_ * placementLocal_ - turned * placementLocal_;
    state.rawPosition += shift;
    if (forcePending_) {
        forcedPosition_ += shift;  // forced during this update: the force moves with the placement
    }
    // The next update measures from the orientation the camera ended with.
    previousWanted_ += previousOrientation_ * (placementLocal_ - lag_) - turned * (placementLocal_ - lag_);
    previousOrientation_ = turned;
}

// All stored world positions move together, so the next movement or forced gap contains none of
// the jump.
void FramingTransposer::OnTargetObjectWarped(Transform* /*target*/, Vector3 delta) {
    previousTrackedPoint_ += delta;
    previousWanted_ += delta;
    forcedPosition_ += delta;
}

// Only records the pose; the next MutateCameraState glides from it.
void FramingTransposer::ForceCameraPosition(Vector3 position, Quaternion /*rotation*/) {
    forcedPosition_ = position;
    forcePending_ = true;
}

}  // namespace engine
