#include "engine/physics/Physics.h"

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <memory>

namespace engine {
namespace {

Vector3 Abs(Vector3 v) { return {Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z)}; }
Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

/// A collider's convex shape placed at a pose: the world's own shape when it is up to date, else
/// one built for this query.
struct PosedConvex {
    std::unique_ptr<btCollisionShape> built;
    const btConvexShape* shape = nullptr;
    btTransform pose;
};

const btCollisionShape* CurrentWorldShape(const Collider& collider, const ColliderShape& s, Vector3 scale) {
    const detail::ColliderState* state = collider.state();
    if (state == nullptr || !state->shape || state->shapeDirty || !(state->builtScale == scale) ||
        state->builtMesh != s.mesh || (s.mesh && s.mesh->version() != state->builtMeshVersion)) {
        return nullptr;
    }
    return state->shape.get();
}

bool Pose(const Collider& collider, Vector3 position, Quaternion rotation, PosedConvex& out) {
    const ColliderShape s = collider.shape();
    if (s.kind == ColliderShape::Kind::TriangleMesh) {
        Log::Error("ComputePenetration needs convex colliders: '" + collider.name() + "' is a triangle mesh");
        return false;
    }
    const Vector3 lossy = collider.transform().lossyScale();
    const Vector3 scale = Abs(lossy);
    const btCollisionShape* shape = CurrentWorldShape(collider, s, scale);
    if (shape == nullptr) {
        out.built = detail::MakeConvexShape(s, scale);
        shape = out.built.get();
    }
    if (shape == nullptr || !shape->isConvex()) {
        return false;
    }
    out.shape = static_cast<const btConvexShape*>(shape);
    out.pose = detail::ToBt(position + rotation * Scale(s.center, lossy), rotation);
    return true;
}

/// Keeps the deepest point the detector reports.
struct DeepestPoint final : btDiscreteCollisionDetectorInterface::Result {
    bool found = false;
    btVector3 normalOnB{0, 0, 0};
    btScalar depth = 0;

    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normal, const btVector3&, btScalar distance) override {
        if (!found || distance < depth) {
            found = true;
            normalOnB = normal;
            depth = distance;
        }
    }
};

}  // namespace

bool Physics::ComputePenetration(const Collider& colliderA, Vector3 positionA, Quaternion rotationA,
                                 const Collider& colliderB, Vector3 positionB, Quaternion rotationB,
                                 Vector3& direction, float& distance) {
    direction = Vector3::zero;
    distance = 0.0f;
    PosedConvex a;
    PosedConvex b;
    if (!Pose(colliderA, positionA, rotationA, a) || !Pose(colliderB, positionB, rotationB, b)) {
        return false;
    }
    // The detector Bullet's own contacts use: exact for the rounded shapes (their cores are a point
    // or a segment), the expanding polytope only where the cores themselves overlap.
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector detector(a.shape, b.shape, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = a.pose;
    input.m_transformB = b.pose;
    DeepestPoint result;
    detector.getClosestPoints(input, result, nullptr);
    // The normal on B points from B towards A: the way A leaves.
    const Vector3 normal = Vector3::Normalize(detail::FromBt(result.normalOnB));
    if (!result.found || !(result.depth < 0.0f) || normal == Vector3::zero) {
        return false;
    }
    direction = normal;
    distance = -result.depth;
    return true;
}

}  // namespace engine
