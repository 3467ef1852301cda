#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace zephrin {

class AICarController;
class CarController;

/// Plans a pass of a vehicle ahead on which the driver's avoidance rays vote left and right in
/// nearly equal measure: picks a side (the target point's first) and checks the whole pass against
/// every nearby collider before advising it.
class ObstacleAvoidance {
public:
    struct Vote {
        engine::Rigidbody* body = nullptr;
        engine::Collider* collider = nullptr;
        float input = 0.0f;
    };
    static constexpr int32_t kMaxVotes = 8;

    void Reset();
    void AddVote(engine::Rigidbody* body, engine::Collider* collider, float input);
    /// On true `side` is +1 or -1 along `right` and `strength` the steer to add.
    bool TryGetAvoidance(const engine::Rigidbody& body, std::span<const engine::Ref<engine::Collider>> colliders,
                         int32_t layerMask, const CarController* playerCar,
                         std::span<const engine::Ref<AICarController>> opponents, int32_t& side, float& strength,
                         engine::Vector3 forward, engine::Vector3 right, engine::Vector3 up,
                         engine::Vector3 roadPosition, engine::Vector3 targetPoint, float minLaneOffset,
                         float maxLaneOffset);

    int32_t voteCount() const { return voteCount_; }

private:
    std::array<Vote, kMaxVotes> votes_{};
    int32_t voteCount_ = 0;
};

}  // namespace zephrin
