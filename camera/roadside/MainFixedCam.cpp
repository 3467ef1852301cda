/*
 * Runs a roadside shot from start to end: it takes over the camera and the optional handheld rig,
 * steps the shot each frame and hands everything back. BeginTracking clears the previous tracking,
 * stores the new target and places a first shot at once. From then on LateUpdate, or
 * StepMovingIntro for a cutscene camera, calls StepShot, which replaces or slides the shot and
 * finishes in AimAndZoom. StopTracking undoes what BeginTracking changed, so the saved parent and
 * rig values must be stored before a shot overwrites them.
 */
#include "camera/roadside/MainFixedCam.h"

#include "camera/rigs/HandHeldCam.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Vector3;

namespace {
constexpr float kRad2Deg = 57.29578f;
}  // namespace

float MainFixedCam::RandomBetween(float a, float b, float u) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    return lo + (hi - lo) * engine::Mathf::Clamp01(u);
}

// Clamping the ends rather than the result keeps the draw even over the narrowed range: {2, 15}
// limited to [10, 179] draws between 10 and 15, so u = 0.5 gives 12.5. A range wholly outside the
// limits collapses to the nearer limit.
float MainFixedCam::RandomInClampedRange(engine::Vector2 range, float lo, float hi, float u) {
    return RandomBetween(std::clamp(range.x, lo, hi), std::clamp(range.y, lo, hi), u);
}

void MainFixedCam::SeedRandom(int32_t seed) {
    generator_.InitState(seed);
}

float MainFixedCam::Uniform() {
    return generator_.value();
}

bool MainFixedCam::Coin() {
    return generator_.Range(0, 2) == 0;
}

float MainFixedCam::Between(float a, float b) {
    return RandomBetween(a, b, Uniform());
}

void MainFixedCam::OnValidate() {
    // The minimum is settled first because it is the lower limit for the maximum: 40 and 20 become
    // 40 and 40.
    minimumFOV = std::clamp(minimumFOV, 1.0f, 179.0f);
    maximumFOV = std::clamp(maximumFOV, minimumFOV, 179.0f);
}

void MainFixedCam::Awake() {
    // Headless runs never read the clock, so the object's id stands in for it.
    generator_.InitState(gameObject().GetInstanceID());
}

void MainFixedCam::LateUpdate() {
    // A cutscene shot is stepped by StepMovingIntro with the caller's time step; stepping it here
    // too would move it twice in a frame.
    if (drivesCutsceneOutput_ || !useRoadsidePositions || !canTrackNow || !target || !outputCamera_) {
        return;
    }
    StepShot(false, engine::Time::deltaTime());
}

void MainFixedCam::OnDisable() {
    StopTracking();
}

engine::Camera* MainFixedCam::outputCamera() const {
    return outputCamera_.Get();
}

engine::LevelSegment* MainFixedCam::cameraSegment() const {
    return cameraSegment_.Get();
}

Vector3 MainFixedCam::targetPosition() const {
    const engine::Transform* tracked = target.Get();
    return tracked != nullptr ? tracked->position() : Vector3::zero;
}

void MainFixedCam::SetRoadLanes(std::span<const float> passingOffsets, std::span<const float> oncomingOffsets,
                                bool trafficPresent) {
    const std::size_t passing = passingOffsets.size();
    const std::size_t oncoming = oncomingOffsets.size();
    // Fewer than two lanes in total, or a road without traffic, selects the single-lane distance
    // in ChooseShotSide.
    useSingleLaneOffset_ = !trafficPresent || passing + oncoming < 2;
    laneOffsetMax_ = 0.0f;
    laneOffsetMin_ = 0.0f;
    if (passing > 0) {
        const auto [smallest, largest] = std::minmax_element(passingOffsets.begin(), passingOffsets.end());
        laneOffsetMax_ = *largest;
        laneOffsetMin_ = *smallest;
    }
    // Wide roads frame the passing side only; the oncoming lanes would push the left shots too far out.
    if (oncoming > 0 && (passing == 0 || passing + oncoming <= 4)) {
        // A lone oncoming lane sets both bounds. With the loop alone, a lane at 3 would leave both
        // at 0, since the loop only lowers the minimum.
        if (passing == 0 && oncoming == 1) {
            laneOffsetMax_ = oncomingOffsets.front();
            laneOffsetMin_ = oncomingOffsets.front();
        }
        for (const float offset : oncomingOffsets) {
            laneOffsetMin_ = std::min(laneOffsetMin_, offset);
        }
    }
    shotPlaced_ = false;
}

// Traffic is reported as present, so two or more passing lanes use the outer-lane distance, and
// one or none the single-lane distance.
void MainFixedCam::SetPassingLanes(std::span<const float> passingOffsets) {
    SetRoadLanes(passingOffsets, {}, true);
}

void MainFixedCam::BeginTracking(engine::Transform* trackedTarget, engine::Camera* camera) {
    BeginTracking(trackedTarget, camera, false, false);
}

