#include "engine/physics/PhysicsMeshSweep.h"
#include "engine/physics/PhysicsRayWalk.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {
namespace detail {
namespace {

// Casts of unbounded length stop here, m.
constexpr float kFarDistance = 1.0e6f;

float Reach(float maxDistance) { return std::min(maxDistance, kFarDistance); }

/// Whether an object can give a hit the filter keeps. Refusing the others here, before Bullet's
/// shape tests, spares a cast for cars the cost of the road's triangles (and the other way round).
bool PassesObject(const btCollisionObject* object, const QueryFilter& filter) {
    BodyState* body = PhysicsWorldImpl::BodyOf(object);
    if (body && filter.ignoreBody && body->body == filter.ignoreBody) {
        return false;
    }
    if (object->getUserIndex() == kColliderObject) {
        return PhysicsWorldImpl::Accepts(*static_cast<const ColliderState*>(object->getUserPointer()), filter);
    }
    if (object->getUserIndex() != kBodyObject) {
        return false;
    }
    const auto* compound = static_cast<const BodyState*>(object->getUserPointer());
    return std::any_of(compound->children.begin(), compound->children.end(), [&filter](const ColliderState* child) {
        return child && PhysicsWorldImpl::Accepts(*child, filter);
    });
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

/// Whether `a` comes before `b` in the order the all-hit queries sort into (nearest first, then by
/// collider); equal ones keep the order they were found in.
bool SortsBefore(const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->order() < b.collider->order();
}

/// Where a cast puts its hits: every accepted one into `all`, or, when `all` is null, only the nearest
/// (no allocation, for the per-step wheel casts). With `keep`, only the first hit in the all-hit
/// order that `keep` accepts, and the ones it turned down that would stand before it.
struct HitSink {
    std::vector<RaycastHit>* all = nullptr;
    RaycastHit nearest;
    bool found = false;
    const std::function<bool(const RaycastHit&)>* keep = nullptr;
    std::vector<PassedOver>* passedOver = nullptr;
    int foundCount = 0;
    /// While a mesh sweep reports its hits out of order: their places, counted on from placesBase.
    const HitPlaces* places = nullptr;
    int placesBase = 0;
    int nearestFound = 0;
    btScalar nearestFraction = btScalar(1.0);
};

/// What the ray and sweep collectors share: the filter, resolving the collider hit and keeping the hit.
template <class Callback>
struct HitCollector : Callback {
    HitCollector(float length, const QueryFilter& filter, HitSink& sink)
        : length_(length), filter_(filter), sink_(sink) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

protected:
    /// Keeps a hit the filter accepts at `fraction` of the cast; false when it is refused.
    bool Keep(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info, btScalar fraction,
              Vector3 point, const btVector3& normal, bool normalInWorldSpace) {
        const int part = info ? info->m_triangleIndex : -1;
        const bool compound = object->getUserIndex() == kBodyObject;
        ColliderState* state = PhysicsWorldImpl::Resolve(object, compound ? part : 0);
        if (!state || !PhysicsWorldImpl::Accepts(*state, filter_)) {
            return false;
        }
        const btVector3 worldNormal = normalInWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
        const RaycastHit hit = MakeHit(*state, point, FromBt(worldNormal), fraction * length_, compound ? -1 : part);
        if (sink_.keep) {
            // Bullet's own tests are left as for every hit (its closest fraction untouched), so that
            // ties between objects are found as the all-hit query finds them.
            const int found = sink_.places ? sink_.placesBase + sink_.places->place : sink_.foundCount++;
            if (!(*sink_.keep)(hit)) {
                sink_.passedOver->push_back({hit, found});
            } else if (!sink_.found || SortsBefore(hit, sink_.nearest) ||
                       (!SortsBefore(sink_.nearest, hit) && found < sink_.nearestFound)) {
                sink_.found = true;
                sink_.nearest = hit;
                sink_.nearestFound = found;
                sink_.nearestFraction = fraction;
            }
            return true;
        }
        sink_.found = true;
        if (sink_.all) {
            sink_.all->push_back(hit);
        } else {
            sink_.nearest = hit;
            this->m_closestHitFraction = fraction;
        }
        return true;
    }

    /// The fraction of the first kept hit so far, for a cast that only wants that one.
    const btScalar* NearestKept() const { return sink_.keep ? &sink_.nearestFraction : nullptr; }

    /// Runs `sweep` of one object whose hits may come out of order, each found at its place in the
    /// object's own order (`places`), so that equal hits rank as if they came in order. Only a cast
    /// that wants the first kept hit ranks by found order alone; the others take the hits in order.
    template <class Sweep>
    void InPlaces(Sweep&& sweep) {
        if (!sink_.keep) {
            sweep(nullptr);
            return;
        }
        HitPlaces places;
        sink_.places = &places;
        sink_.placesBase = sink_.foundCount;
        sweep(&places);
        sink_.foundCount = sink_.placesBase + places.count;
        sink_.places = nullptr;
    }

    float length_;

private:
    const QueryFilter& filter_;
    HitSink& sink_;
};

struct RayCollector final : HitCollector<btCollisionWorld::RayResultCallback> {
    RayCollector(Vector3 origin, Vector3 direction, float length, const QueryFilter& filter, HitSink& sink)
        : HitCollector(length, filter, sink), origin_(origin), direction_(direction) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const Vector3 point = origin_ + direction_ * (result.m_hitFraction * length_);
        if (Keep(result.m_collisionObject, result.m_localShapeInfo, result.m_hitFraction, point,
                 result.m_hitNormalLocal, normalInWorldSpace)) {
            m_collisionObject = result.m_collisionObject;
        }
        return m_closestHitFraction;
    }

private:
    Vector3 origin_, direction_;
};

struct SweepCollector final : HitCollector<btCollisionWorld::ConvexResultCallback> {
    SweepCollector(float length, const QueryFilter& filter, HitSink& sink, const btConvexShape& shape,
                   const btTransform& from, const btTransform& to)
        : HitCollector(length, filter, sink),
          sphere_(shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE ? static_cast<const btSphereShape*>(&shape)
                                                                  : nullptr),
          from_(from),
          to_(to) {}

