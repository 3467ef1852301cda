/*
 * Turns a measured overlap between two chosen colliders into a sideways acceleration on the
 * player's body, after real contacts between the two cars have been switched off. Setup must run
 * first: it fills the references and the tuning, picks one solid collider per car and subscribes
 * to the start of play. The play event arms the delay, and FixedUpdate then counts it down, waits
 * for one step without overlap and from there on hands each overlap to Push. The flags and the
 * remaining delay carry that progress from step to step; PushAcceleration keeps no state and can
 * be checked on its own.
 */
#include "replay/GhostSoftCollision.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {
namespace {

// Compared with squared lengths, so it stands for a horizontal length of 0.01; below that a
// direction is too short to normalise into anything meaningful.
constexpr float kMinDirectionSqr = 0.0001f;

// Subtracts the projection on the up axis, which leaves the horizontal part at its own length:
// with up as (0, 1, 0), (3, 2, 4) becomes (3, 0, 4).
engine::Vector3 WithoutUp(engine::Vector3 v) {
    return v - engine::Vector3::up * engine::Vector3::Dot(v, engine::Vector3::up);
}

// A NaN or a negative gain from the settings would reach the player's body as a NaN or a pull
// into the ghost: such a value is logged and the built-in one used.
float Checked(float value, float fallback, bool negativeAllowed, const char* name) {
    // The finite test covers both infinities as well as NaN, and it applies even where a negative
    // value is allowed.
    if (std::isfinite(value) && (negativeAllowed || value >= 0.0f)) {
        return value;
    }
    engine::Log::Error(
        engine::Format("GhostSoftCollision.Setup: {0} is {1}, {2} is used instead.", name, value, fallback));
    return fallback;
}

std::vector<engine::Collider*> CollidersOf(const CarController& car) {
    return car.gameObject().GetComponentsInChildren<engine::Collider>(true);
}

}  // namespace

GhostSoftCollision::Tuning GhostSoftCollision::Tuning::From(const RaceSettings& settings) {
    const Tuning defaults;
    // A negative delay only means no delay: it is clamped when play begins.
    return {Checked(settings.GhostCollisionStartDelay, defaults.startDelay, true, "GhostCollisionStartDelay"),
            Checked(settings.GhostCollisionSpringAcceleration, defaults.springAcceleration, false,
                    "GhostCollisionSpringAcceleration"),
            Checked(settings.GhostCollisionDamping, defaults.damping, false, "GhostCollisionDamping"),
            Checked(settings.GhostCollisionMaxAcceleration, defaults.maxAcceleration, false,
                    "GhostCollisionMaxAcceleration")};
}

// Only the tuning is carried over. The other members take their initialisers, so setUp_ is false
// and Setup does its full work on the copy.
GhostSoftCollision::GhostSoftCollision(const GhostSoftCollision& original)
    : engine::Component(original), tuning_(original.tuning_) {}

// Null is accepted and gives false, so callers can pass a reference's pointer without testing it
// first.
bool GhostSoftCollision::IsSolid(const engine::Collider* collider) {
    if (collider == nullptr || collider->isTrigger() ||
        dynamic_cast<const engine::WheelCollider*>(collider)) {
        return false;
    }
    const auto* mesh = dynamic_cast<const engine::MeshCollider*>(collider);
    // A collider that is no mesh passes here; a mesh passes only when convex, as the penetration
    // query needs shapes it can separate.
    return mesh == nullptr || mesh->convex();
}

engine::Collider* GhostSoftCollision::ChooseSolidCollider(const CarController& car,
                                                          const std::vector<engine::Collider*>& colliders) {
    // The mesh collider named by the car wins over list order; the list is searched only when that
    // one is null or not solid.
    if (engine::MeshCollider* main = car.meshCollider.Get(); IsSolid(main)) {
        return main;
    }
    const auto first = std::find_if(colliders.begin(), colliders.end(), IsSolid);
    return first != colliders.end() ? *first : nullptr;
}

void GhostSoftCollision::Setup(CarController& player, CarController& ghost, const RaceSettings& settings) {
    // The flag is set before the work, so a set-up that ends disabled is not tried again either.
    if (setUp_) {
        return;
    }
    setUp_ = true;
    player_ = engine::Ref<CarController>(player);
    ghost_ = engine::Ref<CarController>(ghost);
    tuning_ = Tuning::From(settings);
    const std::vector<engine::Collider*> playerColliders = CollidersOf(player);
    const std::vector<engine::Collider*> ghostColliders = CollidersOf(ghost);
    // Contacts are ignored pair by pair, so every collider of one car meets every collider of the
    // other: 6 and 5 colliders take 30 calls. This happens before a solid one is chosen and holds
    // even if none is found.
    for (engine::Collider* mine : playerColliders) {
        for (engine::Collider* theirs : ghostColliders) {
            engine::Physics::IgnoreCollision(*mine, *theirs);
        }
    }
    playerSolid_ = engine::Ref<engine::Collider>(ChooseSolidCollider(player, playerColliders));
    ghostSolid_ = engine::Ref<engine::Collider>(ChooseSolidCollider(ghost, ghostColliders));
    // With either solid missing there is no overlap to measure, so the component is disabled and
    // never subscribes, which leaves activated_ false.
    const bool usable = playerSolid_ && ghostSolid_;
    SetEnabled(usable);
    if (usable) {
        Subscribe();
    }
}

