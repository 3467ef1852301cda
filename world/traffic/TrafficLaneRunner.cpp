#include "world/traffic/TrafficLaneRunner.h"

#include "engine/level/LevelSegment.h"

namespace zephrin {

TrafficLaneRunner::TrafficLaneRunner(const TrafficLaneRunner& original) : engine::LaneRunner(original) {}

void TrafficLaneRunner::Setup(engine::LevelSegment& segment, float startPercentValue, int32_t laneSpeed,
                              std::string templateName, const Traffic& settings, float laneOffset,
                              int32_t laneIndex, float offsetJitter) {
    startSegment_ = engine::Ref<engine::LevelSegment>(&segment);
    startPercent = startPercentValue;
    followSpeed = static_cast<float>(laneSpeed);
    prefabName = std::move(templateName);
    settings_ = settings;
    laneOffset_ = laneOffset;
    startLane = laneIndex;
    jitter_ = offsetJitter;
}
void TrafficLaneRunner::Free() {}
bool TrafficLaneRunner::CanBePooled() const { return !rigidTrailer; }
void TrafficLaneRunner::FreezeForReplay() {}
void TrafficLaneRunner::UnfreezeFromReplay() {}
bool TrafficLaneRunner::TryGetRoadState(engine::SplineSample&, engine::LevelSegment*&, float&,
                                        std::span<const engine::Ref<engine::Collider>>&) { return false; }
bool TrafficLaneRunner::TryGetOncomingState(engine::SplineSample&, engine::LevelSegment*&, float&) { return false; }
bool TrafficLaneRunner::TryGetTrailerPose(engine::Vector3&, engine::Quaternion&) const { return false; }
void TrafficLaneRunner::SetTrailerPose(engine::Vector3, engine::Quaternion) {}
void TrafficLaneRunner::SetReplayPose(engine::Vector3, engine::Quaternion, float) {}
void TrafficLaneRunner::EnableRenderers() {}
void TrafficLaneRunner::EnableVehicleCollisions() {}
void TrafficLaneRunner::TryDespawnAfterCollision() {}
bool TrafficLaneRunner::IsTippedOver() const { return false; }
void TrafficLaneRunner::Awake() {}
void TrafficLaneRunner::OnEnable() { ++spawnGeneration_; }
void TrafficLaneRunner::OnDisable() {}
void TrafficLaneRunner::OnDestroy() {}
void TrafficLaneRunner::FixedUpdate() {}
void TrafficLaneRunner::Update() {}
void TrafficLaneRunner::OnCollisionEnter(const engine::Collision&) {}
void TrafficLaneRunner::StartOnLane() {}
void TrafficLaneRunner::FollowStep(engine::SplineSample&, float) {}
void TrafficLaneRunner::ApplyMotion(const engine::SplineSample&) {}
void TrafficLaneRunner::SegmentChanged(engine::LevelSegment*, engine::LevelSegment*) {}
void TrafficLaneRunner::DriveStep(engine::LaneMotion&, engine::Rigidbody&) {}

}  // namespace zephrin