    /// Bullet asks this once per object, just before its own sweep of the object: a sphere's sweep
    /// through a triangle mesh is run here instead, in the same place of the order, by the sweep
    /// that skips the triangles out of reach, and Bullet is told to leave the object.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!HitCollector::needsCollision(proxy)) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!sphere_ || object->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            return true;
        }
        // Bullet's query takes this callback as const; the hits it keeps are this collector's own.
        ColliderState* state = PhysicsWorldImpl::FromShape(object->getCollisionShape());
        auto& self = const_cast<SweepCollector&>(*this);
        self.InPlaces([&](HitPlaces* places) {
            SweepSphereThroughMesh(*sphere_, from_, to_, *object, self, 0.0f, state ? &state->triangleDiscs : nullptr,
                                   NearestKept(), places, state ? &state->meshWalk : nullptr,
                                   state ? &state->triangleClearances : nullptr);
        });
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        Keep(result.m_hitCollisionObject, result.m_localShapeInfo, result.m_hitFraction,
             FromBt(result.m_hitPointLocal), result.m_hitNormalLocal, normalInWorldSpace);
        return m_closestHitFraction;
    }

private:
    const btSphereShape* sphere_;
    btTransform from_, to_;
};

/// Collects the colliders a query shape overlaps.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const QueryFilter& filter, std::vector<ColliderState*>& found) : found(found), filter_(filter) {}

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

    std::vector<ColliderState*>& found;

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
    const auto before = SortsBefore;
    // A wheel's cast finds a handful of triangles: sorted in place (stable, as std::stable_sort, whose
    // buffer would cost an allocation per query).
    if (hits.size() > 32) {
        std::stable_sort(hits.begin(), hits.end(), before);
        return;
    }
    for (std::size_t i = 1; i < hits.size(); ++i) {
        std::size_t j = i;
        while (j > 0 && before(hits[i], hits[j - 1])) {
            --j;
        }
        if (j != i) {
            std::rotate(hits.begin() + static_cast<std::ptrdiff_t>(j), hits.begin() + static_cast<std::ptrdiff_t>(i),
                        hits.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
}

template <class T>
int CopyInto(const std::vector<T>& found, std::span<T> results) {
    const std::size_t n = std::min(found.size(), results.size());
    std::copy_n(found.begin(), n, results.begin());
    return static_cast<int>(n);
}

/// The world's reusable buffer, emptied, for a query that copies into the caller's buffer.
std::vector<RaycastHit>& ScratchHits(PhysicsWorldImpl& world) {
    world.queryHits.clear();
    return world.queryHits;
}

/// The broadphase leaf of the filter's ignored body, which PassesObject turns down: a ray's origin
/// lies in its own car's box, so every ray of a car would otherwise ask about the car.
const btDbvtNode* IgnoredLeaf(const QueryFilter& filter) {
    BodyState* body = filter.ignoreBody ? filter.ignoreBody->state() : nullptr;
    if (!body || !body->rigid || PhysicsWorldImpl::BodyOf(body->rigid.get()) != body ||
        body->body != filter.ignoreBody) {
        return nullptr;
    }
    const auto* proxy = static_cast<const btDbvtProxy*>(body->rigid->getBroadphaseHandle());
    return proxy ? proxy->leaf : nullptr;
}

void CastRay(PhysicsWorldImpl& world, Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& filter,
             HitSink& sink) {
    const Vector3 dir = Vector3::Normalize(direction);
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) {
        return;
    }
    if (filter.syncTransforms) {
        world.Sync();
    }
    const float length = Reach(maxDistance);
    RayCollector collector(origin, dir, length, filter, sink);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    const bool near = NearRayLeaves::IsNear(from, to);
    if ((sink.all || sink.keep) && !near) {
        world.dynamics().rayTest(from, to, collector);
    } else {
        if (world.leafSlackStale) {
            world.leafSlack = LeafSlack(world.dynamics());
            world.leafSlackStale = false;
        }
        // A callback that keeps every hit leaves its closest fraction at one: the walk, which then
        // leaves nothing out, is Bullet's own.
        if (near) {
            world.nearRays.RayTest(world.dynamics(), from, to, collector, world.leafSlack, world.treeVersion,
                                   world.rayNodes, &world.meshRayWalks, IgnoredLeaf(filter));
        } else {
            NearestRayTest(world.dynamics(), from, to, collector, world.leafSlack, world.rayNodes);
        }
    }
    if (sink.all) {
        SortHits(*sink.all);
    }
}

/// Bullet's sweep of every object whose box the swept box of `shape` meets, in no set order. Bullet
/// walks its tree along the path with the shape's box around it, which takes a subset of these
/// objects; the others lie too far for any hit (an object's box in the broadphase holds its shape and
/// margins with room to spare, and a sweep only reports hits within a millimetre of the shape). For a
/// query whose answer does not depend on the order the objects come in.
void SweepAnyOrder(PhysicsWorldImpl& world, const btConvexShape& shape, const btTransform& from,
                   const btTransform& to, bool unturned, btCollisionWorld::ConvexResultCallback& collector) {
    btTransform rotation;
    rotation.setIdentity();
    rotation.setRotation(from.getRotation());
    btVector3 shapeMin, shapeMax;
    if (unturned) {
        // Both ends unturned: Bullet finds no turn between them, and its box over the path is the
        // shape's own box (every motion term it adds is zero).
        shape.getAabb(rotation, shapeMin, shapeMax);
    } else {
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
        shape.calculateTemporalAabb(rotation, btVector3(0, 0, 0), angular, 1.0f, shapeMin, shapeMax);
    }
    btVector3 low = from.getOrigin(), high = from.getOrigin();
    low.setMin(to.getOrigin());
    high.setMax(to.getOrigin());
    const btDbvtVolume swept = btDbvtVolume::FromMM(low + shapeMin, high + shapeMax);
    struct Leaves final : btDbvt::ICollide {
        Leaves(const btConvexShape& shape, const btTransform& from, const btTransform& to,
               btCollisionWorld::ConvexResultCallback& collector)
            : shape(shape), from(from), to(to), collector(collector) {}
        void Process(const btDbvtNode* leaf) override {
            auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
            if (collector.needsCollision(object->getBroadphaseHandle())) {
                btCollisionWorld::objectQuerySingle(&shape, from, to, object, object->getCollisionShape(),
                                                    object->getWorldTransform(), collector, 0.0f);
            }
        }
        const btConvexShape& shape;
        const btTransform &from, &to;
        btCollisionWorld::ConvexResultCallback& collector;
    } leaves(shape, from, to, collector);
    const auto& broadphase = static_cast<const btDbvtBroadphase&>(world.broadphase());
    world.nearSweeps.Collide(broadphase, world.treeVersion, swept, world.queryNodes, leaves);
}

void Sweep(PhysicsWorldImpl& world, const btConvexShape& shape, Vector3 origin, Quaternion orientation,
           Vector3 direction, float maxDistance, const QueryFilter& filter, HitSink& sink) {
    const Vector3 dir = Vector3::Normalize(direction);
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) {
        return;
    }
    if (filter.syncTransforms) {
        world.Sync();
    }
    const float length = Reach(maxDistance);
    const btTransform from = ToBt(origin, orientation);
    const btTransform to = ToBt(origin + dir * length, orientation);
    SweepCollector collector(length, filter, sink, shape, from, to);
    // An all-hit sweep sorts its hits, and every hit of one collider comes from one object's sweep,
    // so the order the objects come in changes nothing.
    if (sink.keep || sink.all) {
        const bool unturned = orientation.x == 0.0f && orientation.y == 0.0f && orientation.z == 0.0f &&
                              orientation.w == 1.0f;
        SweepAnyOrder(world, shape, from, to, unturned, collector);
    } else {
        world.dynamics().convexSweepTest(&shape, from, to, collector);
    }
    if (sink.all) {
        SortHits(*sink.all);
    }
}

