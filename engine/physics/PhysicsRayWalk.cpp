#include "engine/physics/PhysicsRayWalk.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

namespace engine::detail {
namespace {

// How far from an object's shape a ray can still be where it hits the object, m. A triangle's hit
// lies on the triangle up to a tiny edge tolerance. Bullet's convex ray tests stop when the ray, at a
// point no later than the hit they report, lies within a centimetre of the shape (each advance along
// the ray stops at a plane that holds the shape behind it). The rest is room, far above the float
// error of the entry distances.
constexpr btScalar kHitReach = 0.1f;

// Rays up to this long, m, may ask a kept list of leaves: a car's front fan, side, wall and neighbour
// rays, cast one after another from nearly one place.
constexpr btScalar kNearRayLength = 64.0f;
// A ray entering a box lies, within float error far below this, in the box between its ends, m.
constexpr btScalar kEntryRoom = 1.0f;
// How far the kept list's region reaches round the ray that gathered it: at least this, m, and this
// share of the ray's length (a fan's rays part the farther the longer they are).
constexpr btScalar kRegionRoom = 4.0f;
constexpr btScalar kRegionShare = 0.32f;

const btDbvtBroadphase& TreesOf(const btCollisionWorld& world) {
    return static_cast<const btDbvtBroadphase&>(*world.getBroadphase());
}

/// One ray as btCollisionWorld::rayTest hands it to the broadphase, with the walk's tests of a node.
struct WalkRay {
    WalkRay(const btVector3& from, const btVector3& to, btScalar slack) : from(from) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
            signs[i] = inverse[i] < btScalar(0.0);
        }
        lambdaMax = direction.dot(to - from);
        const btScalar reach = kHitReach + slack;
        grow = btVector3(reach, reach, reach);
    }

    /// Whether the walk goes into `node` while the nearest hit lies at `nearest` of the ray.
    bool Enters(const btDbvtNode& node, btScalar nearest) const { return Enters(node, nearest, signs); }

    /// The same, with the ray's signs given (a loop that knows them at compile time passes its own
    /// copy, which spares every box the look-up of its near and far sides).
    bool Enters(const btDbvtNode& node, btScalar nearest, const unsigned int (&raySigns)[3]) const {
        const btVector3 bounds[2] = {node.volume.Mins(), node.volume.Maxs()};
        btScalar entry = 1.0f;
        if (!btRayAabb2(from, inverse, raySigns, bounds, entry, 0.0f, lambdaMax)) {
            return false;
        }
        // Before a hit under this node the ray is in the node's box grown by the reach, so a box
        // grown so and entered only beyond the nearest hit holds none nearer.
        if (nearest < btScalar(1.0)) {
            const btVector3 grown[2] = {bounds[0] - grow, bounds[1] + grow};
            if (!btRayAabb2(from, inverse, raySigns, grown, entry, 0.0f, nearest * lambdaMax)) {
                return false;
            }
        }
        return true;
    }

    /// The signs as one number, bit `axis` set where the ray runs towards lower values.
    unsigned int SignPattern() const { return signs[0] | signs[1] << 1 | signs[2] << 2; }

