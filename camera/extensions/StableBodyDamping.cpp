/*
 * Evens out the lag of a camera's body stage between frame lengths. The stage callback collects a
 * frame description, PostBodyStage compares it with the tracked point and orientation kept from
 * the frame before, and Compensation works out each axis in camera space. The result is turned
 * into world space and added to the raw position. The kept history counts only while valid_ is
 * set, and an ineligible frame, a forced position or enabling clears it.
 */
#include "camera/extensions/StableBodyDamping.h"

#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {
// The frame length the stage's own damping is right for.
constexpr float kStageFrame = 0.016666668f;
}  // namespace

float StableBodyDamping::Compensation(float movement, float damping, float dt, float offset, float low,
                                      float high) {
    // Very small damping or dt is stopped here because both end up in divisors below.
    if (damping < 0.0001f || dt < 0.0001f || (low <= offset && offset <= high)) {
        return 0.0f;
    }
    // With this rate one damping time leaves a hundredth of the gap, since e^(-k·damping) = 1/100.
    const float k = Mathf::Log(100.0f) / damping;
    const float h = Mathf::Exp(-k * dt);
    // The first term is the share of this frame's movement still left after one damped step; the
    // second is the gap to be closed this frame under the steady lag of 1/60 s steps. At dt = 1/60
    // they cancel. With damping 1 and dt = 1/30 the factor is about 0.858 - 0.892 = -0.034, so the
    // camera is held back a little.
    const float c = (h - (1.0f - h) * (1.0f / 60.0f) / ((Mathf::Exp(k / 60.0f) - 1.0f) * dt)) * movement;
    // The limit keeps the target on its side of the band: with offset 2 and high 0, a correction
    // of 3 is cut to 2.
    return offset < low ? Mathf::Max(c, offset - low) : Mathf::Min(c, offset - high);
}

Vector3 StableBodyDamping::PostBodyStage(const StableBodyFrame& frame) {
    if (!frame.eligible) {
        valid_ = false;
        return {};
    }
    const Vector3 p = frame.trackedPoint;
    const bool ok =
        valid_ && previousTarget_.Get() == frame.followTarget && frame.previousStateValid && frame.dt > 0.0f;
    // Read before the history is overwritten below, because target-only movement is measured in
    // the previous frame's orientation.
    const Quaternion reference = frame.targetMovementOnly ? previousOrientation_ : frame.rawOrientation;
    const Vector3 previousPoint = previousPoint_;
    // The history is stored ahead of the early return, so a frame without a correction still gives
    // the next one its starting point.
    previousPoint_ = p;
    previousOrientation_ = frame.rawOrientation;
    previousTarget_ = frame.followTarget;
    valid_ = true;
    if (frame.dt == kStageFrame || !ok) {
        return {};
    }
    const Vector3 move = Quaternion::Inverse(reference) * (p - previousPoint);
    const Vector3 local = Quaternion::Inverse(frame.rawOrientation) * (p - frame.rawPosition);
    const float half = frame.deadZoneDepth / 2.0f;
    // The two Max calls keep the band in front of the camera and its edges in order; distance 10
    // with depth 4 gives 8 to 12.
    const float nearDistance = Mathf::Max(frame.cameraDistance - half, 0.01f);
    const float farDistance = Mathf::Max(nearDistance, frame.cameraDistance + half);
    // Half the view height at the near edge, which converts screen fractions into camera-space
    // offsets; a 60 degree view at distance 10 gives about 5.77.
    const float g = frame.orthographic ? frame.orthographicSize
                                       : nearDistance * Mathf::Tan(frame.fieldOfView * Mathf::Deg2Rad / 2.0f);
    const float b = 2.0f * g * frame.aspect * (frame.screen.x - 0.5f);
    // The sign is opposite to that of x because a larger screen y lies lower in the picture.
    const float c = 2.0f * g * (0.5f - frame.screen.y);
    const Vector3 corr{Compensation(move.x, frame.damping.x, frame.dt, local.x, b, b),
                       Compensation(move.y, frame.damping.y, frame.dt, local.y, c, c),
                       Compensation(move.z, frame.damping.z, frame.dt, local.z, nearDistance, farDistance)};
    return corr.sqrMagnitude() >= 1e-10f ? corr : Vector3{};
}

void StableBodyDamping::PostPipelineStageCallback(engine::VirtualCamera& camera,
                                                  engine::CameraStageKind stage, engine::CameraState& state,
                                                  float deltaTime) {
    if (stage != engine::CameraStageKind::Body || &camera != VirtualCameraOf()) {
        return;
    }
    auto* body = camera.GetStage<engine::FramingTransposer>();
    StableBodyFrame frame;
    frame.eligible = body != nullptr && body->enabled && !body->frameRateIndependentDamping &&
                     body->IsValid(camera) && !body->FollowsTargetGroup(camera) && body->unlimitedSoftZone &&
                     ((body->screenX == 0.5f && body->screenY == 0.5f) || body->deadZoneDepth == 0.0f) &&
                     body->deadZoneWidth == 0.0f && body->deadZoneHeight == 0.0f &&
                     camera.followTargetAttachment == 1.0f;
    if (frame.eligible) {
        frame.dt = deltaTime;
        frame.followTarget = camera.Follow.Get();
        frame.previousStateValid = camera.PreviousStateIsValid;
        frame.trackedPoint = body->TrackedPoint();
        frame.rawPosition = state.rawPosition;
        frame.rawOrientation = state.rawOrientation;
        frame.targetMovementOnly = body->targetMovementOnly;
        frame.cameraDistance = body->cameraDistance;
        frame.deadZoneDepth = body->deadZoneDepth;
        frame.screen = {body->screenX, body->screenY};
        frame.damping = {body->xDamping, body->yDamping, body->zDamping};
        frame.orthographic = state.lens.orthographic;
        frame.orthographicSize = state.lens.orthographicSize;
        frame.fieldOfView = state.lens.fieldOfView;
        frame.aspect = state.lens.aspect;
    }
    // Also called for an ineligible frame, since that is what drops the history.
    const Vector3 correction = PostBodyStage(frame);
    if (correction == Vector3::zero) {
        return;
    }
    state.rawPosition += state.rawOrientation * correction;
    // body cannot be null here: without a body the frame is ineligible and the correction is zero.
    body->ForceCameraPosition(state.rawPosition, state.rawOrientation);
}

void StableBodyDamping::OnTargetObjectWarped(engine::Transform* target, Vector3 delta) {
    // Moving the stored point by the same delta keeps the jump out of the next frame's movement,
    // so it is not taken for speed.
    if (valid_ && target != nullptr && previousTarget_.Get() == target) {
        previousPoint_ += delta;
    }
}

}  // namespace zephrin
