/*
 * Chooses each roadside shot and moves its camera along the road. PlaceShot projects the target or
 * anchor onto the road, draws the kind, distance and side, finds the camera's point, and then
 * draws zoom and pace. These steps pass results on through members, so their order matters: the
 * kind selects the parameter set, and the zoom needs the final camera position. Later steps call
 * SlideAlongRoad, which carries the stored segment and percent forward and rebuilds the position
 * from them.
 */
#include "camera/roadside/MainFixedCam.h"

#include "camera/rigs/HandHeldCam.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Vector3;
using engine::Mathf::Clamp01;

namespace {
// Serves both as a distance left to travel and as a fraction of a segment when testing for its
// ends.
constexpr double kSlideEpsilon = 0.00001;
}  // namespace

engine::LevelGenerator* MainFixedCam::Road() {
    if (!road_) {
        road_ = engine::FindObjectOfType<engine::LevelGenerator>();
    }
    return road_.Get();
}

// An anchored shot accepts a road that is not ready yet, provided it has segments.
bool MainFixedCam::RoadUsable(const engine::LevelGenerator* road) const {
    return road != nullptr && (road->ready() || anchoredToStart_) && road->segmentCount() > 0;
}

bool MainFixedCam::CameraSegmentLive() const {
    const engine::LevelSegment* segment = cameraSegment_.Get();
    if (segment == nullptr) {
        return false;
    }
    // A removed segment lives on until the end of the frame; it no longer belongs to the road.
    const engine::LevelGenerator* owner = segment->generator();
    return owner != nullptr && owner->PositionOf(*segment) >= 0;
}

// Lets the choosing methods work on one type for both sets. A field added to the struct must be
// copied here too, or ordinary shots would silently use its default.
MainFixedCam::AlternateMovingSettings MainFixedCam::OwnSettings() const {
    AlternateMovingSettings own;
    own.minimumFOV = minimumFOV;
    own.maximumFOV = maximumFOV;
    own.outerLaneOffset = outerLaneOffset;
    own.singleLaneOffset = singleLaneOffset;
    own.heightAboveRoad = heightAboveRoad;
    own.maxHeightAboveRoad = maxHeightAboveRoad;
    own.useLeftSide = useLeftSide;
    own.leftHeightAboveRoad = leftHeightAboveRoad;
    own.maxLeftHeightAboveRoad = maxLeftHeightAboveRoad;
    own.framingHeight = framingHeight;
    own.fovResponseTime = fovResponseTime;
    own.minimumFovRange = minimumFovRange;
    own.maximumFovRange = maximumFovRange;
    own.startingFovRange = startingFovRange;
    own.instantStartZoomProbability = instantStartZoomProbability;
    own.fixedZoomProbability = fixedZoomProbability;
    own.minFollowSpeed = minFollowSpeed;
    own.maxFollowSpeed = maxFollowSpeed;
    own.minTrackingSway = minTrackingSway;
    own.maxTrackingSway = maxTrackingSway;
    own.movingShotDistanceRange = movingShotDistanceRange;
    own.movingShotSpeedDifferenceRange = movingShotSpeedDifferenceRange;
    own.movingShotDurationRange = movingShotDurationRange;
    return own;
}

bool MainFixedCam::PlaceShot(bool allowMovingRoll) {
    engine::LevelGenerator* road = Road();
    if (!isActiveAndEnabled() || !canTrackNow || !RoadUsable(road)) {
        return false;
    }
    const Vector3 origin = anchoredToStart_ ? anchorPosition_ : targetPosition();
    // The projection fills roadSample_, whose percent is where PlaceOnRoad starts measuring.
    if (!road->Project(origin, roadSample_)) {
        return false;
    }
    ChooseShotKind(allowMovingRoll);
    const AlternateMovingSettings set = isAlternateShot_ ? alternateMovingSettings : OwnSettings();
    fovResponse_ = std::max(set.fovResponseTime, 0.0f);
    // OnValidate covers only the component's own bounds, so the alternate set is brought into
    // range here, lower bound first.
    fovLo_ = std::clamp(set.minimumFOV, 1.0f, 179.0f);
    fovHi_ = std::clamp(set.maximumFOV, fovLo_, 179.0f);
    if (isMovingShot_) {
        placedAhead_ = Coin();
        movingShotTimeLeft_ = std::max(Between(set.movingShotDurationRange), 0.01f);
        speedDifference_ = std::max(Between(set.movingShotSpeedDifferenceRange), 0.0f);
    } else {
        // A static camera stands ahead so that the car drives up to it and past.
        // ChooseShotDistance may still override the side for an anchored shot, so it runs
        // afterwards.
        placedAhead_ = true;
    }
    ChooseShotDistance(set);
    ChooseShotSide(set);
    if (!PlaceOnRoad(*road)) {
        return false;
    }
    ChooseShotZoom(set);
    ChooseShotPace(set);
    shotPlaced_ = true;
    return true;
}

