/*
 * Lowers a car's drag while another vehicle is close ahead and awards points for time spent there.
 * Each physics step casts a box forward and hands the vehicle found to Advance, which runs the
 * bonus counter, updates the registry and applies the reduction. The leader id and applied
 * reduction record what this component currently holds, and Clear gives both back. Setup must run
 * before steps have any effect.
 */
#include "race/scoring/Slipstream.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "race/scoring/FreeRideBonusTally.h"
#include "race/scoring/SlipstreamRegistry.h"

#include <algorithm>
#include <utility>

namespace zephrin {

void Slipstream::Setup(GameContext& context, const SlipstreamSettings& settings, engine::Rigidbody& body,
                       bool givesBonus) {
    // Must precede the new references, so that a reduction still applied is taken off the old car
    // or body.
    Clear();
    context_ = &context;
    settings_ = settings;
    hasSettings_ = true;
    body_ = engine::Ref<engine::Rigidbody>(body);
    car_ = engine::Ref<CarController>(body.gameObject().GetComponent<CarController>());
    layerMask_ = GameLayers::AiVehicleMask() | GameLayers::PlayerVehicleMask();
    givesBonus_ = givesBonus;
    counter_ = givesBonus ? SlipstreamBonusCounter(settings.bonus.pointsPerSec, settings.bonus.nSeconds)
                          : SlipstreamBonusCounter();
}

void Slipstream::FixedUpdate() {
    const engine::Rigidbody* body = body_.Get();
    if (body == nullptr || !hasSettings_) {
        return;
    }
    const float sqrSpeed = body->velocity().sqrMagnitude();
    // The threshold is a squared speed: 400 would mean 20 units per second. Below it the cast is
    // skipped, and the null leader makes Advance end the slipstream.
    engine::Transform* leader = sqrSpeed >= static_cast<float>(settings_.minSpeedRigidSqr) ? CastAhead() : nullptr;
    Advance(sqrSpeed, leader, engine::Time::fixedDeltaTime());
}

void Slipstream::Advance(float sqrSpeed, engine::Transform* leader, float dtSec) {
    if (!hasSettings_) {
        return;
    }
    // The negated comparison also rejects a NaN speed.
    if (leader == nullptr || !(sqrSpeed >= static_cast<float>(settings_.minSpeedRigidSqr))) {
        Clear();
        counter_.Reset();
        return;
    }
    // Runs before the leader is compared, so moving straight from one leader to another keeps the
    // bonus time; only a step without a leader resets it.
    if (const auto award = counter_.Run(dtSec)) {
        DataRouter::Publish(DataType::Race_SlipstreamBonus, std::pair<int32_t, int32_t>(award->points, award->total));
        if (context_ != nullptr) {
            FreeRideBonusTally::Add(*context_, FreeRideBonusTally::Bonus::Slipstream, award->periods);
        }
    }
    const int32_t id = leader->GetInstanceID();
    if (id == leaderId_) {
        return;
    }
    // An id of 0 means no leader is held.
    if (leaderId_ != 0) {
        SlipstreamRegistry::Release(leaderId_);
    }
    SlipstreamRegistry::Attach(id, *leader);
    leaderId_ = id;
    ApplyReduction(settings_.dragReduction);
}

// Both parts test what is held, so repeated calls are harmless.
void Slipstream::Clear() {
    if (leaderId_ != 0) {
        SlipstreamRegistry::Release(leaderId_);
        leaderId_ = 0;
    }
    if (appliedReduction_ != 0.0f) {
        ApplyReduction(0.0f);
    }
}

void Slipstream::OnDisable() {
    Clear();
    counter_.Reset();
}

void Slipstream::OnDestroy() {
    Clear();
}

engine::Transform* Slipstream::CastAhead() const {
    const engine::Transform& self = transform();
    engine::QueryFilter filter;
    filter.layerMask = layerMask_;
    filter.triggers = engine::QueryTriggerInteraction::Ignore;
    // Without this the box, which starts at the car's own position, could hit the car itself.
    filter.ignoreBody = body_.Get();
    engine::RaycastHit hit;
    const engine::Vector3 halfSize(kCastHalfWidth, kCastHalfHeight, kCastHalfLength);
    if (!engine::PhysicsWorld::Default().BoxCast(self.position(), halfSize, self.forward(), hit, self.rotation(),
                                                 settings_.castDistance, filter)) {
        return nullptr;
    }
    // The car, not the part of it that was hit.
    if (hit.rigidbody != nullptr) {
        // Hits on different parts of one car give the same id, so Advance sees no change of
        // leader.
        return &hit.rigidbody->transform();
    }
    return hit.transform();
}

void Slipstream::ApplyReduction(float reduction) {
    const float next = std::max(reduction, 0.0f);
    if (CarController* car = car_.Get()) {
        car->SetDragReduction(next);
    } else if (engine::Rigidbody* body = body_.Get()) {
        // Works relative to the current drag: from 0.5, a reduction of 0.2 gives 0.3, and clearing
        // gives 0.3 + 0.2 - 0 = 0.5. The controller above takes the reduction itself instead.
        body->SetDrag(body->drag() + appliedReduction_ - next);
    }
    // Stored last, because the drag sum needs the previous value.
    appliedReduction_ = next;
}

}  // namespace zephrin
