#pragma once

// Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

/// How far, at most, the shape of any object Bullet moves sticks out of that object's box in the
/// broadphase tree. Bullet works a moving body's box out before its step moves it, so until the
/// box is worked out again the body can lie partly outside it.
btScalar LeafSlack(const btCollisionWorld& world);

/// Bullet's world ray test (btCollisionWorld::rayTest) for a callback that keeps only the nearest
/// hit: the same walk of both broadphase trees, in the same order, with the same per-object tests,
/// except that a node the ray only enters beyond the nearest hit so far is left, with what lies
/// under it. Every hit such a node holds would be farther, and a nearest-only callback takes none
/// of those, so the callback hears exactly what Bullet's own test tells it.
/// `result` may lower its closest hit fraction only to the fractions of hits it takes; no object's
/// shape may stick out of its tree box by more than `slack` (LeafSlack) when the ray is cast.
/// `stack` is the walk's reusable stack.
void NearestRayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& result, btScalar slack,
                    std::vector<const btDbvtNode*>& stack);

}  // namespace engine::detail