void MainFixedCam::BeginTracking(engine::Transform* trackedTarget, engine::Camera* camera, bool anchored,
                                 bool forced) {
    // This has to run before the new flags are set: it reads the old ones to decide what to
    // restore, then clears them.
    StopTracking();
    anchoredToStart_ = anchored;
    forceMovingShot_ = forced;
    drivesCutsceneOutput_ = anchored || (cutsceneOutput && camera == cutsceneOutput.Get());
    anchorPosition_ = trackedTarget != nullptr ? trackedTarget->position() : Vector3::zero;
    if (drivesCutsceneOutput_ && camera != nullptr) {
        savedOutputParent_ = camera->transform().parent();
        camera->transform().SetParent(nullptr, true);
    }
    target = trackedTarget;
    targetBody_ = trackedTarget != nullptr
                      ? trackedTarget->gameObject().GetComponentInParent<engine::Rigidbody>(true)
                      : nullptr;
    // Starting from the current position keeps an earlier target's place out of the first speed
    // measurement.
    lastTargetPosition_ = anchorPosition_;
    isMovingShot_ = false;
    outputCamera_ = camera;

    canTrackNow = isActiveAndEnabled() && trackedTarget != nullptr && camera != nullptr;
    shotPlaced_ = false;
    if (!canTrackNow) {
        // Stopping also puts back the parent of a cutscene camera that was detached above.
        StopTracking();
        return;
    }
    if (!useRoadsidePositions) {
        return;
    }
    if (HandHeldCam* handheld = roadsideHandheld.Get()) {
        if (drivesCutsceneOutput_) {
            handheld->SetTarget(trackedTarget);
            handheld->SetEnabled(true);
        }
        // Both values are read before the first StepShot, because ChooseShotPace overwrites them
        // for each shot.
        if (!handheldValuesSaved_) {
            savedFollowSpeed_ = handheld->FollowSpeed();
            savedTrackingSway_ = handheld->TrackingSwayAmount();
            handheldValuesSaved_ = true;
        }
        handheld->SetExternalUpdate(true);
    }
    // The first shot is placed within this call, so shotPlaced_ already tells StartMovingIntro
    // whether it worked.
    StepShot(true, 0.0f);
}

// The target and output camera stay set, which lets RestartTracking resume child-camera mode. A
// second call finds no parent or rig values to restore, because the first clears the flags that
// guard them.
void MainFixedCam::StopTracking() {
    isAlternateShot_ = false;
    canTrackNow = false;
    isMovingShot_ = false;
    targetBody_.Reset();
    movingShotTimeLeft_ = 0.0f;
    if (drivesCutsceneOutput_) {
        if (engine::Camera* intro = cutsceneOutput.Get()) {
            intro->transform().SetParent(savedOutputParent_.Get(), true);
        }
        savedOutputParent_.Reset();
        if (HandHeldCam* handheld = roadsideHandheld.Get()) {
            handheld->SetEnabled(false);
            handheld->SetTarget(nullptr);
        }
    }
    anchoredToStart_ = false;
    drivesCutsceneOutput_ = false;
    forceMovingShot_ = false;
    cameraSegment_.Reset();
    if (HandHeldCam* handheld = roadsideHandheld.Get()) {
        if (handheldValuesSaved_) {
            handheld->SetFollowSpeed(savedFollowSpeed_);
            handheld->SetTrackingSwayAmount(savedTrackingSway_);
        }
        handheld->SetExternalUpdate(false);
    }
    handheldValuesSaved_ = false;
}

bool MainFixedCam::StartMovingIntro(engine::Transform* trackedTarget) {
    engine::Camera* intro = cutsceneOutput.Get();
    if (intro == nullptr || trackedTarget == nullptr) {
        return false;
    }
    BeginTracking(trackedTarget, intro, true, true);
    if (shotPlaced_) {
        return true;
    }
    StopTracking();
    return false;
}

bool MainFixedCam::StepMovingIntro(float dt) {
    if (!drivesCutsceneOutput_ || !isActiveAndEnabled() || !canTrackNow || !target || !cameraSegment_) {
        return false;
    }
    StepShot(false, dt);
    return true;
}

// These positions are kept between steps, so they must move with the world. Without the shift, an
// origin move of 1000 m in a 0.02 s step would read as a target speed of 50000 m/s in an anchored
// shot.
void MainFixedCam::ShiftOrigin(Vector3 delta) {
    anchorPosition_ -= delta;
    lastTargetPosition_ -= delta;
    cameraPosition_ -= delta;
}

void MainFixedCam::RestartTracking() {
    if (useRoadsidePositions) {
        if (canTrackNow) {
            // The two-argument form drops the anchored and forced flags, so an intro restarted
            // here goes on as ordinary tracking.
            BeginTracking(target.Get(), outputCamera_.Get());
        }
        return;
    }
    if (target && outputCamera_ && !childCameras_.empty()) {
        canTrackNow = true;
        UpdateChildCameras();
    }
}