void GhostSoftCollision::OnDestroy() {
    Unsubscribe();
}

void GhostSoftCollision::Subscribe() {
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    // The hub does not follow its subscribers' lives, and a component on an object that was never
    // active gets no OnDestroy: the callback checks that this one is still there.
    const engine::Ref<GhostSoftCollision> self(this);
    DataRouter::Subscribe(
        DataType::StateRacePlay_Activated,
        ObserverCallback::FromFunction(
            this,
            [self] {
                if (GhostSoftCollision* soft = self.Get()) {
                    soft->OnRacePlayActivated(DataRouter::GetData<bool>(DataType::StateRacePlay_Activated));
                }
            },
            "GhostSoftCollision::OnRacePlayActivated"));
}

void GhostSoftCollision::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    DataRouter::Unsubscribe(DataType::StateRacePlay_Activated, ObserverCallback::FromFunction(this, {}, {}));
}

void GhostSoftCollision::OnRacePlayActivated(bool afterIntro) {
    // A resume after a pause carries false and must not start the delay again.
    if (!afterIntro || activated_) {
        return;
    }
    // Acts as a latch: a second event carrying true cannot restart the delay or undo the pushing
    // state.
    activated_ = true;
    // A start delay of -2 becomes 0, and the next fixed step goes straight to the separation test.
    remainingDelay_ = std::max(tuning_.startDelay, 0.0f);
}

bool GhostSoftCollision::Overlap(engine::Vector3& direction, float& depth) const {
    const engine::Transform& mine = playerSolid_->transform();
    const engine::Transform& theirs = ghostSolid_->transform();
    return engine::Physics::ComputePenetration(*playerSolid_, mine.position(), mine.rotation(), *ghostSolid_,
                                               theirs.position(), theirs.rotation(), direction, depth);
}

void GhostSoftCollision::FixedUpdate() {
    // The references are tested on every step because a car or collider can go away during the
    // race; the order matters, since enabled() is called only on colliders already known to be
    // there.
    if (!player_ || !ghost_ || !playerSolid_ || !ghostSolid_ || !playerSolid_->enabled() ||
        !ghostSolid_->enabled() || !activated_) {
        return;
    }
    engine::Vector3 direction;
    float depth = 0.0f;
    if (!pushing_) {
        // The step that uses up the delay still returns, so the overlap is first tested one step
        // later. With a delay of 0.05 and steps of 0.02, three steps count down and the fourth
        // tests.
        if (remainingDelay_ > 0.0f) {
            remainingDelay_ -= engine::Time::fixedDeltaTime();
            return;
        }
        // A ghost that starts inside the player's car would fling it away: wait until they part.
        pushing_ = !Overlap(direction, depth);
        // The step that finds the cars apart has nothing to push. Once pushing_ is true this
        // branch is not entered again, so later overlaps are pushed without another wait.
        return;
    }
    if (Overlap(direction, depth)) {
        Push(direction, depth);
    }
}

void GhostSoftCollision::Push(engine::Vector3 direction, float depth) {
    engine::Rigidbody* body = player_->Rigid.Get();
    if (body == nullptr) {
        return;
    }
    // A ghost without a body counts as standing still, so the closing speed is then the player's
    // own.
    const engine::Rigidbody* ghostBody = ghost_->Rigid.Get();
    const engine::Vector3 acceleration = PushAcceleration(
        direction, depth, player_->transform().position(), ghost_->transform().position(), body->velocity(),
        ghostBody ? ghostBody->velocity() : engine::Vector3::zero, tuning_);
    if (acceleration != engine::Vector3::zero) {
        body->AddForce(acceleration, engine::ForceMode::Acceleration);
    }
}

engine::Vector3 GhostSoftCollision::PushAcceleration(engine::Vector3 direction, float depth,
                                                     engine::Vector3 playerPosition,
                                                     engine::Vector3 ghostPosition,
                                                     engine::Vector3 playerVelocity,
                                                     engine::Vector3 ghostVelocity, const Tuning& tuning) {
    // Pushing up or down would lift a car onto the other's roof: only sideways.
    engine::Vector3 flat = WithoutUp(direction);
    // When the separation is almost vertical, the line from ghost to player gives the side to push
    // to. If that is vertical too, no side is better than another and nothing is pushed.
    if (flat.sqrMagnitude() < kMinDirectionSqr) {
        flat = WithoutUp(playerPosition - ghostPosition);
        if (flat.sqrMagnitude() < kMinDirectionSqr) {
            return engine::Vector3::zero;
        }
    }
    // Normalising after flattening means a tilted separation direction still gives the full push.
    const engine::Vector3 n = engine::Vector3::Normalize(flat);
    // The normal points from the ghost towards the player, so approaching gives a negative dot
    // product and the minus makes it positive: with n (1, 0, 0), a player at (-3, 0, 0) and a
    // still ghost, closing is 3.
    const float closing = -engine::Vector3::Dot(n, playerVelocity - ghostVelocity);
    // Speed that already parts the cars is clamped to 0, so damping never weakens the spring. With
    // the built-in tuning, 0.1 m and 2 m/s give 4 + 8 = 12; 0.5 m and 2 m/s give 20 + 8 = 28,
    // capped at 25.
    const float a = std::min(tuning.maxAcceleration,
                             depth * tuning.springAcceleration + std::max(closing, 0.0f) * tuning.damping);
    return n * a;
}

}  // namespace zephrin
