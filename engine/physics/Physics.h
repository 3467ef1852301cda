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
    /// The matrix back to all-touching, gravity and trigger setting back to their defaults.
    static void ResetSettings();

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
