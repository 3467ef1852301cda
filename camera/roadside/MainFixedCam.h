#pragma once

#include "camera/CamTypes.h"
#include "engine/level/SplineSample.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/random/RandomGenerator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Camera;
class LevelGenerator;
class LevelSegment;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

class CamManager;
class ChildFixedCam;
class HandHeldCam;

/// The roadside television camera. It stands a camera beside the generated road ahead of (or
/// behind) the car, zooms to keep the car framed while it drives past, then picks the next shot:
/// static shots (standing or drifting slowly), moving shots (travelling along the road at the car's
/// speed plus or minus a difference) and alternate moving shots (a second parameter set).
/// In child-camera mode (`useRoadsidePositions` off) the camera sits on whichever hand-placed
/// ChildFixedCam has the car in range instead.
///
/// Every presentation draw comes from the component's own generator; nothing about shots is saved.
class MainFixedCam : public engine::Component {
public:
    /// The parameter set of alternate moving shots (same meaning as the component's fields).
    struct AlternateMovingSettings {
        float minimumFOV = 2.0f;
        float maximumFOV = 100.0f;
        float outerLaneOffset = 2.3f;
        float singleLaneOffset = 5.0f;
        float heightAboveRoad = 0.3f;
        float maxHeightAboveRoad = 1.5f;
        bool useLeftSide = true;
        float leftHeightAboveRoad = 1.5f;
        float maxLeftHeightAboveRoad = 3.0f;
        float framingHeight = 8.0f;
        float fovResponseTime = 0.02f;
        engine::Vector2 minimumFovRange{2.0f, 15.0f};
        engine::Vector2 maximumFovRange{10.0f, 70.0f};
        engine::Vector2 startingFovRange{10.0f, 50.0f};
        float instantStartZoomProbability = 0.35f;
        float fixedZoomProbability = 0.35f;
        float minFollowSpeed = 0.1f;
        float maxFollowSpeed = 0.3f;
        float minTrackingSway = 0.1f;
        float maxTrackingSway = 0.4f;
        engine::Vector2 movingShotDistanceRange{5.0f, 50.0f};
        engine::Vector2 movingShotSpeedDifferenceRange{4.0f, 25.0f};
        engine::Vector2 movingShotDurationRange{4.0f, 8.0f};
    };

    /// Director switched to Fixed in child-camera mode.
    engine::Ref<CamManager> switcher;
    /// True while tracking: component active, target and camera set.
    bool canTrackNow = false;
    /// Lower bound of every field of view, degrees, kept in [1, 179].
    float minimumFOV = 2.0f;
    /// Upper bound, degrees, kept in [minimumFOV, 179].
    float maximumFOV = 100.0f;
    bool drawGizmos = true;
    /// Child-camera mode: randomise the two bounds at start.
    bool random = false;
    bool useRoadsidePositions = false;
    /// Distance along the road from the car to a static shot, m.
    float minDistanceAhead = 150.0f;
    float maxDistanceAhead = 380.0f;
    /// Sideways distance beyond the outermost lane, m.
    float outerLaneOffset = 2.3f;
    /// The same on single-lane roads or without traffic, m.
    float singleLaneOffset = 5.0f;
    /// Camera height range on the right side, m.
    float heightAboveRoad = 0.3f;
    float maxHeightAboveRoad = 1.5f;
    bool useLeftSide = true;
    /// Camera height range on the left side, m.
    float leftHeightAboveRoad = 1.5f;
    float maxLeftHeightAboveRoad = 3.0f;
    /// How far the car may get past the camera before the next shot, m.
    float minPassedDistance = 150.0f;
    float passedDistance = 270.0f;
    /// Smallest size kept in frame, m.
    float framingHeight = 8.0f;
    /// Optional operator lag and sway on the same camera.
    engine::Ref<HandHeldCam> roadsideHandheld;
    /// Time constant of the zoom, s.
    float fovResponseTime = 0.02f;
    /// Ranges are used in either order.
    engine::Vector2 minimumFovRange{2.0f, 15.0f};
    engine::Vector2 maximumFovRange{10.0f, 70.0f};
    engine::Vector2 startingFovRange{10.0f, 50.0f};
    float instantStartZoomProbability = 0.35f;
    float fixedZoomProbability = 0.35f;
    float minFollowSpeed = 0.1f;
    float maxFollowSpeed = 0.3f;
    float minTrackingSway = 0.1f;
    float maxTrackingSway = 0.4f;
    float slowFollowProbability = 0.35f;
    float slowFollowSpeed = 3.0f;
    /// m.
    float slowFollowPassedDistance = 15.0f;
    /// Drift speed range of static shots along the road, m/s.
    float minMovementSpeed = -25.0f;
    float maxMovementSpeed = 25.0f;
    float movingShotProbability = 0.9f;
    /// m.
    engine::Vector2 movingShotDistanceRange{5.0f, 50.0f};
    /// Speed relative to the car, m/s.
    engine::Vector2 movingShotSpeedDifferenceRange{4.0f, 25.0f};
    /// s.
    engine::Vector2 movingShotDurationRange{4.0f, 8.0f};
    float alternateMovingShotProbability = 0.25f;
    AlternateMovingSettings alternateMovingSettings;
    /// Anchored shots: x extra sideways offset, y extra height, z signed distance along the road
    /// (positive ahead), m.
    engine::Vector3 spawnSplineOffset{0.0f, 0.0f, 34.0f};
    /// Camera driven when the component serves as a moving intro camera.
    engine::Ref<engine::Camera> cutsceneOutput;