    /// With `partNodes`, a compound's parts are walked here (that being the walk's stack for them).
    void TestLeaf(const btDbvtNode& leaf, btCollisionWorld::RayResultCallback& result,
                  const NearRayLeaves::MeshWalks* meshWalks = nullptr,
                  std::vector<const btDbvtNode*>* partNodes = nullptr) const {
        auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf.data)->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) {
            return;
        }
        btCollisionShape* shape = object->getCollisionShape();
        if (meshWalks && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            if (MeshWalkCache* walk = meshWalks->WalkOf(*object)) {
                TestMesh(*object, *static_cast<btBvhTriangleMeshShape*>(shape), *walk, result);
                return;
            }
        }
        if (partNodes && shape->isCompound()) {
            const auto& compound = *static_cast<const btCompoundShape*>(shape);
            if (const btDbvt* parts = compound.getDynamicAabbTree()) {
                TestCompound(*object, compound, *parts, result, *partNodes);
                return;
            }
        }
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, object->getWorldTransform(), result);
    }

    /// Bullet's ray test of a compound object with a tree of its parts, in its steps: the ray in the
    /// object's frame walks the parts' tree as Bullet's does, and each part it reaches is tested as
    /// Bullet tests it. A node the ray enters only beyond the nearest hit so far is left, with the
    /// parts under it: the part boxes hold the parts exactly, and a part's convex test reports no
    /// hit nearer than where the ray comes within a centimetre of it, which Bullet's own check
    /// against the nearest hit would then turn down.
    void TestCompound(const btCollisionObject& object, const btCompoundShape& compound, const btDbvt& parts,
                      btCollisionWorld::RayResultCallback& result, std::vector<const btDbvtNode*>& stack) const {
        if (!parts.m_root) {
            return;
        }
        const btTransform& pose = object.getWorldTransform();
        const WalkRay local(pose.inverseTimes(fromPose).getOrigin(), pose.inverseTimes(toPose).getOrigin(), 0.0f);
        stack.assign(1, parts.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!local.Enters(*node, result.m_closestHitFraction)) {
                continue;
            }
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            TestPart(object, compound, node->dataAsInt, result);
        }
    }

    /// One part of a compound as Bullet's compound ray test tests it: placed in the world, its hits
    /// told with the part's index.
    void TestPart(const btCollisionObject& object, const btCompoundShape& compound, int index,
                  btCollisionWorld::RayResultCallback& result) const {
        const btTransform placed = object.getWorldTransform() * compound.getChildTransform(index);
        const btCollisionObjectWrapper part(nullptr, compound.getChildShape(index), &object, placed, -1, index);
        PartHits hits(index, result);
        btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &part, hits);
    }

    /// Hands a compound part's hits on as Bullet's compound ray test does.
    struct PartHits final : btCollisionWorld::RayResultCallback {
        PartHits(int index, btCollisionWorld::RayResultCallback& result) : result(result), index(index) {
            m_closestHitFraction = result.m_closestHitFraction;
            m_flags = result.m_flags;
        }

        bool needsCollision(btBroadphaseProxy* proxy) const override { return result.needsCollision(proxy); }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
            btCollisionWorld::LocalShapeInfo where;
            where.m_shapePart = -1;
            where.m_triangleIndex = index;
            if (!hit.m_localShapeInfo) {
                hit.m_localShapeInfo = &where;
            }
            const btScalar answer = result.addSingleResult(hit, normalInWorldSpace);
            m_closestHitFraction = result.m_closestHitFraction;
            return answer;
        }

        btCollisionWorld::RayResultCallback& result;
        int index;
    };

    /// Bullet's ray test of one triangle mesh object, in its steps: the ray in the mesh's frame, the
    /// triangles the walk of the mesh's tree gives (here from the kept ones), each hit told in world
    /// space with its part and triangle.
    void TestMesh(const btCollisionObject& object, btBvhTriangleMeshShape& mesh, MeshWalkCache& walk,
                  btCollisionWorld::RayResultCallback& result) const {
        const btTransform worldToMesh = object.getWorldTransform().inverse();
        const btVector3 fromLocal = worldToMesh * fromPose.getOrigin();
        const btVector3 toLocal = worldToMesh * toPose.getOrigin();
        MeshRayHits hits(fromLocal, toLocal, result, object);
        hits.m_hitFraction = result.m_closestHitFraction;
        const btVector3 point(0, 0, 0);
        walk.BoxCast(mesh, hits, fromLocal, toLocal, point, point);
    }

    /// Hands a mesh's triangle hits on as Bullet's ray test of a mesh does.
    struct MeshRayHits final : btTriangleRaycastCallback {
        MeshRayHits(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
                    const btCollisionObject& object)
            : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object) {}

        btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
            btCollisionWorld::LocalShapeInfo where;
            where.m_shapePart = part;
            where.m_triangleIndex = triangle;
            btCollisionWorld::LocalRayResult hit(&object, &where, object.getWorldTransform().getBasis() * normal,
                                                 fraction);
            return result.addSingleResult(hit, true);
        }

        btCollisionWorld::RayResultCallback& result;
        const btCollisionObject& object;
    };

    btVector3 from;
    btTransform fromPose, toPose;
    btVector3 inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
    btVector3 grow;
};

/// The ray through the kept leaves, in their order, for a ray whose signs are `X`, `Y`, `Z`.
template <unsigned int X, unsigned int Y, unsigned int Z>
void RayThroughLeaves(const std::vector<const btDbvtNode*>& leaves, const WalkRay& ray, const btDbvtVolume& segment,
                      btCollisionWorld::RayResultCallback& result, const NearRayLeaves::MeshWalks* meshWalks,
                      const btDbvtNode* refused, std::vector<const btDbvtNode*>& partNodes) {
    static constexpr unsigned int kSigns[3] = {X, Y, Z};
    for (const btDbvtNode* leaf : leaves) {
        const btScalar nearest = result.m_closestHitFraction;
        if (nearest == btScalar(0.0)) {
            return;
        }
        if (leaf != refused && Intersect(leaf->volume, segment) && ray.Enters(*leaf, nearest, kSigns)) {
            ray.TestLeaf(*leaf, result, meshWalks, &partNodes);
        }
    }
}

}  // namespace

