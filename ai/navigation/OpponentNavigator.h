#pragma once

#include "ai/navigation/IOpponentNavigator.h"
#include "engine/level/LevelEvent.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/ProjectionHint.h"
#include "engine/level/SplineSample.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace zephrin {

/// Leads an AI car along the generated road: a trigger box that runs ahead of the car in its lane.
/// When something enters the box it checks a neighbouring lane with a box cast, jumps there and
/// switches the driver to lane-change steering; when no lane is free it falls back and raises
/// LaneChangeFailed. Lives on its own scene object, made by CreateFor.
class OpponentNavigator : public engine::Component, public IOpponentNavigator {
public:
    /// How far ahead of the car a new navigator starts, m.
    static constexpr float kStartAhead = 10.0f;
    /// A fall-back goes this far back along the road, m.
    static constexpr double kFallBackDistance = 10.0;
    /// A fall-back spot nearer the car than this (squared, m²) moves nothing.
    static constexpr float kFallBackMinSqrDistance = 300.0f;
    /// A car that has stayed slower than this, km/h, for kCrawlSeconds with a vehicle held in the box
    /// tries the lanes again, and once more every kCrawlRetrySeconds while the crawl lasts.
    static constexpr float kCrawlKmh = 10.0f;
    static constexpr double kCrawlSeconds = 8.0;
    static constexpr double kCrawlRetrySeconds = 4.0;

    /// The navigator object of a car: "Navigator" + the car's name, on the layer
    /// "OpponentNavigator", 10 m ahead along the car's forward axis, with a trigger box.
    static OpponentNavigator& CreateFor(engine::Transform& car);

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    void Setup(INavigatorDriver& driver, const OpponentNavigation& settings,
               const std::vector<float>& laneOffsets) override;
    void Resume() override;
    void Suspend() override;
    void BeginLaneChange() override;
    void EndLaneChange() override;
    float CurrentLaneOffset() const override;
    int32_t GetExitLaneOffsets(std::span<float> offsets) const override;
    void UpdateTarget(engine::Vector3 carPosition) override;
    engine::Vector3 TargetPoint() const override { return targetPoint_; }
    bool LastProjected(const engine::LevelGenerator& road, engine::Vector3 point,
                       engine::SplineSample& sample) const override;
    engine::Vector3 Position() const override;
    void OnTeleported(engine::Vector3 displacement) override;
    void Destroy() override;
    int32_t AddLaneChangeFailed(std::function<void()> callback) override;
    bool RemoveLaneChangeFailed(int32_t id) override;

    int32_t currentLane() const { return currentLane_; }
    bool laneChangeActive() const { return laneChangeActive_; }
    /// No lane change is being tracked: the target follows the road every step.
    bool targetReached() const { return targetReached_; }
    /// The placement step is the one for the first or the last lane.
    bool followsEdgeLane() const { return placementStep_ == &OpponentNavigator::EdgeLaneFollowStep; }
    engine::BoxCollider* trigger() const { return trigger_; }

private:
    using PlacementStep = void (OpponentNavigator::*)(engine::Vector3);
    using LaneChangeAttempt = bool (OpponentNavigator::*)(int32_t);

    void FollowStep(engine::Vector3 carPosition);
    void EdgeLaneFollowStep(engine::Vector3 carPosition);
    float LookDistance() const;
    float LaneOrPursuitOffset(bool& pursuit) const;
    void ChooseLane();
    bool TryChangeToLane(int32_t lane);
    /// Whether the box cast toward `lane` meets traffic other than the car itself and, during a crawl
    /// retry, the vehicles of the lane the car leaves.
    bool LaneCastBlocked(engine::Vector3 direction, int32_t lane);
    /// A traffic vehicle in `lane` level with the car or just behind it.
    bool VehicleBeside(int32_t lane) const;
    bool TrySideStep(int32_t lane);
    float ExitOffsetToward(int32_t lane) const;
    void StartLaneChangeSteering(float duration);
    void AfterChangeLineDuration();
    void CancelLaneChangeSteering();
    void CheckLineOfSight();
    void FallBack();
    void ReprojectSamples();
    void SubscribeRoadEvents();
    void UnsubscribeRoadEvents();
    void SetTriggerEnabled(bool enabled);
    engine::Vector3 CarBodyPosition() const;
    /// Projects onto the road; the sample stays as it was when there is no road.
    void Project(engine::Vector3 point, engine::SplineSample& sample, engine::ProjectionHint& hint);
    engine::LevelGenerator* Road() const;

    engine::Transform* cachedTransform_ = nullptr;
    engine::GameObject* cachedObject_ = nullptr;
    engine::LevelEvent<> laneChangeFailed_;
    INavigatorDriver* driver_ = nullptr;
    const OpponentNavigation* settings_ = nullptr;
    std::vector<float> laneOffsets_;
    engine::SplineSample leadSample_;
    engine::SplineSample positionSample_;
    engine::SplineSample targetSample_;
    engine::ProjectionHint leadHint_;
    engine::ProjectionHint positionHint_;
    engine::ProjectionHint targetHint_;
    int32_t currentLane_ = 0;
    int32_t lastLane_ = 0;
    engine::BoxCollider* trigger_ = nullptr;
    bool towardHigherLane_ = false;
    int32_t trafficMask_ = 0;
    engine::Vector3 castOrigin_;
    engine::Vector3 castEnd_;
    engine::Vector3 castCentre_;
    float castLength_ = 0.0f;
    engine::Quaternion castRotation_ = engine::Quaternion::identity;
    bool placeDirectly_ = false;
    float lateralOffset_ = 0.0f;
    engine::RaycastHit castHit_;
    bool laneChangeActive_ = false;
    std::vector<engine::RaycastHit> hitBuffer_ = std::vector<engine::RaycastHit>(8);
    bool targetReached_ = true;
    engine::Vector3 targetPoint_;
    float laneChangeTime_ = 0.0f;
    LaneChangeAttempt laneChangeAttempt_ = &OpponentNavigator::TryChangeToLane;
    float reachDistanceScale_ = 0.0f;
    float targetLaneOffset_ = 0.0f;
    PlacementStep placementStep_ = &OpponentNavigator::FollowStep;
    engine::SplineSample scratchSample_;
    /// Fixed time of the last lane choice, and the last time the car was at least kCrawlKmh, s.
    double lastChoiceTime_ = 0.0;
    double lastMovingTime_ = 0.0;
    /// The lane choice under way is a crawl retry.
    bool crawlRetry_ = false;
    /// The latest projection since UpdateTarget began, while it found the road.
    const engine::LevelGenerator* lastProjectedRoad_ = nullptr;
    engine::Vector3 lastProjectedPoint_;
    engine::SplineSample lastProjectedSample_;
    /// The road whose segment events are subscribed, and the handler ids there.
    engine::Ref<engine::LevelGenerator> subscribedRoad_;
    int32_t segmentAddedId_ = -1;
    int32_t segmentRemovedId_ = -1;
};

}  // namespace zephrin