    /// The tracked car; the director clears it when it detaches from the car.
    engine::Ref<engine::Transform> target;

    /// The lane layout of the current road, as signed sideways offsets from the centre line (m,
    /// positive to the right); an empty list counts as absent. The next step places a new shot.
    void SetRoadLanes(std::span<const float> passingOffsets, std::span<const float> oncomingOffsets,
                      bool trafficPresent);
    void SetPassingLanes(std::span<const float> passingOffsets);

    void BeginTracking(engine::Transform* trackedTarget, engine::Camera* camera);
    /// anchored: shots are measured from the target's position now, with `spawnSplineOffset`;
    /// forced: every shot of this tracking is a moving shot.
    void BeginTracking(engine::Transform* trackedTarget, engine::Camera* camera, bool anchored, bool forced);
    void StopTracking();
    /// Starts a moving intro on `cutsceneOutput`; false when no shot could be placed.
    bool StartMovingIntro(engine::Transform* trackedTarget);
    /// One frame of a moving intro (the director picks scaled or unscaled time); false when it is
    /// not running.
    bool StepMovingIntro(float dt);
    /// The world origin moved by delta.
    void ShiftOrigin(engine::Vector3 delta);
    /// The car was moved (replay seek): choose a new shot.
    void RestartTracking();

    /// One step of the current shot; placeNow snaps to a freshly placed shot.
    void StepShot(bool placeNow, float dt);
    /// Chooses and places the next shot; false (nothing changed) without a usable road.
    bool PlaceShot(bool allowMovingRoll);
    /// Child-camera mode: puts the camera on the child that has the car in range.
    void UpdateChildCameras();

    /// The designer edited the fields: the two field-of-view bounds are kept in range.
    void OnValidate();

    /// Reseeds the component's generator (seeded from the object's id when it wakes, so that a
    /// headless run stays repeatable).
    void SeedRandom(int32_t seed);

