#pragma once

#include "engine/level/SplineSample.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class LevelGenerator;
class LevelSegment;
class PhysicsScene;
class Rigidbody;
}  // namespace engine

namespace zephrin {

class TrafficLaneRunner;

/// Places up to four meeting proxies where an AI car is predicted to meet the oncoming traffic that
/// reaches it first, sized and turned like each vehicle, so that its avoidance rays see where a
/// vehicle will be rather than where it is. The proxies live in a private physics scene that only
/// Raycast looks into: their colliders never join the normal physics.
class OncomingTrafficPredictor {
public:
    static constexpr int32_t kSlotCount = 4;
    static constexpr float kHorizonSeconds = 3.0f;
    static constexpr float kMeetingLeadSeconds = 0.5f;
    static constexpr float kRefreshSeconds = 0.1f;
    static constexpr float kClearance = 0.4f;

    using RunnerSource = std::function<void(std::vector<engine::Ref<TrafficLaneRunner>>&)>;

    /// The box of a traffic vehicle in the frame of its road sample.
    struct BoxMeasure {
        engine::Vector3 size;
        engine::Vector3 centre;
        engine::Quaternion rotation = engine::Quaternion::identity;
    };

    /// Free (no runner, proxy disabled) or tracking (runner, its generation, proxy enabled).
    struct Slot {
        engine::Ref<TrafficLaneRunner> runner;
        int32_t generation = 0;
        engine::Ref<engine::BoxCollider> proxy;
    };

    OncomingTrafficPredictor();
    ~OncomingTrafficPredictor();
    OncomingTrafficPredictor(const OncomingTrafficPredictor&) = delete;
    OncomingTrafficPredictor& operator=(const OncomingTrafficPredictor&) = delete;

    /// Where the candidates come from: the traffic controller's live vehicles unless replaced.
    RunnerSource runnerSource;

    /// Once per physics step while the driver follows the road.
    void Step(const engine::LevelGenerator* road, const engine::Rigidbody* body,
              std::span<const engine::Ref<engine::Collider>> colliders,
              const engine::SplineSample& carSample);
    void Reset();
    /// Reset, and the proxies and their world are gone.
    void Dispose();
    void ShiftOrigin(engine::Vector3 offset);
    /// The nearest proxy hit within `maxDistance`; false while no slot tracks a vehicle.
    bool Raycast(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit,
                 float maxDistance) const;
    /// The real vehicle's body behind a proxy, or null when the collider is no live proxy of it.
    engine::Rigidbody* GetRunnerBody(const engine::Collider* collider) const;

    const std::array<Slot, kSlotCount>& slots() const { return slots_; }
    /// The object that holds the proxies, once the first one was needed.
    engine::GameObject* world() const { return world_.Get(); }
    /// The private scene the proxies live in, once the first one was needed.
    const engine::PhysicsScene* physicsScene() const { return scene_.get(); }

    static BoxMeasure MeasureBox(const engine::BoxCollider& box, const engine::SplineSample& runnerSample);
    /// Road metres from the car to put the proxy at: where the car will be half a second before the
    /// meeting, but never closer than touching the car's front.
    static float MeetingDistance(float travel, float closing, float frontReach, const BoxMeasure& box);
    static bool TryTravel(const engine::LevelGenerator& road, double carPercent, float distance,
                          engine::SplineSample& sample);

private:
    /// The car in the frame of its road sample, measured at each refresh.
    struct CarFrame {
        engine::Vector3 centreOfMass;
        engine::Vector3 velocity;
        engine::Vector3 position;
        float halfWidth = 0.0f;
        float halfLength = 0.0f;
        /// Metres from the road sample to the car's front, along the road.
        float frontReach = 0.0f;
        /// Forward speed along the road, m/s (never negative).
        float speed = 0.0f;
        float lateral = 0.0f;
        float lateralSpeed = 0.0f;
        double percent = 0.0;
    };
    /// The soonest vehicle to meet that no slot tracks yet.
    struct Candidate {
        TrafficLaneRunner* runner = nullptr;
        float time = 0.0f;
        BoxMeasure measure;
        engine::SplineSample meeting;
    };

    static bool MeasureCar(const engine::Rigidbody& body,
                           std::span<const engine::Ref<engine::Collider>> colliders,
                           const engine::SplineSample& car, CarFrame& frame);
    void UpdateTrackedSlots(const engine::LevelGenerator& road, const CarFrame& car);
    void FillFreeSlots(const engine::LevelGenerator& road, const CarFrame& car);
    Candidate FindSoonest(const engine::LevelGenerator& road, const CarFrame& car);
    bool TryCandidate(const engine::LevelGenerator& road, const CarFrame& car, TrafficLaneRunner& runner,
                      Candidate& best);
    void Refresh(const engine::LevelGenerator& road, const engine::Rigidbody& body,
                 std::span<const engine::Ref<engine::Collider>> colliders, engine::SplineSample car);
    void ReleaseSlot(Slot& slot);
    Slot& GetOrCreateSlot(int32_t index);
    void CreateScene();
    void PlaceProxy(Slot& slot, const engine::SplineSample& meeting, const BoxMeasure& box);
    bool IsTracked(const TrafficLaneRunner* runner) const;
    static bool RunnerLive(const Slot& slot);
    static bool ProxyEnabled(const Slot& slot);

    std::array<Slot, kSlotCount> slots_;
    std::vector<engine::Ref<TrafficLaneRunner>> runners_;
    engine::SplineSample runnerSample_;
    engine::SplineSample meetingSample_;
    engine::Ref<engine::GameObject> world_;
    std::unique_ptr<engine::PhysicsScene> scene_;
    double nextRefreshTime_ = 0.0;
    bool transformsDirty_ = false;
};

}  // namespace zephrin
