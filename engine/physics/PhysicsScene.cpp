/*
 * Moves boxes between physics worlds and passes ray and overlap queries on to the scene's own.
 * Membership is recorded twice, in `boxes_` and in the box's `privateScene_`, and both must change
 * together. A disabled box can be a member without a collider state, so membership and presence in
 * a world are handled separately.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {

PhysicsScene::PhysicsScene() = default;

PhysicsScene::~PhysicsScene() {
    for (Collider* box : boxes_) {
        if (box->state()) {
            world_.RemoveCollider(*box);
        }
        // Cleared even for boxes without state, since the pointer would otherwise dangle once the
        // scene is gone.
        box->privateScene_ = nullptr;
    }
}

void PhysicsScene::Add(BoxCollider& box) {
    if (box.privateScene_ == this) {
        return;
    }
    if (box.state()) {
        // The world comes from the box's state, so this covers the default world and another
        // private scene alike.
        box.state()->world->RemoveCollider(box);
    }
    if (box.privateScene_) {
        box.privateScene_->Forget(box);
    }
    box.privateScene_ = this;
    boxes_.push_back(&box);
    if (box.isActiveAndEnabled()) {
        world_.AddCollider(box);
    }
}

void PhysicsScene::Remove(BoxCollider& box) {
    if (box.privateScene_ != this) {
        return;
    }
    if (box.state()) {
        world_.RemoveCollider(box);
    }
    Forget(box);
    if (box.isActiveAndEnabled()) {
        PhysicsWorld::Default().AddCollider(box);
    }
}

bool PhysicsScene::Contains(const Collider& collider) const { return collider.privateScene_ == this; }

// Touches only the membership records; `Add` and `Remove` take the box out of its world first.
void PhysicsScene::Forget(Collider& collider) {
    boxes_.erase(std::remove(boxes_.begin(), boxes_.end(), &collider), boxes_.end());
    collider.privateScene_ = nullptr;
}

void PhysicsScene::SyncTransforms() { world_.SyncTransforms(); }

bool PhysicsScene::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                           QueryTriggerInteraction triggers) {
    return world_.Raycast(origin, direction, hit, maxDistance, QueryFilter{layerMask, triggers, nullptr});
}

int PhysicsScene::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                     Quaternion orientation, int32_t layerMask, QueryTriggerInteraction triggers) {
    return world_.OverlapBoxNonAlloc(center, halfExtents, results, orientation,
                                     QueryFilter{layerMask, triggers, nullptr});
}

}  // namespace engine
