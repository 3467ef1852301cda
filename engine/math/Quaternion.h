#pragma once

#include "engine/math/MathText.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {

/// A rotation. q1 * q2 applies q2 first, then q1. Euler angles are in degrees and apply roll
/// about Z first, then pitch about X, then yaw about Y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr void Set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    /// Unit-length copy; identity when the length is near zero.
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    std::string ToString() const { return detail::TupleText({x, y, z, w}); }
    /// Rotation angle in degrees (0..360) and unit axis; the x axis for no rotation.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    constexpr Quaternion& operator*=(Quaternion o) { return *this = *this * o; }
    /// v rotated by q.
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = 2.0f * Vector3::Cross(u, v);
        return v + q.w * t + Vector3::Cross(u, t);
    }
    /// Exact comparison of the components; q and -q are the same rotation but compare unequal.
    friend constexpr bool operator==(Quaternion a, Quaternion b) = default;

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Quaternion Normalize(Quaternion q);
    /// The opposite rotation.
    static constexpr Quaternion Inverse(Quaternion q) {
        const float sqr = Dot(q, q);
        if (sqr == 0.0f)
            return identity;
        return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
    }
    /// Angle in degrees between the two rotations, 0..180.
    static float Angle(Quaternion a, Quaternion b);
    /// True when the two rotations differ by less than about 0.16 degrees (|dot| > 0.999999).
    static bool Approximately(Quaternion a, Quaternion b) { return Mathf::Abs(Dot(a, b)) > 0.999999f; }

    /// Rotation by the Euler angles (degrees): roll z, then pitch x, then yaw y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 angles) { return Euler(angles.x, angles.y, angles.z); }
    /// Rotation by angle degrees about axis (any length); identity for a zero axis.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    /// Rotation whose forward is forward and whose up is as close to upwards as possible; identity
    /// for a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up);
    /// The shortest rotation turning the direction from to the direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Spherical blend along the shorter arc; t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Normalised linear blend along the shorter arc; t clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Turns from towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace engine