/// The colliders the shape overlaps, in creation order, into `found` (emptied first).
void Overlap(PhysicsWorldImpl& world, btCollisionShape& shape, Vector3 position, Quaternion orientation,
             const QueryFilter& filter, std::vector<ColliderState*>& found) {
    found.clear();
    if (filter.syncTransforms) {
        world.Sync();
    }
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(ToBt(position, orientation));
    OverlapCollector collector(filter, found);
    world.dynamics().contactTest(&probe, collector);
    std::sort(found.begin(), found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->order < b->order; });
}

std::vector<Collider*> Colliders(const std::vector<ColliderState*>& found) {
    std::vector<Collider*> colliders;
    colliders.reserve(found.size());
    for (const ColliderState* state : found) {
        colliders.push_back(state->collider);
    }
    return colliders;
}

int CopyColliders(const std::vector<ColliderState*>& found, std::span<Collider*> results) {
    const std::size_t n = std::min(found.size(), results.size());
    for (std::size_t i = 0; i < n; ++i) {
        results[i] = found[i]->collider;
    }
    return static_cast<int>(n);
}

}  // namespace
}  // namespace detail

using detail::CastRay;
using detail::HitSink;
using detail::Overlap;
using detail::Sweep;
using detail::SortsBefore;

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           const QueryFilter& filter) {
    HitSink sink;
    CastRay(*impl_, origin, direction, maxDistance, filter, sink);
    if (sink.found) {
        hit = sink.nearest;
    }
    return sink.found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 const QueryFilter& filter) {
    std::vector<RaycastHit> hits;
    HitSink sink{&hits};
    CastRay(*impl_, origin, direction, maxDistance, filter, sink);
    return hits;
}

