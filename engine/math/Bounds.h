#pragma once

#include "engine/math/MathText.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

#include <string>
#include <utility>

namespace engine {

/// An axis-aligned box given by its centre and half-size (extents).
class Bounds {
public:
    constexpr Bounds() = default;
    /// A box of the full size around center; negative sizes are taken as positive.
    constexpr Bounds(Vector3 center, Vector3 size) : center_(center), extents_(AbsHalf(size)) {}

    constexpr Vector3 center() const { return center_; }
    constexpr Vector3 extents() const { return extents_; }
    constexpr Vector3 size() const { return extents_ * 2.0f; }
    constexpr Vector3 min() const { return center_ - extents_; }
    constexpr Vector3 max() const { return center_ + extents_; }
    constexpr void SetCenter(Vector3 center) { center_ = center; }
    constexpr void SetSize(Vector3 size) { extents_ = AbsHalf(size); }
    constexpr void SetExtents(Vector3 extents) { extents_ = AbsHalf(extents * 2.0f); }
    constexpr void SetMinMax(Vector3 min, Vector3 max) {
        extents_ = AbsHalf(max - min);
        center_ = min + (max - min) * 0.5f;
    }
    std::string ToString() const {
        return "Center: " + center_.ToString() + ", Extents: " + extents_.ToString();
    }
    friend constexpr bool operator==(const Bounds& a, const Bounds& b) = default;

    /// Grows the box to hold the point.
    constexpr void Encapsulate(Vector3 point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    constexpr void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
    }
    /// Grows the full size by amount on every axis.
    constexpr void Expand(float amount) { extents_ = AbsHalf(size() + Vector3::one * amount); }
    constexpr void Expand(Vector3 amount) { extents_ = AbsHalf(size() + amount); }

    /// True when the point lies inside or on the surface.
    constexpr bool Contains(Vector3 p) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    /// True when the boxes overlap or touch.
    constexpr bool Intersects(const Bounds& o) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        const Vector3 olo = o.min();
        const Vector3 ohi = o.max();
        return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
               hi.z >= olo.z;
    }
    /// The point of the box nearest to p (p itself when inside).
    constexpr Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    constexpr float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
    /// Distance along the ray to where it enters the box (0 when it starts inside); false when it misses.
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float distance = 0.0f;
        return IntersectRay(ray, distance);
    }

private:
    static constexpr Vector3 AbsHalf(Vector3 size) {
        return {Mathf::Abs(size.x) * 0.5f, Mathf::Abs(size.y) * 0.5f, Mathf::Abs(size.z) * 0.5f};
    }

    Vector3 center_;
    Vector3 extents_;
};

inline bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    float enter = 0.0f;
    float exit = Mathf::Infinity;
    const Vector3 lo = min();
    const Vector3 hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float direction = ray.direction[axis];
        if (direction == 0.0f) {
            if (origin < lo[axis] || origin > hi[axis])
                return false;
            continue;
        }
        float t0 = (lo[axis] - origin) / direction;
        float t1 = (hi[axis] - origin) / direction;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = Mathf::Max(enter, t0);
        exit = Mathf::Min(exit, t1);
        if (enter > exit)
            return false;
    }
    distance = enter;
    return true;
}

}  // namespace engine
