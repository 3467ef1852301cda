#pragma once

// Private to engine/physics.

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

/// Sweeps a sphere from `from` to `to` through the triangle mesh of `object`, reporting to `result`
/// exactly what Bullet's own sweep of that object reports (same hits, same order, same values).
/// Bullet runs its conservative advance on every triangle whose box meets the cast's box; here the
/// triangles the sphere's path stays well clear of are dropped first, since they cannot be hit.
/// `object` must hold a btBvhTriangleMeshShape; `allowedPenetration` as in Bullet's sweep.
void SweepSphereThroughMesh(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                            const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result,
                            btScalar allowedPenetration = 0.0f);

}  // namespace engine::detail
