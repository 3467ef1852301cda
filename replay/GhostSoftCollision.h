#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Collider;
}

namespace zephrin {

class CarController;
class RaceSettings;

/// Keeps the player's car and a ghost car from touching for real: every contact between their
/// colliders is ignored, and while the two overlap the player's car alone is pushed out with a
/// bounded spring-and-damper acceleration. Lives on the ghost's object.
///
/// States: disabled (a car without a solid collider) | waiting for play | delay running | waiting
/// for the first separation | pushing. A ghost that starts inside the player's car pushes nothing
/// until the two have been apart once after the delay.
class GhostSoftCollision final : public engine::Component {
public:
    /// The race settings this reads, kept by value at set-up.
    struct Tuning {
        /// s after play begins before any push.
        float startDelay = 1.0f;
        /// m/s² per m of overlap.
        float springAcceleration = 40.0f;
        /// m/s² per m/s of closing speed.
        float damping = 4.0f;
        /// m/s².
        float maxAcceleration = 25.0f;

        /// A value that is not finite, or negative where a gain is meant, is logged and replaced
        /// by the built-in one.
        static Tuning From(const RaceSettings& settings);
    };

    GhostSoftCollision() = default;
    /// A copy starts unset: it has neither cars nor a subscription of its own.
    GhostSoftCollision(const GhostSoftCollision& original);
    GhostSoftCollision& operator=(const GhostSoftCollision&) = delete;

    /// Called once after the component is added; a second call is ignored.
    void Setup(CarController& player, CarController& ghost, const RaceSettings& settings);

    void FixedUpdate() override;
    void OnDestroy() override;

    /// The push on the player's car for one step, m/s²: `direction` separates the player's collider
    /// from the ghost's, `depth` m. Zero when no direction can be found.
    static engine::Vector3 PushAcceleration(engine::Vector3 direction, float depth,
                                            engine::Vector3 playerPosition, engine::Vector3 ghostPosition,
                                            engine::Vector3 playerVelocity, engine::Vector3 ghostVelocity,
                                            const Tuning& tuning);
    /// The car's main mesh collider when solid, else the first solid one of `colliders`, else null.
    static engine::Collider* ChooseSolidCollider(const CarController& car,
                                                 const std::vector<engine::Collider*>& colliders);
    /// Present, not a trigger, not a wheel collider, and convex when it is a mesh collider.
    static bool IsSolid(const engine::Collider* collider);

    // Read by tests and diagnostics.
    bool activated() const { return activated_; }
    bool pushing() const { return pushing_; }
    /// s.
    float remainingDelay() const { return remainingDelay_; }
    engine::Collider* playerSolid() const { return playerSolid_.Get(); }
    engine::Collider* ghostSolid() const { return ghostSolid_.Get(); }
    const Tuning& tuning() const { return tuning_; }

private:
    void OnRacePlayActivated(bool afterIntro);
    void Subscribe();
    void Unsubscribe();
    /// Whether the chosen colliders overlap now; direction and depth as Physics::ComputePenetration.
    bool Overlap(engine::Vector3& direction, float& depth) const;
    void Push(engine::Vector3 direction, float depth);

    engine::Ref<CarController> player_;
    engine::Ref<CarController> ghost_;
    engine::Ref<engine::Collider> playerSolid_;
    engine::Ref<engine::Collider> ghostSolid_;
    Tuning tuning_;
    bool setUp_ = false;
    bool subscribed_ = false;
    bool activated_ = false;
    bool pushing_ = false;
    float remainingDelay_ = 0.0f;
};

}  // namespace zephrin
