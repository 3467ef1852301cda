#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Collider;
class ConfigurableJoint;
class Rigidbody;
class WheelCollider;

namespace detail {
class PhysicsWorldImpl;
}

/// Filter of a query: layers to look at and whether triggers count.
struct QueryFilter {
    int32_t layerMask = ~(1 << 2);
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    /// Colliders of this body are skipped (a wheel's own car).
    const Rigidbody* ignoreBody = nullptr;
    /// Bring Bullet in line with the components first. A caller that just did (SyncTransforms) and
    /// moves nothing between its queries, such as a car casting for each of its wheels, clears it:
    /// the bring-up walks every body and collider.
    bool syncTransforms = true;
    /// Colliders whose contacts with this one are ignored are skipped (a wheel's ground ray).
    const Collider* ignoredWith = nullptr;
};

/// One physics scene over Bullet. The default world holds every enabled body and collider and is
/// stepped by the engine's fixed step. Order of a step, and why:
///  1. Shapes and bodies whose settings, transforms or colliders changed are brought up to date, so
///     that a Transform write or a new collider counts in this step.
///  2. Wheel colliders (creation order) cast their rays and add their forces, which belong to this step.
///  3. Body forces and impulses of the step are applied, then exactly one Bullet step of dt (no
///     sub-steps), then drag and the angular speed limit.
///  4. Dynamic bodies write their poses back to their transforms.
///  5. Touching pairs are collected, in a fixed order; the contact calls run afterwards, outside Bullet.
/// Everything is ordered by creation, never by address, so equal runs give equal results.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the running scenes; hooks itself into the engine's fixed step on first use.
    static PhysicsWorld& Default();

    Vector3 gravity() const;
    void SetGravity(Vector3 gravity);

    /// One step of `dtSec` (wheels, then bodies), without the contact calls.
    void Step(float dtSec);
    /// The contact and trigger calls of the last step.
    void DispatchContacts();
    /// Brings Bullet in line with the components now (done by every step and query).
    void SyncTransforms();

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, const QueryFilter& filter);
    /// Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& filter);
    /// Fills `results` with the nearest hits (as many as fit); returns their count.
    int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                        const QueryFilter& filter);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    const QueryFilter& filter);
    int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                           float maxDistance, const QueryFilter& filter);
    /// The hit a caller picks from SphereCastNonAlloc into a buffer of `within` hits when it takes the
    /// first there that `keep` accepts; false when none is. The same answer for less: the triangles of
    /// a mesh that could only give hits after the one found so far are not tested.
    bool SphereCastFirst(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         const QueryFilter& filter, const std::function<bool(const RaycastHit&)>& keep, int within);
    bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit, Quaternion orientation,
                 float maxDistance, const QueryFilter& filter);
    int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results,
                        Quaternion orientation, float maxDistance, const QueryFilter& filter);
    /// Colliders overlapping the box, in creation order.
    std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                      const QueryFilter& filter);
    int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results, Quaternion orientation,
                           const QueryFilter& filter);
    std::vector<Collider*> OverlapSphere(Vector3 position, float radius, const QueryFilter& filter);
    int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, const QueryFilter& filter);
    bool CheckSphere(Vector3 position, float radius, const QueryFilter& filter);

    /// Membership, called by the components when they become live or stop being so.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    void AddJoint(ConfigurableJoint& joint);
    void RemoveJoint(ConfigurableJoint& joint);

    detail::PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<detail::PhysicsWorldImpl> impl_;
};

}  // namespace engine