btScalar LeafSlack(const btCollisionWorld& world) {
    btScalar slack = 0.0f;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* object = objects[i];
        // Only a step moves an object without its box being worked out again.
        if (object->getInternalType() != btCollisionObject::CO_RIGID_BODY || object->isStaticOrKinematicObject()) {
            continue;
        }
        const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
        if (!proxy || !proxy->leaf) {
            continue;
        }
        btVector3 low, high;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), low, high);
        const btVector3 below = proxy->leaf->volume.Mins() - low;
        const btVector3 above = high - proxy->leaf->volume.Maxs();
        slack = std::max({slack, below.x(), below.y(), below.z(), above.x(), above.y(), above.z()});
    }
    return slack;
}

void NearestRayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& result, btScalar slack,
                    std::vector<const btDbvtNode*>& stack) {
    const WalkRay ray(from, to, slack);
    for (const btDbvt& set : TreesOf(world).m_sets) {
        if (!set.m_root) {
            continue;
        }
        stack.assign(1, set.m_root);
        while (!stack.empty()) {
            // Bullet asks nothing more of the objects once a hit lies at the ray's start.
            const btScalar nearest = result.m_closestHitFraction;
            if (nearest == btScalar(0.0)) {
                return;
            }
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!ray.Enters(*node, nearest)) {
                continue;
            }
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            ray.TestLeaf(*node, result);
        }
    }
}

bool NearRayLeaves::IsNear(const btVector3& from, const btVector3& to) {
    // Not true for a NaN or infinite end.
    return (to - from).length2() <= kNearRayLength * kNearRayLength;
}

void NearRayLeaves::RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                            btCollisionWorld::RayResultCallback& result, btScalar slack, uint64_t treeVersion,
                            std::vector<const btDbvtNode*>& stack, const MeshWalks* meshWalks,
                            const btDbvtNode* refused) {
    if (!IsNear(from, to)) {
        NearestRayTest(world, from, to, result, slack, stack);
        return;
    }
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    const btVector3 room(kEntryRoom, kEntryRoom, kEntryRoom);
    low -= room;
    high += room;
    const btDbvtBroadphase& trees = TreesOf(world);
    if (!Holds(trees, treeVersion, low, high)) {
        const btScalar reach = std::max(kRegionRoom, kRegionShare * (to - from).length());
        const btVector3 region(reach, reach, reach);
        Gather(trees, treeVersion, low - region, high + region, stack);
    }
    // Every node above a leaf holds the leaf's box, so the walk goes into all of them whenever it
    // would go into the leaf (the nearest hit only comes nearer): the leaf's own tests decide, in the
    // walk's order. A leaf whose box misses the segment's grown box is one the ray does not enter:
    // the cheap box test spares most kept leaves the slab test.
    const WalkRay ray(from, to, slack);
    const btDbvtVolume segment = btDbvtVolume::FromMM(low, high);
    switch (ray.SignPattern()) {
        case 0: RayThroughLeaves<0, 0, 0>(leaves_, ray, segment, result, meshWalks, refused, partNodes_); break;
        case 1: RayThroughLeaves<1, 0, 0>(leaves_, ray, segment, result, meshWalks, refused, partNodes_); break;
        case 2: RayThroughLeaves<0, 1, 0>(leaves_, ray, segment, result, meshWalks, refused, partNodes_); break;
        case 3: RayThroughLeaves<1, 1, 0>(leaves_, ray, segment, result, meshWalks, refused, partNodes_); break;
        case 4: RayThroughLeaves<0, 0, 1>(leaves_, ray, segment, result, meshWalks, refused, partNodes_); break;
        case 5: RayThroughLeaves<1, 0, 1>(leaves_, ray, segment, result, meshWalks, refused, partNodes_); break;
        case 6: RayThroughLeaves<0, 1, 1>(leaves_, ray, segment, result, meshWalks, refused, partNodes_); break;
        default: RayThroughLeaves<1, 1, 1>(leaves_, ray, segment, result, meshWalks, refused, partNodes_); break;
    }
}

bool NearRayLeaves::Holds(const btDbvtBroadphase& trees, uint64_t treeVersion, const btVector3& low,
                          const btVector3& high) const {
    if (!gathered_ || !(TreeMark::Of(trees, treeVersion) == mark_)) {
        return false;
    }
    return low.x() >= low_.x() && low.y() >= low_.y() && low.z() >= low_.z() && high.x() <= high_.x() &&
           high.y() <= high_.y() && high.z() <= high_.z();
}

void NearRayLeaves::Gather(const btDbvtBroadphase& trees, uint64_t treeVersion, const btVector3& low,
                           const btVector3& high, std::vector<const btDbvtNode*>& stack) {
    leaves_.clear();
    const btDbvtVolume region = btDbvtVolume::FromMM(low, high);
    GatherLeaves(trees, region, stack, leaves_);
    low_ = low;
    high_ = high;
    mark_ = TreeMark::Of(trees, treeVersion);
    gathered_ = true;
}

}  // namespace engine::detail