void MainFixedCam::ChooseShotKind(bool allowMovingRoll) {
    // An alternate shot never follows an alternate shot.
    const bool alternate =
        !anchoredToStart_ && !isAlternateShot_ && Uniform() < Clamp01(alternateMovingShotProbability);
    // With the default chances, an unforced shot after a static one is alternate in 25 percent of
    // cases, ordinary moving in 0.75 * 0.9 = 67.5 percent and static in the remaining 7.5.
    bool moving = alternate || forceMovingShot_;
    if (!moving && allowMovingRoll) {
        moving = Uniform() < Clamp01(movingShotProbability);
    }
    // Written only after the draws, because until here the member still describes the previous
    // shot.
    isAlternateShot_ = alternate;
    isMovingShot_ = moving;
}

void MainFixedCam::ChooseShotDistance(const AlternateMovingSettings& set) {
    const float nearEnd = std::max(std::min(minDistanceAhead, maxDistanceAhead), 1.0f);
    const float farEnd = std::max(nearEnd, std::max(minDistanceAhead, maxDistanceAhead));
    // This draw is made even when a moving or anchored shot replaces the result; skipping it would
    // shift all later draws of a seeded run.
    shotDistance_ = nearEnd + (farEnd - nearEnd) * Uniform();
    if (isMovingShot_) {
        shotDistance_ = std::max(Between(set.movingShotDistanceRange), 1.0f);
    }
    if (anchoredToStart_) {
        // The sign picks the direction and the size the distance: -20 means 20 m behind the
        // anchor.
        shotDistance_ = std::fabs(spawnSplineOffset.z);
        placedAhead_ = spawnSplineOffset.z >= 0.0f;
    }
}

void MainFixedCam::ChooseShotSide(const AlternateMovingSettings& set) {
    const bool left = set.useLeftSide && Coin();
    const float outside = std::max(useSingleLaneOffset_ ? set.singleLaneOffset : set.outerLaneOffset, 0.0f);
    // The distance is added outward from the lane bounds: lanes from -6 to 6 with 2.3 beyond give
    // -8.3 or 8.3.
    lateralOffset_ = left ? laneOffsetMin_ - outside : laneOffsetMax_ + outside;
    const float height = left ? Between(set.leftHeightAboveRoad, set.maxLeftHeightAboveRoad)
                              : Between(set.heightAboveRoad, set.maxHeightAboveRoad);
    heightOffset_ = std::max(height, 0.0f);
    if (anchoredToStart_) {
        // The extra offset is signed, so a positive x moves a left-hand camera towards the road
        // and a right-hand one away from it.
        lateralOffset_ += spawnSplineOffset.x;
        heightOffset_ += spawnSplineOffset.y;
    }
}

bool MainFixedCam::PlaceOnRoad(engine::LevelGenerator& road) {
    double travelled = 0.0;
    const double percent = road.Travel(roadSample_.percent, shotDistance_, placedAhead_ ? 1 : -1, travelled);
    // Checked before the sample and segment are replaced, so a failed search does not move the
    // camera.
    if (!std::isfinite(percent)) {
        return false;
    }
    roadSample_ = road.Evaluate(percent);
    int32_t index = 0;
    double local = 0.0;
    // The position is kept as a segment and a percent within it, the form SlideAlongRoad advances.
    road.GlobalToLocalPercent(percent, index, local);
    cameraSegment_ = road.GetSegment(index);
    cameraSegmentPercent_ = local;
    PlaceCameraOnSample();
    return true;
}

void MainFixedCam::PlaceCameraOnSample() {
    roadForward_ = roadSample_.forward;
    // Offsets follow the sample's own right and up, so the camera tilts its placement with a
    // banked road.
    cameraPosition_ =
        roadSample_.position + roadSample_.right() * lateralOffset_ + roadSample_.up * heightOffset_;
}