int PhysicsWorld::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                                  float maxDistance, const QueryFilter& filter) {
    HitSink sink{&detail::ScratchHits(*impl_)};
    CastRay(*impl_, origin, direction, maxDistance, filter, sink);
    return detail::CopyInto(*sink.all, results);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                              const QueryFilter& filter) {
    btSphereShape sphere(radius);
    HitSink sink;
    Sweep(*impl_, sphere, origin, Quaternion::identity, direction, maxDistance, filter, sink);
    if (sink.found) {
        hit = sink.nearest;
    }
    return sink.found;
}

int PhysicsWorld::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                     float maxDistance, const QueryFilter& filter) {
    btSphereShape sphere(radius);
    HitSink sink{&detail::ScratchHits(*impl_)};
    Sweep(*impl_, sphere, origin, Quaternion::identity, direction, maxDistance, filter, sink);
    return detail::CopyInto(*sink.all, results);
}

bool PhysicsWorld::SphereCastFirst(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                                   float maxDistance, const QueryFilter& filter,
                                   const std::function<bool(const RaycastHit&)>& keep, int within) {
    btSphereShape sphere(radius);
    std::vector<detail::PassedOver>& passedOver = impl_->queryPassedOver;
    passedOver.clear();
    HitSink sink;
    sink.keep = &keep;
    sink.passedOver = &passedOver;
    Sweep(*impl_, sphere, origin, Quaternion::identity, direction, maxDistance, filter, sink);
    if (!sink.found) {
        return false;
    }
    // The hits turned down that sort before the kept one fill the caller's buffer first.
    const auto ahead = std::count_if(passedOver.begin(), passedOver.end(), [&sink](const detail::PassedOver& p) {
        return SortsBefore(p.hit, sink.nearest) || (!SortsBefore(sink.nearest, p.hit) && p.found < sink.nearestFound);
    });
    if (ahead >= within) {
        return false;
    }
    hit = sink.nearest;
    return true;
}

