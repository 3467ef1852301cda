#include "ai/navigation/ObstacleAvoidance.h"

namespace zephrin {

void ObstacleAvoidance::Reset() { voteCount_ = 0; }

void ObstacleAvoidance::AddVote(engine::Rigidbody* body, engine::Collider* collider, float input) {
    if (body == nullptr || collider == nullptr || input == 0.0f || voteCount_ >= kMaxVotes) {
        return;
    }
    votes_[static_cast<std::size_t>(voteCount_++)] = Vote{body, collider, input};
}

bool ObstacleAvoidance::TryGetAvoidance(const engine::Rigidbody&, std::span<const engine::Ref<engine::Collider>>,
                                        int32_t, const CarController*, std::span<const engine::Ref<AICarController>>,
                                        int32_t& side, float& strength, engine::Vector3, engine::Vector3,
                                        engine::Vector3, engine::Vector3, engine::Vector3, float, float) {
    side = 0;
    strength = 0.0f;
    return false;
}

}  // namespace zephrin
