#pragma once

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// Queries and settings of the default physics world. Every query takes a layer mask and whether
/// triggers count; a zero-length direction finds nothing.
class Physics {
public:
    static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
    static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int32_t AllLayers = ~0;
    static constexpr float kInfinity = Mathf::Infinity;
    using QTI = QueryTriggerInteraction;

    /// m/s², (0, -9.81, 0) by default.
    static Vector3 gravity();
    static void SetGravity(Vector3 gravity);
    /// What QueryTriggerInteraction::UseGlobal means (true by default).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Layers a and b stop (or start again) touching each other; symmetric.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Whether two layers touch under the matrix.
    static bool LayersCollide(int layerA, int layerB);
    /// The matrix back to all-touching, gravity and trigger setting back to their defaults; every
    /// ignored pair of colliders is forgotten.
    static void ResetSettings();

    /// Contacts between these two colliders stop (or start again), in every world: their bodies
    /// pass through each other, and a wheel collider's ground ray passes through the other one.
    /// Kept while either is disabled or inactive; forgotten when either is destroyed.
    static void IgnoreCollision(Collider& colliderA, Collider& colliderB, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& colliderA, const Collider& colliderB);
    /// Whether the two colliders overlap with their transforms placed at the given poses (the
    /// colliders' own centres and their objects' scales apply). When they do, `direction` (unit) is
    /// the way colliderA moves out of colliderB by the least translation and `distance` that length,
    /// m; otherwise both are zero. Box, sphere, capsule and convex mesh; a triangle mesh is refused
    /// (logged). Works on disabled colliders too; no world is consulted.
    static bool ComputePenetration(const Collider& colliderA, Vector3 positionA, Quaternion rotationA,
                                   const Collider& colliderB, Vector3 positionB, Quaternion rotationB,
                                   Vector3& direction, float& distance);

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                              int32_t layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                               float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
                               QTI triggers = QTI::UseGlobal);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
                           QTI triggers = QTI::UseGlobal);
    static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                  float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
                                  QTI triggers = QTI::UseGlobal);
    static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                        Quaternion orientation = Quaternion::identity, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results,
                               Quaternion orientation = Quaternion::identity, float maxDistance = kInfinity,
                               int32_t layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity,
                                             int32_t layerMask = AllLayers, QTI triggers = QTI::UseGlobal);
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                  Quaternion orientation = Quaternion::identity, int32_t layerMask = AllLayers,
                                  QTI triggers = QTI::UseGlobal);
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int32_t layerMask = AllLayers,
                                                QTI triggers = QTI::UseGlobal);
    static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                     int32_t layerMask = AllLayers, QTI triggers = QTI::UseGlobal);
    static bool CheckSphere(Vector3 position, float radius, int32_t layerMask = DefaultRaycastLayers,
                            QTI triggers = QTI::UseGlobal);
};

}  // namespace engine