bool PhysicsWorld::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                           Quaternion orientation, float maxDistance, const QueryFilter& filter) {
    btBoxShape box(detail::ToBt(halfExtents));
    HitSink sink;
    Sweep(*impl_, box, center, orientation, direction, maxDistance, filter, sink);
    if (sink.found) {
        hit = sink.nearest;
    }
    return sink.found;
}

int PhysicsWorld::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                  std::span<RaycastHit> results, Quaternion orientation, float maxDistance,
                                  const QueryFilter& filter) {
    btBoxShape box(detail::ToBt(halfExtents));
    HitSink sink{&detail::ScratchHits(*impl_)};
    Sweep(*impl_, box, center, orientation, direction, maxDistance, filter, sink);
    return detail::CopyInto(*sink.all, results);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                const QueryFilter& filter) {
    btBoxShape box(detail::ToBt(halfExtents));
    std::vector<detail::ColliderState*> found;
    Overlap(*impl_, box, center, orientation, filter, found);
    return detail::Colliders(found);
}

int PhysicsWorld::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                     Quaternion orientation, const QueryFilter& filter) {
    btBoxShape box(detail::ToBt(halfExtents));
    Overlap(*impl_, box, center, orientation, filter, impl_->queryFound);
    return detail::CopyColliders(impl_->queryFound, results);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius, const QueryFilter& filter) {
    btSphereShape sphere(radius);
    std::vector<detail::ColliderState*> found;
    Overlap(*impl_, sphere, position, Quaternion::identity, filter, found);
    return detail::Colliders(found);
}

int PhysicsWorld::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                        const QueryFilter& filter) {
    btSphereShape sphere(radius);
    Overlap(*impl_, sphere, position, Quaternion::identity, filter, impl_->queryFound);
    return detail::CopyColliders(impl_->queryFound, results);
}

bool PhysicsWorld::CheckSphere(Vector3 position, float radius, const QueryFilter& filter) {
    btSphereShape sphere(radius);
    Overlap(*impl_, sphere, position, Quaternion::identity, filter, impl_->queryFound);
    return !impl_->queryFound.empty();
}

}  // namespace engine
