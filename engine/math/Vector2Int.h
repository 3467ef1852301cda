/*
 * Provides an integer pair with exact arithmetic and comparison, conversions to and from Vector2,
 * and a hash so it can key unordered containers. Conversion to float is explicit, while the way
 * back goes through a named rounding function, so the caller has to choose how fractions are
 * treated. Lengths are summed in int and turn into float only for the square root.
 */
#pragma once

#include "engine/math/MathText.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector2.h"

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

/// A pair of integers: a grid cell, a size in pixels, or a (silver, gold) pair.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    static const Vector2Int zero, one, up, down, left, right;

    // No range check: an index other than 0 selects y.
    constexpr int operator[](int i) const { return i == 0 ? x : y; }
    constexpr int& operator[](int i) { return i == 0 ? x : y; }
    // A float holds integers exactly only up to 2^24 (16777216); larger components may be rounded.
    constexpr explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    // The sum must fit in an int: (30000, 30000) gives 1.8 billion and fits, while (40000, 40000)
    // would need 3.2 billion. magnitude and Distance share this limit.
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(static_cast<float>(sqrMagnitude())); }
    std::string ToString() const { return detail::TupleText({x, y}); }

    constexpr Vector2Int operator-() const { return {-x, -y}; }
    constexpr Vector2Int& operator+=(Vector2Int o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2Int& operator-=(Vector2Int o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2Int& operator*=(int s) {
        x *= s;
        y *= s;
        return *this;
    }
    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return a += b; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return a -= b; }
    friend constexpr Vector2Int operator*(Vector2Int a, int s) { return a *= s; }
    friend constexpr Vector2Int operator*(int s, Vector2Int a) { return a *= s; }
    friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;

    static float Distance(Vector2Int a, Vector2Int b) { return (a - b).magnitude(); }
    static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Floors towards negative infinity, unlike a cast: -0.5 becomes -1, so cells keep the same
    // size on both sides of zero.
    static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    /// Each component rounded to the nearest integer, halves to even.
    static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

}  // namespace engine

// Works together with the defaulted operator==, as unordered containers need: equal pairs hash
// equally.
template <>
struct std::hash<engine::Vector2Int> {
    std::size_t operator()(engine::Vector2Int v) const noexcept {
        // x fills the upper 32 bits and y the lower. The unsigned cast stops a negative y from
        // sign-extending over x, so (1, -1) packs to 0x1FFFFFFFF and different pairs get different
        // keys before hashing.
        return std::hash<long long>{}((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned int>(v.y));
    }
};
