#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {
namespace detail {
namespace {

// Casts of unbounded length stop here, m.
constexpr float kFarDistance = 1.0e6f;

float Reach(float maxDistance) { return std::min(maxDistance, kFarDistance); }

bool PassesObject(const btCollisionObject* object, const QueryFilter& filter) {
    BodyState* body = PhysicsWorldImpl::BodyOf(object);
    if (body && filter.ignoreBody && body->body == filter.ignoreBody) {
        return false;
    }
    return object->getUserIndex() == kBodyObject || object->getUserIndex() == kColliderObject;
}

RaycastHit MakeHit(ColliderState& state, Vector3 point, Vector3 normal, float distance, int triangle) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = Vector3::Normalize(normal);
    hit.distance = distance;
    hit.collider = state.collider;
    hit.rigidbody = state.owner ? state.owner->body : nullptr;
    const bool mesh = state.collider->shape().kind == ColliderShape::Kind::TriangleMesh;
    hit.triangleIndex = mesh ? triangle : -1;
    return hit;
}

/// Collects accepted ray hits (all of them, or only the nearest).
struct RayCollector final : btCollisionWorld::RayResultCallback {
    RayCollector(Vector3 origin, Vector3 direction, float length, const QueryFilter& filter, bool all)
        : origin_(origin), direction_(direction), length_(length), filter_(filter), all_(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_collisionObject;
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const bool compound = object->getUserIndex() == kBodyObject;
        ColliderState* state = PhysicsWorldImpl::Resolve(object, compound ? part : 0);
        if (!state || !PhysicsWorldImpl::Accepts(*state, filter_)) {
            return m_closestHitFraction;
        }
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        const float distance = result.m_hitFraction * length_;
        hits.push_back(MakeHit(*state, origin_ + direction_ * distance, FromBt(normal), distance, compound ? -1 : part));
        m_collisionObject = object;
        if (!all_) {
            m_closestHitFraction = result.m_hitFraction;
            if (hits.size() > 1) {
                std::swap(hits.front(), hits.back());
                hits.resize(1);
            }
        }
        return m_closestHitFraction;
    }

    std::vector<RaycastHit> hits;

private:
    Vector3 origin_, direction_;
    float length_;
    const QueryFilter& filter_;
    bool all_;
};

/// Collects accepted hits of a swept shape.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    SweepCollector(float length, const QueryFilter& filter, bool all) : length_(length), filter_(filter), all_(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_hitCollisionObject;
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const bool compound = object->getUserIndex() == kBodyObject;
        ColliderState* state = PhysicsWorldImpl::Resolve(object, compound ? part : 0);
        if (!state || !PhysicsWorldImpl::Accepts(*state, filter_)) {
            return m_closestHitFraction;
        }
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hits.push_back(MakeHit(*state, FromBt(result.m_hitPointLocal), FromBt(normal), result.m_hitFraction * length_,
                               compound ? -1 : part));
        if (!all_) {
            m_closestHitFraction = result.m_hitFraction;
            if (hits.size() > 1) {
                std::swap(hits.front(), hits.back());
                hits.resize(1);
            }
        }
        return m_closestHitFraction;
    }

    std::vector<RaycastHit> hits;

private:
    float length_;
    const QueryFilter& filter_;
    bool all_;
};

/// Collects the colliders a query shape overlaps.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    explicit OverlapCollector(const QueryFilter& filter) : filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (point.getDistance() > 0.0f) {
            return 0.0f;
        }
        Add(w0);
        Add(w1);
        return 0.0f;
    }

    std::vector<ColliderState*> found;

private:
    void Add(const btCollisionObjectWrapper* wrapper) {
        for (; wrapper; wrapper = wrapper->m_parent) {
            if (ColliderState* state = PhysicsWorldImpl::FromShape(wrapper->getCollisionShape())) {
                if (PhysicsWorldImpl::Accepts(*state, filter_) &&
                    std::find(found.begin(), found.end(), state) == found.end()) {
                    found.push_back(state);
                }
                return;
            }
        }
    }
    const QueryFilter& filter_;
};

void SortHits(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->order() < b.collider->order();
    });
}

int CopyHits(const std::vector<RaycastHit>& hits, std::span<RaycastHit> results) {
    const std::size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

}  // namespace

