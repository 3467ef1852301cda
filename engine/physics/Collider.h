#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <span>

namespace engine {

class Mesh;
class PhysicsScene;
class Rigidbody;

namespace detail {
struct ColliderState;
}

/// What a collider is, in its object's local space (before the object's scale).
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Kind kind = Kind::None;
    Vector3 center;
    /// Box: full size, m.
    Vector3 size = Vector3::one;
    /// Sphere and capsule, m.
    float radius = 0.5f;
    /// Capsule: end to end including the caps, m.
    float height = 2.0f;
    /// Capsule axis: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;
    std::shared_ptr<const Mesh> mesh;
};

/// Base of the shapes that take part in contacts and queries. A collider belongs to the nearest
/// enabled Rigidbody on its object or above it (the body's compound shape), or else is static and
/// follows its transform. Layers: the object's layer against the collision matrix, then this
/// collider's `excludeLayers` (and the other side's) on top.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_; }
    /// Shared with every collider given the same material; nullptr is the default material.
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
    /// Layers this collider never touches, on top of the collision matrix.
    LayerMask excludeLayers() const { return excludeLayers_; }
    void SetExcludeLayers(LayerMask layers);

    /// The body this collider is part of, or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider (its object's pose and scale applied).
    Bounds bounds() const;
    /// The point of the collider nearest to `position` (itself when inside); convex shapes only,
    /// a triangle mesh answers `position` (logged).
    Vector3 ClosestPoint(Vector3 position) const;
    /// ClosestPoint of each of `positions` into `closest` (as many as both hold), with the shape and
    /// the pose read once for all of them.
    void ClosestPoints(std::span<const Vector3> positions, std::span<Vector3> closest) const;
    /// The shape in local space.
    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    detail::ColliderState* state() const { return state_; }
    void SetState(detail::ColliderState* state) { state_ = state; }
    /// The private scene this collider was handed to, or nullptr (the default world's).
    PhysicsScene* privateScene() const { return privateScene_; }
    /// Creation order, for deterministic pair keys.
    int64_t order() const { return order_; }

protected:
    Collider();
    Collider(const Collider& original);
    /// A setting of the shape changed: the physics world rebuilds it before the next step or query.
    void ShapeChanged();

private:
    friend class Physics;
    friend class PhysicsScene;

    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> material_;
    LayerMask excludeLayers_;
    detail::ColliderState* state_ = nullptr;
    // Not copied: a copy made by Instantiate is an ordinary collider of the default world.
    PhysicsScene* privateScene_ = nullptr;
    int64_t order_ = 0;
    /// Set once Physics::IgnoreCollision named it; a copy starts without ignored pairs.
    bool hasIgnoredPairs_ = false;
};

}  // namespace engine
