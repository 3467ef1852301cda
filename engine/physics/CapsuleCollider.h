#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A cylinder with half-sphere caps along one local axis.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider&) = default;

    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// End to end including both caps, m (never less than twice the radius).
    float height() const { return height_; }
    void SetHeight(float height);
    /// 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void SetDirection(int direction);
    ColliderShape shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