void MainFixedCam::StepShot(bool placeNow, float dt) {
    // A target or camera destroyed under a running shot ends nothing here; the director stops us.
    if (!isActiveAndEnabled() || !canTrackNow || !target || !outputCamera_) {
        return;
    }
    if (shotPlaced_ && !CameraSegmentLive()) {
        shotPlaced_ = false;
    }
    if (!shotPlaced_) {
        // After an ordinary moving shot the moving roll is withheld, so the next one is static
        // unless it is alternate or forced. Static and alternate shots allow the roll.
        if (!PlaceShot(isMovingShot_ ? isAlternateShot_ : true)) {
            return;
        }
        placeNow = true;
    }
    const Vector3 tracked = targetPosition();
    float measuredSpeed = 0.0f;
    if (dt > 0.0f && anchoredToStart_) {
        measuredSpeed = Vector3::Distance(lastTargetPosition_, tracked) / dt;
    }
    lastTargetPosition_ = tracked;

    bool snapped = true;
    if (!placeNow) {
        if (isMovingShot_ && !drivesCutsceneOutput_) {
            movingShotTimeLeft_ -= dt;
            if (movingShotTimeLeft_ <= 0.0f) {
                // If no shot can be placed, the step ends before AimAndZoom and the camera keeps
                // its last pose.
                if (!PlaceShot(isAlternateShot_)) {
                    return;
                }
            } else {
                SlideAlongRoad(dt);
                snapped = false;
            }
        } else {
            // An anchored moving shot follows the target's measured speed: at 30 m/s with a
            // difference of 10, a camera ahead slides at 20 and one behind at 40.
            if (isMovingShot_ && anchoredToStart_) {
                slideSpeed_ =
                    placedAhead_ ? measuredSpeed - speedDifference_ : measuredSpeed + speedDifference_;
            }
            SlideAlongRoad(dt);
            snapped = false;
        }
    }
    // Only unanchored static shots end by being passed; moving ones end by their timer.
    if (!anchoredToStart_ && !isMovingShot_ && PassTestDue()) {
        if (!PlaceShot(true)) {
            return;
        }
        snapped = true;
    }
    AimAndZoom(snapped, dt);
}

bool MainFixedCam::PassTestDue() const {
    const Vector3 d = targetPosition() - cameraPosition_;
    // The first test measures how far the car is beyond the camera along the road. The second
    // catches a car that has gone off in another direction; it includes the shot distance and
    // offsets so that a car still approaching does not trip it. With 150, 1, 200 and 4 m the limit
    // is 355 m.
    return Vector3::Dot(d, roadForward_) > passDistance_ ||
           d.magnitude() > passDistance_ + heightOffset_ + shotDistance_ + std::fabs(lateralOffset_);
}

void MainFixedCam::AimAndZoom(bool snapped, float dt) {
    engine::Camera& camera = *outputCamera_;
    engine::Transform& pose = camera.transform();
    pose.SetPosition(cameraPosition_);
    const Vector3 look = targetPosition() + Vector3::up - cameraPosition_;
    HandHeldCam* handheld = roadsideHandheld.Get();
    // Between cuts the rig, if there is one, turns the camera. The length test keeps a zero
    // direction out of LookRotation.
    if ((snapped || handheld == nullptr) && look.sqrMagnitude() > 0.0001f) {
        pose.SetRotation(engine::Quaternion::LookRotation(look, Vector3::up));
    }
    if (handheld != nullptr) {
        if (snapped) {
            handheld->ResetTracking();
        }
        handheld->UpdateExternal(dt);
    }
    // A fixed zoom still has to pass here on a cut, where its one field of view is set.
    if (fixedZoom_ && !snapped) {
        return;
    }
    // This is the angle that framingSize_ fills at the current distance: 8 m takes about 4.6
    // degrees at 100 m and 22.6 at 20 m.
    float angle =
        2.0f * std::atan2(std::max(framingSize_, 0.1f) * 0.5f, std::max(look.magnitude(), 0.1f)) * kRad2Deg;
    if (angle < tightFov_) {
        angle = tightFov_;
    } else if (angle > wideFov_) {
        angle = wideFov_;
    }
    if (snapped) {
        camera.fieldOfView = instantStartZoom_ ? angle : startFov_;
        return;
    }
    // The exponential makes the easing independent of frame rate; a step equal to the time
    // constant covers about 63 percent of the gap. A zero constant jumps straight to the goal and
    // avoids the division.
    const float blend =
        fovResponse_ <= 0.0f ? 1.0f : engine::Mathf::Clamp01(1.0f - std::exp(-dt / fovResponse_));
    camera.fieldOfView += blend * (angle - camera.fieldOfView);
}

}  // namespace zephrin