std::vector<RaycastHit> CastRay(PhysicsWorldImpl& world, Vector3 origin, Vector3 direction, float maxDistance,
                                const QueryFilter& filter, bool all) {
    const Vector3 dir = Vector3::Normalize(direction);
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) {
        return {};
    }
    world.Sync();
    const float length = Reach(maxDistance);
    RayCollector collector(origin, dir, length, filter, all);
    world.dynamics().rayTest(ToBt(origin), ToBt(origin + dir * length), collector);
    SortHits(collector.hits);
    return std::move(collector.hits);
}

std::vector<RaycastHit> Sweep(PhysicsWorldImpl& world, const btConvexShape& shape, Vector3 origin,
                              Quaternion orientation, Vector3 direction, float maxDistance, const QueryFilter& filter,
                              bool all) {
    const Vector3 dir = Vector3::Normalize(direction);
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) {
        return {};
    }
    world.Sync();
    const float length = Reach(maxDistance);
    SweepCollector collector(length, filter, all);
    world.dynamics().convexSweepTest(&shape, ToBt(origin, orientation), ToBt(origin + dir * length, orientation),
                                     collector);
    SortHits(collector.hits);
    return std::move(collector.hits);
}

std::vector<Collider*> Overlap(PhysicsWorldImpl& world, btCollisionShape& shape, Vector3 position,
                               Quaternion orientation, const QueryFilter& filter) {
    world.Sync();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(ToBt(position, orientation));
    OverlapCollector collector(filter);
    world.dynamics().contactTest(&probe, collector);
    std::sort(collector.found.begin(), collector.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->order < b->order; });
    std::vector<Collider*> colliders;
    colliders.reserve(collector.found.size());
    for (ColliderState* state : collector.found) {
        colliders.push_back(state->collider);
    }
    return colliders;
}

}  // namespace detail

using detail::CastRay;
using detail::Overlap;
using detail::Sweep;

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           const QueryFilter& filter) {
    std::vector<RaycastHit> hits = CastRay(*impl_, origin, direction, maxDistance, filter, false);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 const QueryFilter& filter) {
    return CastRay(*impl_, origin, direction, maxDistance, filter, true);
}

int PhysicsWorld::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                                  float maxDistance, const QueryFilter& filter) {
    return detail::CopyHits(CastRay(*impl_, origin, direction, maxDistance, filter, true), results);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                              const QueryFilter& filter) {
    btSphereShape sphere(radius);
    auto hits = Sweep(*impl_, sphere, origin, Quaternion::identity, direction, maxDistance, filter, false);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

int PhysicsWorld::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                     float maxDistance, const QueryFilter& filter) {
    btSphereShape sphere(radius);
    return detail::CopyHits(
        Sweep(*impl_, sphere, origin, Quaternion::identity, direction, maxDistance, filter, true), results);
}

bool PhysicsWorld::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                           Quaternion orientation, float maxDistance, const QueryFilter& filter) {
    btBoxShape box(detail::ToBt(halfExtents));
    auto hits = Sweep(*impl_, box, center, orientation, direction, maxDistance, filter, false);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

int PhysicsWorld::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                  std::span<RaycastHit> results, Quaternion orientation, float maxDistance,
                                  const QueryFilter& filter) {
    btBoxShape box(detail::ToBt(halfExtents));
    return detail::CopyHits(Sweep(*impl_, box, center, orientation, direction, maxDistance, filter, true), results);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                const QueryFilter& filter) {
    btBoxShape box(detail::ToBt(halfExtents));
    return Overlap(*impl_, box, center, orientation, filter);
}

int PhysicsWorld::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                     Quaternion orientation, const QueryFilter& filter) {
    const auto found = OverlapBox(center, halfExtents, orientation, filter);
    const std::size_t n = std::min(found.size(), results.size());
    std::copy_n(found.begin(), n, results.begin());
    return static_cast<int>(n);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius, const QueryFilter& filter) {
    btSphereShape sphere(radius);
    return Overlap(*impl_, sphere, position, Quaternion::identity, filter);
}

int PhysicsWorld::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                        const QueryFilter& filter) {
    const auto found = OverlapSphere(position, radius, filter);
    const std::size_t n = std::min(found.size(), results.size());
    std::copy_n(found.begin(), n, results.begin());
    return static_cast<int>(n);
}

bool PhysicsWorld::CheckSphere(Vector3 position, float radius, const QueryFilter& filter) {
    return !OverlapSphere(position, radius, filter).empty();
}

}  // namespace engine
