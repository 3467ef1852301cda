/*
 * Implements the collider base and the concrete shapes. Each shape describes itself through
 * shape(), and bounds and closest-point queries are worked out from that description plus the
 * transform. OnEnable registers the collider with a physics world, and a non-null state_ marks it
 * as registered. Setters store their value and then raise dirty flags through that state, leaving
 * the rebuild to the world. Box, sphere and capsule queries are solved here directly, while convex
 * meshes go through Bullet and need the shape the world has built.
 */
#include "engine/physics/Collider.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace engine {
namespace {

Vector3 Mul(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vector3 Abs(Vector3 v) { return {Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z)}; }
float MaxOf(Vector3 v) { return std::max({v.x, v.y, v.z}); }

/// Local box (already scaled) of a shape around its scaled centre.
Bounds LocalBox(const ColliderShape& s, Vector3 scale) {
    // Sizes use the absolute scale so that mirroring never makes them negative; the centre keeps
    // the signed scale, so a mirrored object has its centre on the other side.
    const Vector3 absScale = Abs(scale);
    const Vector3 centre = Mul(s.center, scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return {centre, Mul(Abs(s.size), absScale)};
        case ColliderShape::Kind::Sphere:
            // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5
            // with scale (1, 2, 3) gives a box 3 on each side.
            return {centre, Vector3::one * (2.0f * s.radius * MaxOf(absScale))};
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            const float r = s.radius * MaxOf(absScale);
            Vector3 size = Vector3::one * (2.0f * r);
            // Length follows its own axis and radius the largest one, so the length may need
            // raising to fit the caps. Height 2, radius 0.5, axis Y and scale (3, 1, 1) give r =
            // 1.5 and a length of 3, not 2.
            size[axis] = std::max(s.height * absScale[axis], 2.0f * r);
            return {centre, size};
        }
        case ColliderShape::Kind::ConvexMesh:
        case ColliderShape::Kind::TriangleMesh:
            if (s.mesh) {
                // Mesh shapes take their centre from the mesh bounds and ignore s.center.
                return {Mul(s.mesh->bounds().center(), scale), Mul(s.mesh->bounds().size(), absScale)};
            }
            return {};
        case ColliderShape::Kind::None:
            break;
    }
    return {centre, Vector3::zero};
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    const Vector3 ab = b - a;
    const float length2 = Vector3::Dot(ab, ab);
    // A segment of zero length, as in a capsule that is all caps, would divide by zero; t = 0 then
    // picks a.
    const float t = length2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / length2) : 0.0f;
    return a + ab * t;
}

// p is relative to the object's origin with rotation undone but scale still applied, and the
// result is in the same frame. Distances are therefore in world units, and uneven scale can't
// distort which point is nearest.
Vector3 ClosestLocal(const ColliderShape& s, Vector3 scale, Vector3 p) {
    const Vector3 centre = Mul(s.center, scale);
    const Vector3 absScale = Abs(scale);
    if (s.kind == ColliderShape::Kind::Box) {
        const Vector3 half = Mul(Abs(s.size), absScale) * 0.5f;
        const Vector3 d = p - centre;
        // Clamping leaves an inside point as it is. With half size 1, an offset of (3, 0.5, 0)
        // becomes (1, 0.5, 0).
        return centre + Vector3(Mathf::Clamp(d.x, -half.x, half.x), Mathf::Clamp(d.y, -half.y, half.y),
                                Mathf::Clamp(d.z, -half.z, half.z));
    }
    // Sphere and capsule are both a core swollen by r: a point for the sphere, a segment for the
    // capsule. Height 2 and radius 0.5 put the segment ends 0.5 either side of the centre.
    float r = s.radius * MaxOf(absScale);
    Vector3 core = centre;
    if (s.kind == ColliderShape::Kind::Capsule) {
        const int axis = std::clamp(s.direction, 0, 2);
        Vector3 offset;
        offset[axis] = std::max(0.0f, s.height * absScale[axis] * 0.5f - r);
        core = ClosestOnSegment(centre - offset, centre + offset, p);
    }
    const Vector3 d = p - core;
    // Inside points return here, so Normalize sees only an offset longer than r.
    return d.magnitude() <= r ? p : core + Vector3::Normalize(d) * r;
}

}  // namespace

Collider::Collider() : order_(GetInstanceID()) {}
// The copy takes its own order_ and starts with no state_, so it is not registered until it is
// enabled itself.
Collider::Collider(const Collider& original)
    : Component(original),
      isTrigger_(original.isTrigger_),
      material_(original.material_),
      excludeLayers_(original.excludeLayers_),
      order_(GetInstanceID()) {}

// Deregisters from whatever may still point here: the world, the ignored pairs stored under
// order_, and the private scene.
Collider::~Collider() {
    if (state_) {
        state_->world->RemoveCollider(*this);
    }
    if (hasIgnoredPairs_) {
        detail::PhysicsSettings::Get().ForgetPairsOf(order_);
    }
    if (privateScene_) {
        privateScene_->Forget(*this);
    }
}

void Collider::OnEnable() {
    PhysicsWorld& world = privateScene_ ? privateScene_->world_ : PhysicsWorld::Default();
    world.AddCollider(*this);
}

