/*
 * Provides the two-component float vector with its arithmetic, geometry helpers and a spring-like
 * smoothing step. Most functions take and return vectors by value; the compound operators, Set,
 * the member Normalize and the mutable index change the object itself. Lengths are compared in
 * squared form where possible, so a square root is taken only when the real length is needed.
 * SmoothDamp builds on ClampMagnitude and Dot, and carries its motion from call to call in the
 * caller's velocity.
 */
#pragma once

#include "engine/math/MathText.h"
#include "engine/math/MathUtil.h"

#include <string>

namespace engine {

// Components default to zero, so Vector2{} equals zero; Normalize returns it for vectors too short
// to have a direction.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here, because a constexpr member of type Vector2 needs the complete type; the
    // definitions follow the struct.
    static const Vector2 zero, one, up, down, left, right;

    // No range check: an index other than 0 selects y.
    constexpr float operator[](int i) const { return i == 0 ? x : y; }
    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr void Set(float x_, float y_) {
        x = x_;
        y = y_;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector2 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    std::string ToString() const { return detail::TupleText({x, y}); }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Dividing by zero is not caught, so callers such as Normalize and MoveTowards test the length
    // first.
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // a is passed by value, so the compound operator changes a copy and the caller's vector stays
    // as it was.
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return a += b; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return a -= b; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
    /// Exact comparison; use Approximately for a tolerance.
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;

    /// Unit vector of v, or zero when v is shorter than 1e-5.
    static Vector2 Normalize(Vector2 v) {
        const float m = v.magnitude();
        return m > 1e-5f ? v / m : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // t outside 0..1 extrapolates past a or b; Lerp is the clamped form.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    /// v turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // normal must be of unit length, or the reflected part is scaled wrongly. (1, -1) against the
    // normal (0, 1) has dot -1 and becomes (1, 1).
    static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal) {
        return direction - 2.0f * Dot(direction, normal) * normal;
    }
    // The limit is 1e-5 squared, which saves the square root.
    static bool Approximately(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        const Vector2 d = target - current;
        const float sqr = d.sqrMagnitude();
        // The zero test prevents a division by zero below, and the distance test stops the step
        // from overshooting. From (0, 0) to (3, 4) with a step of 2, the result is (1.2, 1.6). A
        // negative step fails the second test and moves away from the target.
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + d / Mathf::Sqrt(sqr) * maxDistanceDelta;
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        const float sqr = v.sqrMagnitude();
        // A zero vector always returns here, so the division below never sees a zero length.
        if (sqr <= maxLength * maxLength)
            return v;
        return v / Mathf::Sqrt(sqr) * maxLength;
    }
    /// Unsigned angle between the two directions, 0..180 degrees; 0 when either is near zero.
    static float Angle(Vector2 from, Vector2 to) {
        const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < 1e-15f)
            return 0.0f;
        // Rounding can take the quotient just outside -1..1, where Acos would give NaN.
        return Mathf::Acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    /// Angle from one direction to the other, positive counter-clockwise, -180..180 degrees.
    static float SignedAngle(Vector2 from, Vector2 to) {
        // The sign comes from the 2D cross product: from right to up it is 1 * 1 - 0 * 0 = 1,
        // giving +90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    /// Vector form of Mathf::SmoothDamp, limited as one vector (not per component).
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Mathf::Infinity);
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

// Advances a critically damped spring by one step. velocity is both input and output, so the
// caller must keep it between calls and use a separate one for each smoothed value.
inline Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                                   float deltaTime, float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it; at x = 1 it gives 1 / 2.715, about 0.368.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector2 originalTarget = target;
    // Capping the offset from the target caps the speed; the default infinite maxSpeed leaves it
    // untouched.
    const Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // The spring pulls towards this nearer point while the cap applies, hence the copy of the real
    // target for the overshoot test.
    target = current - change;
    const Vector2 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    Vector2 output = target + (change + temp) * k;
    // A positive dot product means the output lies beyond the real target as seen from current, so
    // it is snapped there and stopped to prevent oscillation.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = zero;
    }
    return output;
}

}  // namespace engine
