#pragma once

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class BoxCollider;
class Collider;

/// A collision world of its own beside the default one, for stand-in boxes that only chosen queries
/// may see (where another vehicle is predicted to be, say). It is never stepped and never touches the
/// default world: a box handed to it leaves the default world's contacts and queries and takes part
/// in this scene's queries only, while it is enabled on an active object (disabling it takes it out
/// for the time, as in the default world). Its boxes are static here even under a rigid body, and a
/// hit on one reports no body. Main thread only, like all physics.
class PhysicsScene {
public:
    PhysicsScene();
    /// Boxes still handed to the scene are then in no world until they are enabled again.
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    /// Moves the box into this scene (out of the default world, or out of another private scene).
    void Add(BoxCollider& box);
    /// Gives the box back to the default world, at once when it is live.
    void Remove(BoxCollider& box);
    bool Contains(const Collider& collider) const;
    /// Boxes handed to the scene, enabled or not.
    int boxCount() const { return static_cast<int>(boxes_.size()); }

    /// Brings the scene in line with its boxes' transforms now; every query does it as well.
    void SyncTransforms();

    /// The nearest hit along the ray within `maxDistance`; a zero direction finds nothing.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 int32_t layerMask = ~(1 << 2), QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Fills `results` with the boxes overlapping the box (in creation order, as many as fit); returns
    /// their count.
    int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                           Quaternion orientation = Quaternion::identity, int32_t layerMask = ~0,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

private:
    friend class Collider;

    /// A box of the scene is being destroyed.
    void Forget(Collider& collider);

    PhysicsWorld world_;
    std::vector<Collider*> boxes_;
};

}  // namespace engine