void Collider::OnDisable() {
    if (state_) {
        // Goes through state_->world, the world it was actually added to, with no need to choose
        // between private and default again.
        state_->world->RemoveCollider(*this);
    }
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger != isTrigger_) {
        isTrigger_ = trigger;
        ShapeChanged();
    }
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) { material_ = std::move(material); }

void Collider::SetExcludeLayers(LayerMask layers) {
    excludeLayers_ = layers;
    if (state_) {
        // Layers affect the owners and not the geometry, so the shape is not marked for
        // rebuilding.
        state_->world->MarkOwnersDirty();
    }
}

// Two flags work together: shapeDirty names this collider, structureDirty tells the world that
// something needs rebuilding. An unregistered collider has nothing to mark.
void Collider::ShapeChanged() {
    if (state_) {
        state_->shapeDirty = true;
        state_->world->structureDirty = true;
    }
}

// A registered collider answers from its owner, where no owner means static. Otherwise the parents
// are searched, passing over disabled bodies, and the callback returns false to stop at the first
// match.
Rigidbody* Collider::attachedRigidbody() const {
    if (state_) {
        return state_->owner ? state_->owner->body : nullptr;
    }
    if (privateScene_) {
        return nullptr;  // static in its scene, enabled or not
    }
    Rigidbody* found = nullptr;
    gameObject().ForEachInParents(true, [&found](GameObject& object) {
        Rigidbody* body = object.GetComponent<Rigidbody>();
        if (body && body->isActiveAndEnabled()) {
            found = body;
        }
        return found == nullptr;
    });
    return found;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const Bounds local = LocalBox(shape(), t.lossyScale());
    const Quaternion rotation = t.rotation();
    const Vector3 position = t.position();
    // Starts as an empty box at the shape's own centre, so the world origin is not drawn into the
    // result.
    Bounds world(position + rotation * local.center(), Vector3::zero);
    // The three bits of corner pick the signs: 5 is binary 101, giving +x, -y, +z. Boxing the
    // rotated corners can exceed the shape: a cube of side 2 turned 45 degrees about Y measures
    // about 2.83 in X and Z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 e = local.extents();
        const Vector3 offset((corner & 1) ? e.x : -e.x, (corner & 2) ? e.y : -e.y, (corner & 4) ? e.z : -e.z);
        world.Encapsulate(position + rotation * (local.center() + offset));
    }
    return world;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    Vector3 closest;
    ClosestPoints({&position, 1}, {&closest, 1});
    return closest;
}

void Collider::ClosestPoints(std::span<const Vector3> positions, std::span<Vector3> closest) const {
    // Entries of closest past the shorter span are left untouched.
    const std::size_t count = std::min(positions.size(), closest.size());
    if (count == 0) {
        return;
    }
    const ColliderShape s = shape();
    const Transform& t = transform();
    const Quaternion rotation = t.rotation();
    // Read once: under a car the position is a walk up the parent chain.
    const Vector3 origin = t.position();
    switch (s.kind) {
        case ColliderShape::Kind::Box:
        case ColliderShape::Kind::Sphere:
        case ColliderShape::Kind::Capsule: {
            const Quaternion inverse = Quaternion::Inverse(rotation);
            const Vector3 scale = t.lossyScale();
            for (std::size_t i = 0; i < count; ++i) {
                closest[i] = origin + rotation * ClosestLocal(s, scale, inverse * (positions[i] - origin));
            }
            return;
        }
        case ColliderShape::Kind::ConvexMesh:
            break;
        // Triangle meshes and shapeless colliders end here, with one error logged per point.
        default:
            for (std::size_t i = 0; i < count; ++i) {
                Log::Error("ClosestPoint needs a convex collider");
                closest[i] = positions[i];
            }
            return;
    }
    // An unregistered convex mesh has no Bullet shape to query, so each position is returned
    // unchanged.
    if (!state_ || !state_->shape) {
        std::copy_n(positions.begin(), count, closest.begin());
        return;
    }
    const btTransform pose(detail::ToBt(rotation), detail::ToBt(origin));
    const auto* convex = static_cast<const btConvexShape*>(state_->shape.get());
    for (std::size_t i = 0; i < count; ++i) {
        btGjkEpaSolver2::sResults results;
        const Vector3 position = positions[i];
        // A negative signed distance means the point is inside and is its own answer; otherwise
        // witnesses[0] is the world-space point on the convex shape.
        closest[i] = btGjkEpaSolver2::SignedDistance(detail::ToBt(position), 0.0f, convex, pose, results) < 0.0f
                         ? position
                         : detail::FromBt(results.witnesses[0]);
    }
}

void BoxCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}
// A negative size is stored as given; LocalBox and ClosestLocal take its absolute value.
void BoxCollider::SetSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
}
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

void SphereCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}
void SphereCollider::SetRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    ShapeChanged();
}
ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

void CapsuleCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    height_ = std::max(height, 0.0f);
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int direction) {
    direction_ = std::clamp(direction, 0, 2);
    ShapeChanged();
}
ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    // The minimum is applied on reading, so radius and height can be set in either order: height 1
    // with radius 2 is described as 4.
    s.height = std::max(height_, 2.0f * radius_);
    s.direction = direction_;
    return s;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}
void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}
// Only kind and mesh are filled in. The mesh may be null, which LocalBox checks for.
ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    s.mesh = mesh_;
    return s;
}

}  // namespace engine