    /// lo + (hi - lo) * u with lo, hi the ordered ends and u clamped to [0, 1].
    static float RandomBetween(float a, float b, float u);
    /// Both ends of the range clamped to [lo, hi] first, then RandomBetween.
    static float RandomInClampedRange(engine::Vector2 range, float lo, float hi, float u);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Read-only view of the current shot.
    engine::Camera* outputCamera() const;
    bool shotPlaced() const { return shotPlaced_; }
    bool isMovingShot() const { return isMovingShot_; }
    bool isAlternateShot() const { return isAlternateShot_; }
    bool placedAhead() const { return placedAhead_; }
    bool anchoredToStart() const { return anchoredToStart_; }
    bool drivesCutsceneOutput() const { return drivesCutsceneOutput_; }
    float movingShotTimeLeft() const { return movingShotTimeLeft_; }
    float speedDifference() const { return speedDifference_; }
    engine::Vector3 cameraPosition() const { return cameraPosition_; }
    engine::Vector3 roadForward() const { return roadForward_; }
    float laneOffsetMax() const { return laneOffsetMax_; }
    float laneOffsetMin() const { return laneOffsetMin_; }
    bool useSingleLaneOffset() const { return useSingleLaneOffset_; }
    float shotDistance() const { return shotDistance_; }
    float lateralOffset() const { return lateralOffset_; }
    float heightOffset() const { return heightOffset_; }
    float framingSize() const { return framingSize_; }
    float tightFov() const { return tightFov_; }
    float wideFov() const { return wideFov_; }
    float startFov() const { return startFov_; }
    bool instantStartZoom() const { return instantStartZoom_; }
    bool fixedZoom() const { return fixedZoom_; }
    float passDistance() const { return passDistance_; }
    bool slowFollowShot() const { return slowFollowShot_; }
    float slideSpeed() const { return slideSpeed_; }
    engine::LevelSegment* cameraSegment() const;
    double cameraSegmentPercent() const { return cameraSegmentPercent_; }
    const std::vector<engine::Ref<ChildFixedCam>>& childCameras() const { return childCameras_; }

private:
    engine::LevelGenerator* Road();
    bool RoadUsable(const engine::LevelGenerator* road) const;
    bool CameraSegmentLive() const;
    /// The component's own values in the shape of the alternate set.
    AlternateMovingSettings OwnSettings() const;
    void ChooseShotKind(bool allowMovingRoll);
    void ChooseShotDistance(const AlternateMovingSettings& set);
    void ChooseShotSide(const AlternateMovingSettings& set);
    bool PlaceOnRoad(engine::LevelGenerator& road);
    void ChooseShotZoom(const AlternateMovingSettings& set);
    void ChooseShotPace(const AlternateMovingSettings& set);
    void SlideAlongRoad(float dt);
    void PlaceCameraOnSample();
    bool PassTestDue() const;
    void AimAndZoom(bool snapped, float dt);
    void CollectChildCameras();
    void ReleaseFromChild(ChildFixedCam& child);
    void HoldInChild(ChildFixedCam& child, float range);
    float Uniform();
    bool Coin();
    float Between(float a, float b);
    float Between(engine::Vector2 range) { return Between(range.x, range.y); }
    float InClampedRange(engine::Vector2 range) {
        return RandomInClampedRange(range, fovLo_, fovHi_, Uniform());
    }

    engine::Vector3 targetPosition() const;

    engine::Ref<engine::Camera> outputCamera_;
    engine::Ref<engine::Rigidbody> targetBody_;
    engine::Ref<engine::LevelGenerator> road_;
    bool anchoredToStart_ = false;
    bool forceMovingShot_ = false;
    bool drivesCutsceneOutput_ = false;
    engine::Vector3 anchorPosition_;
    engine::Ref<engine::Transform> savedOutputParent_;
    bool shotPlaced_ = false;
    bool isMovingShot_ = false;
    bool isAlternateShot_ = false;
    bool placedAhead_ = true;
    float movingShotTimeLeft_ = 0.0f;
    float speedDifference_ = 0.0f;
    engine::Vector3 lastTargetPosition_;
    engine::Vector3 cameraPosition_;
    engine::Vector3 roadForward_ = engine::Vector3::forward;
    float laneOffsetMax_ = 0.0f;
    float laneOffsetMin_ = 0.0f;
    bool useSingleLaneOffset_ = true;
    float shotDistance_ = 0.0f;
    float lateralOffset_ = 0.0f;
    float heightOffset_ = 0.0f;
    float framingSize_ = 8.0f;
    float tightFov_ = 2.0f;
    float wideFov_ = 100.0f;
    float startFov_ = 60.0f;
    float fovResponse_ = 0.0f;
    float fovLo_ = 2.0f;
    float fovHi_ = 100.0f;
    bool instantStartZoom_ = false;
    bool fixedZoom_ = false;
    float passDistance_ = 1.0f;
    bool slowFollowShot_ = false;
    float slideSpeed_ = 0.0f;
    engine::Ref<engine::LevelSegment> cameraSegment_;
    double cameraSegmentPercent_ = 0.0;
    engine::SplineSample roadSample_;
    float savedFollowSpeed_ = 0.0f;
    float savedTrackingSway_ = 0.0f;
    bool handheldValuesSaved_ = false;
    std::vector<engine::Ref<ChildFixedCam>> childCameras_;
    std::vector<float> childCameraRanges_;
    engine::RandomGenerator generator_;
};

}  // namespace zephrin
