#include "engine/physics/PhysicsRayWalk.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>

namespace engine::detail {
namespace {

// How far from an object's shape a ray can still be where it hits the object, m. A triangle's hit
// lies on the triangle up to a tiny edge tolerance. Bullet's convex ray tests stop when the ray, at a
// point no later than the hit they report, lies within a centimetre of the shape (each advance along
// the ray stops at a plane that holds the shape behind it). The rest is room, far above the float
// error of the entry distances.
constexpr btScalar kHitReach = 0.1f;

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
    // The ray as btCollisionWorld::rayTest hands it to the broadphase.
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    btVector3 direction = to - from;
    direction.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
        signs[i] = inverse[i] < btScalar(0.0);
    }
    const btScalar lambdaMax = direction.dot(to - from);
    const btScalar reach = kHitReach + slack;
    const btVector3 grow(reach, reach, reach);

    const auto& broadphase = static_cast<const btDbvtBroadphase&>(*world.getBroadphase());
    for (const btDbvt& set : broadphase.m_sets) {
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
            const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
            btScalar entry = 1.0f;
            if (!btRayAabb2(from, inverse, signs, bounds, entry, 0.0f, lambdaMax)) {
                continue;
            }
            // Before a hit under this node the ray is in the node's box grown by the reach, so a box
            // grown so and entered only beyond the nearest hit holds none nearer.
            if (nearest < btScalar(1.0)) {
                const btVector3 grown[2] = {bounds[0] - grow, bounds[1] + grow};
                if (!btRayAabb2(from, inverse, signs, grown, entry, 0.0f, nearest * lambdaMax)) {
                    continue;
                }
            }
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
            if (result.needsCollision(object->getBroadphaseHandle())) {
                btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                                object->getWorldTransform(), result);
            }
        }
    }
}

}  // namespace engine::detail
