#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_set>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace zephrin {

class AICarController;
class CarController;
class TrafficLaneRunner;

/// Plans a pass of a vehicle ahead on which the driver's avoidance rays vote left and right in
/// nearly equal measure: picks a side (the target point's first) and checks the whole pass against
/// every nearby collider before advising it.
///
/// The pass is checked in three timed phases against each collider's relative motion: keep the line
/// for 0.2 s, move sideways to the passing line (at most 3 m/s), then hold that line until the
/// obstacle is passed. The driver resets the planner before its rays run, adds a vote per ray hit and
/// asks once per physics step; every buffer is kept and reused.
class ObstacleAvoidance {
public:
    struct Vote {
        engine::Rigidbody* body = nullptr;
        engine::Collider* collider = nullptr;
        /// The ray's steering vote, signed, never 0.
        float input = 0.0f;
    };
    static constexpr int32_t kMaxVotes = 8;
    /// Room kept to every collider around the pass, m.
    static constexpr float kClearance = 0.8f;
    /// The first phase (keep the line), s.
    static constexpr float kPhaseSeconds = 0.2f;
    /// Contact and the whole pass must fall within this, s.
    static constexpr float kHorizonSeconds = 3.0f;

    using RunnerSource = std::function<void(std::vector<engine::Ref<TrafficLaneRunner>>&)>;

    ObstacleAvoidance();

    /// Where the traffic vehicles come from: every active live and replay vehicle unless replaced.
    RunnerSource runnerSource;

    void Reset();
    void AddVote(engine::Rigidbody* body, engine::Collider* collider, float input);
    /// On true `side` is +1 or -1 along `right` and `strength` the steer to add.
    bool TryGetAvoidance(const engine::Rigidbody& body, std::span<const engine::Ref<engine::Collider>> colliders,
                         int32_t layerMask, const CarController* playerCar,
                         std::span<const engine::Ref<AICarController>> opponents, int32_t& side, float& strength,
                         engine::Vector3 forward, engine::Vector3 right, engine::Vector3 up,
                         engine::Vector3 roadPosition, engine::Vector3 targetPoint, float minLaneOffset,
                         float maxLaneOffset);

    /// Whether a point at (x, y) moving at (vx, vy) comes within (sx, sy) of the origin at some time
    /// in [0, duration] (the slab test; speeds below 0.0001 count as standing).
    static bool OverlapsDuring(float x, float y, float vx, float vy, float sx, float sy, float duration);
    /// The union of the world bounds of the usable colliders of `body` (wheels left out); false when
    /// there is none.
    static bool TryGetBounds(std::span<const engine::Ref<engine::Collider>> colliders, const engine::Rigidbody& body,
                             engine::Bounds& bounds);

    int32_t voteCount() const { return voteCount_; }
    std::span<const Vote> votes() const { return {votes_.data(), static_cast<std::size_t>(voteCount_)}; }
    /// Traffic, player and opponent colliders gathered by the last request that checked a pass.
    const std::vector<engine::Collider*>& extraColliders() const { return extraColliders_; }
    /// Times colliders were gathered since the last Reset (at most once per request).
    int32_t gatherCount() const { return gatherCount_; }

private:
    /// The voted body ahead that the rays cannot agree about.
    struct Obstacle {
        engine::Rigidbody* body = nullptr;
        /// Sums of its positive and negative votes.
        float positive = 0.0f;
        float negative = 0.0f;
    };
    /// The request's frame and the pass timing, along the road sample's axes.
    struct Plan {
        engine::Vector3 forward, right, up;
        engine::Bounds own;
        engine::Bounds obstacle;
        engine::Vector3 ownVelocity;
        engine::Vector3 obstacleVelocity;
        /// Own half length, half width and half height with headroom, m.
        float halfLength = 0.0f;
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
        /// Own offset from the road sample along `right`, m.
        float ownLateral = 0.0f;
        /// Until the noses meet and until the obstacle is passed with room, s.
        float contactTime = 0.0f;
        float passedTime = 0.0f;
    };

    bool FindDeadlockedObstacle(const engine::Rigidbody& body, engine::Vector3 forward, Obstacle& obstacle) const;
    static void SumVotesOn(std::span<const Vote> votes, const engine::Rigidbody* body, float& positive,
                           float& negative);
    bool TryTimePass(const engine::Rigidbody& body, std::span<const engine::Ref<engine::Collider>> colliders,
                     engine::Rigidbody& obstacle, Plan& plan);
    void GatherBodyColliders(const engine::Rigidbody& body);
    void GatherAround(const Plan& plan, const CarController* playerCar,
                      std::span<const engine::Ref<AICarController>> opponents, int32_t layerMask,
                      float minLaneOffset, float maxLaneOffset);
    void CollectExtraColliders(const CarController* playerCar,
                               std::span<const engine::Ref<AICarController>> opponents, int32_t mask);
    void AddColliders(std::span<const engine::Ref<engine::Collider>> colliders, int32_t mask);
    void QueryOverlaps(engine::Vector3 centre, engine::Vector3 halfExtents, engine::Vector3 forward,
                       engine::Vector3 up, int32_t mask);
    bool IsPassClear(const engine::Rigidbody& body, const engine::Bounds& own, engine::Vector3 forward,
                     engine::Vector3 right, engine::Vector3 up, float shift, float manoeuvre, float passed) const;
    bool Collides(const engine::Collider& collider, const engine::Rigidbody& body, const engine::Bounds& own,
                  engine::Vector3 forward, engine::Vector3 right, engine::Vector3 up, float shift, float manoeuvre,
                  float passed) const;

    std::array<Vote, kMaxVotes> votes_{};
    int32_t voteCount_ = 0;
    std::vector<engine::Collider*> overlapResults_;
    int32_t overlapCount_ = 0;
    std::vector<engine::Ref<engine::Collider>> bodyColliders_;
    std::vector<engine::Collider*> extraColliders_;
    std::unordered_set<const engine::Collider*> extraSet_;
    std::vector<engine::Ref<TrafficLaneRunner>> runners_;
    int32_t gatherCount_ = 0;
};

}  // namespace zephrin
