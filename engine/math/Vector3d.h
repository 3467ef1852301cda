/*
 * Double-precision counterpart of the float vector, with explicit conversions both ways so that a
 * change of precision shows at the call. The compound operators carry the arithmetic and the
 * binary friends apply them to copies. Normalizing, distance and interpolation are built on top of
 * those, and nothing here keeps state beyond the three components.
 */
#pragma once

#include "engine/math/MathText.h"
#include "engine/math/Vector3.h"

#include <cmath>
#include <string>

namespace engine {

/// A position in double precision, for distances that outgrow a float (mileage, far road points).
struct Vector3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3d() = default;
    constexpr Vector3d(double x_, double y_, double z_ = 0.0) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vector3d(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    // Narrowing rounds each component to the nearest float. To keep detail far from the origin,
    // subtract in double first and convert the small difference.
    constexpr explicit operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    static const Vector3d zero, one, up, forward, right;

    // Read-only, and an index other than 0 or 1 yields z.
    constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr double sqrMagnitude() const { return x * x + y * y + z * z; }
    double magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3d normalized() const { return Normalize(*this); }
    std::string ToString() const { return detail::TupleText({x, y, z}); }

    constexpr Vector3d operator-() const { return {-x, -y, -z}; }
    constexpr Vector3d& operator+=(Vector3d o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3d& operator-=(Vector3d o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3d& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Divides without testing s; a zero divisor gives infinities or NaN under IEEE arithmetic,
    // which is why Normalize checks the length first.
    constexpr Vector3d& operator/=(double s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    friend constexpr Vector3d operator+(Vector3d a, Vector3d b) { return a += b; }
    friend constexpr Vector3d operator-(Vector3d a, Vector3d b) { return a -= b; }
    friend constexpr Vector3d operator*(Vector3d a, double s) { return a *= s; }
    friend constexpr Vector3d operator*(double s, Vector3d a) { return a *= s; }
    friend constexpr Vector3d operator/(Vector3d a, double s) { return a /= s; }
    friend constexpr bool operator==(Vector3d a, Vector3d b) = default;

    /// Unit vector of v, or zero when v is shorter than 1e-5.
    static Vector3d Normalize(Vector3d v) {
        const double m = v.magnitude();
        // A NaN length fails the comparison as well, so it also ends in the zero vector.
        return m > 1e-5 ? v / m : Vector3d{};
    }
    static constexpr double Dot(Vector3d a, Vector3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign. Cross(right, up) works out to (0,
    // 0, 1), which is forward.
    static constexpr Vector3d Cross(Vector3d a, Vector3d b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static double Distance(Vector3d a, Vector3d b) { return (a - b).magnitude(); }
    // t is not limited: from 0 to 10, t = 1.5 gives 15 and t = -1 gives -10. At t = 1 the result
    // may miss b by rounding, since it is computed as a + (b - a).
    static constexpr Vector3d LerpUnclamped(Vector3d a, Vector3d b, double t) { return a + (b - a) * t; }
    static constexpr Vector3d Lerp(Vector3d a, Vector3d b, double t) {
        return LerpUnclamped(a, b, t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t));
    }
};

inline constexpr Vector3d Vector3d::zero{0.0, 0.0, 0.0};
inline constexpr Vector3d Vector3d::one{1.0, 1.0, 1.0};
inline constexpr Vector3d Vector3d::up{0.0, 1.0, 0.0};
inline constexpr Vector3d Vector3d::forward{0.0, 0.0, 1.0};
inline constexpr Vector3d Vector3d::right{1.0, 0.0, 0.0};

}  // namespace engine
