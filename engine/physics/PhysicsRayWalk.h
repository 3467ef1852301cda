#pragma once

// Private to engine/physics.

#include "engine/physics/PhysicsMeshWalk.h"
#include "engine/physics/PhysicsTreeMark.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

struct btDbvtBroadphase;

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

/// NearestRayTest (or Bullet's world ray test, for any callback that keeps its closest hit fraction
/// at one) for rays of a few tens of metres cast one after another near one place: the leaves of both
/// trees whose boxes meet a region round the first such ray are kept, in the walk's order, and a later
/// ray within the region asks only those, with the walk's own tests, so its callback hears exactly
/// what the walk would tell it. Kept while the trees are as they were: `treeVersion` must change with every change
/// of the broadphase (a step, an object added, taken out or given a new box); Bullet's own counts of
/// the trees are checked as well. Longer rays walk the trees.
class NearRayLeaves {
public:
    /// Where the rays find the kept triangles of a triangle mesh object (btBvhTriangleMeshShape);
    /// none for a mesh walks the mesh's own tree.
    struct MeshWalks {
        virtual MeshWalkCache* WalkOf(const btCollisionObject& mesh) const = 0;

    protected:
        ~MeshWalks() = default;
    };

    static bool IsNear(const btVector3& from, const btVector3& to);

    /// With `meshWalks`, a mesh object's triangles come from its kept ones: the same triangles, in the
    /// same order, as its tree's walk gives. `refused` is a leaf whose object `result` is known to turn
    /// down, left without asking (for a callback whose needsCollision has no effect but its answer).
    void RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& result, btScalar slack, uint64_t treeVersion,
                 std::vector<const btDbvtNode*>& stack, const MeshWalks* meshWalks = nullptr,
                 const btDbvtNode* refused = nullptr);

private:
    bool Holds(const btDbvtBroadphase& trees, uint64_t treeVersion, const btVector3& low,
               const btVector3& high) const;
    void Gather(const btDbvtBroadphase& trees, uint64_t treeVersion, const btVector3& low, const btVector3& high,
                std::vector<const btDbvtNode*>& stack);

    bool gathered_ = false;
    TreeMark mark_;
    btVector3 low_{0, 0, 0}, high_{0, 0, 0};
    std::vector<const btDbvtNode*> leaves_;
    std::vector<const btDbvtNode*> partNodes_;  // the walk of a compound's parts
};

}  // namespace engine::detail
