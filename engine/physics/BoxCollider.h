#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// An axis-aligned box in its object's space.
class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);
    /// Full size, m.
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);
    ColliderShape shape() const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

}  // namespace engine