void MainFixedCam::ChooseShotZoom(const AlternateMovingSettings& set) {
    tightFov_ = InClampedRange(set.minimumFovRange);
    // The wide limit never falls below the tight one: draws of 12 and 10 give 12 and 12.
    wideFov_ = std::max(tightFov_, InClampedRange(set.maximumFovRange));
    fixedZoom_ = Uniform() < Clamp01(set.fixedZoomProbability);
    instantStartZoom_ = Uniform() < Clamp01(set.instantStartZoomProbability);
    startFov_ = instantStartZoom_ ? tightFov_ : InClampedRange(set.startingFovRange);
    // The tightest zoom keeps at least what it shows from the start distance.
    const float distance = std::max(Vector3::Distance(cameraPosition_, targetPosition() + Vector3::up), 0.1f);
    // At 200 m a tight limit of 5 degrees shows about 17.5 m, which replaces a framing height of
    // 8. AimAndZoom then starts near 5 degrees and widens as the car approaches.
    framingSize_ = std::max(set.framingHeight, 2.0f * distance * std::tan(tightFov_ * 0.5f * engine::Mathf::Deg2Rad));
}

void MainFixedCam::ChooseShotPace(const AlternateMovingSettings& set) {
    slowFollowShot_ = !isMovingShot_ && Uniform() < Clamp01(slowFollowProbability);
    const float passed =
        slowFollowShot_ ? slowFollowPassedDistance : Between(minPassedDistance, passedDistance);
    passDistance_ = std::max(passed, 1.0f);
    // For an anchored moving shot this drift is provisional; StepShot replaces it with a speed
    // based on the target's measured motion.
    if (!isMovingShot_ || anchoredToStart_) {
        slideSpeed_ = Between(minMovementSpeed, maxMovementSpeed);
    } else {
        // A camera ahead is overtaken, a camera behind catches up.
        const engine::Rigidbody* body = targetBody_.Get();
        const float carSpeed = body != nullptr ? body->velocity().magnitude() : 0.0f;
        // The car's speed is read once per shot. At 30 m/s with a difference of 10 the camera gets
        // 20 or 40; at 5 m/s a camera ahead gets -5 and slides backwards.
        slideSpeed_ = placedAhead_ ? carSpeed - speedDifference_ : carSpeed + speedDifference_;
    }
    if (HandHeldCam* handheld = roadsideHandheld.Get()) {
        const float follow =
            slowFollowShot_ ? slowFollowSpeed : Between(set.minFollowSpeed, set.maxFollowSpeed);
        handheld->SetFollowSpeed(std::max(follow, 0.0f));
        handheld->SetTrackingSwayAmount(std::max(Between(set.minTrackingSway, set.maxTrackingSway), 0.0f));
    }
}

void MainFixedCam::SlideAlongRoad(float dt) {
    engine::LevelGenerator* road = Road();
    engine::LevelSegment* segment = cameraSegment_.Get();
    if (!isActiveAndEnabled() || dt <= 0.0f || slideSpeed_ == 0.0f || segment == nullptr || road == nullptr ||
        (!road->ready() && !anchoredToStart_)) {
        return;
    }
    double remaining = static_cast<double>(std::fabs(slideSpeed_) * dt);
    const int direction = slideSpeed_ > 0.0f ? 1 : -1;
    double percent = cameraSegmentPercent_;
    // The segment count caps the crossings, so a looped road or segments without length cannot
    // keep this running.
    for (int32_t crossings = 0; remaining > kSlideEpsilon && crossings < road->segmentCount(); ++crossings) {
        double moved = 0.0;
        const double reached = segment->Travel(percent, remaining, direction, moved);
        if (!std::isfinite(reached)) {
            break;
        }
        percent = reached;
        // The clamp keeps the remaining distance from growing or going negative, whatever distance
        // is reported.
        remaining -= std::clamp(moved, 0.0, remaining);
        // Stopping before the segment's end means the move is finished; going on to the neighbour
        // would make the camera jump.
        const bool stoppedShort = direction > 0 ? percent < 1.0 - kSlideEpsilon : percent > kSlideEpsilon;
        if (remaining <= kSlideEpsilon || stoppedShort) {
            break;
        }
        engine::LevelSegment* following = direction > 0 ? segment->next() : segment->previous();
        // At the end of the road the camera stays at the end of the last segment.
        if (following == nullptr) {
            break;
        }
        segment = following;
        // The next segment is entered at its start going forward and at its end going back. With 3
        // m to go and 1 m left in this segment, the other 2 m are travelled there.
        percent = direction > 0 ? 0.0 : 1.0;
    }
    cameraSegment_ = segment;
    cameraSegmentPercent_ = percent;
    segment->Evaluate(percent, roadSample_);
    PlaceCameraOnSample();
}

}  // namespace zephrin
