/*
 * Four-component float arithmetic in which w is treated like the other three: it counts in
 * lengths, dot products, equality and interpolation. Nothing here divides by w, so a homogeneous
 * point must be divided by the caller. Compound operators do the work, the binary friends reuse
 * them on copies, and normalizing relies on both the length and the division.
 */
#pragma once

#include "engine/math/MathText.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {

/// Four floats: a shader property, a homogeneous point or a packed parameter.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    // With three arguments w becomes 0, which in homogeneous use means a direction; pass 1 for a
    // point.
    constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    /// (v, w).
    constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    /// Drops w.
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    static const Vector4 zero, one;

    // An index other than 0, 1 or 2 yields w, with no range check.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    // w is part of the sum: (1, 2, 2, 4) gives 1 + 4 + 4 + 16 = 25, so its magnitude is 5, while
    // its xyz part alone has length 3.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector4 normalized() const { return Normalize(*this); }
    std::string ToString() const { return detail::TupleText({x, y, z, w}); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4& operator+=(Vector4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(Vector4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // s is not tested; zero produces infinities or NaN.
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return a += b; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return a -= b; }
    friend constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
    friend constexpr Vector4 operator*(float s, Vector4 a) { return a *= s; }
    friend constexpr Vector4 operator/(Vector4 a, float s) { return a /= s; }
    friend constexpr bool operator==(Vector4 a, Vector4 b) = default;

    /// Unit vector of v, or zero when v is shorter than 1e-5.
    static Vector4 Normalize(Vector4 v) {
        const float m = v.magnitude();
        // Testing the length before dividing keeps a zero vector from turning into NaN, and a NaN
        // length also falls through to zero.
        return m > 1e-5f ? v / m : Vector4{};
    }
    // With a plane stored as (normal, d) and a point as (p, 1), this gives normal · p + d in one
    // call.
    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
    // t is held to 0..1 first, so t = 3 ends at b and does not run past it.
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace engine
