/*
 * Integer vector arithmetic for grid cells, nearly all of it constexpr. The compound operators do
 * the work per component, and the binary friends call them on a by-value copy, so neither operand
 * changes. Lengths are summed in int and turn into float just before the square root. Floor, ceil
 * and round bring a float vector onto the grid, and the hash at the end lets cells serve as keys
 * in unordered containers.
 */
#pragma once

#include "engine/math/MathText.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

/// Three integers: a grid cell in space.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}

    static const Vector3Int zero, one, up, down, left, right, forward, back;

    // An index other than 0 or 1 yields z, so 2, 7 and -1 all read the same component; there is no
    // range check.
    constexpr int operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr int& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    // Explicit because a float holds whole numbers exactly only up to 2^24: 16777217 becomes
    // 16777216.
    constexpr explicit operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    // The sum has to fit in an int: (30000, 30000, 0) gives 1,800,000,000, which is close to the
    // 32-bit limit.
    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(static_cast<float>(sqrMagnitude())); }
    std::string ToString() const { return detail::TupleText({x, y, z}); }

    constexpr Vector3Int operator-() const { return {-x, -y, -z}; }
    constexpr Vector3Int& operator+=(Vector3Int o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3Int& operator-=(Vector3Int o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3Int& operator*=(int s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return a += b; }
    friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return a -= b; }
    friend constexpr Vector3Int operator*(Vector3Int a, int s) { return a *= s; }
    friend constexpr Vector3Int operator*(int s, Vector3Int a) { return a *= s; }
    friend constexpr bool operator==(Vector3Int a, Vector3Int b) = default;

    static float Distance(Vector3Int a, Vector3Int b) { return (a - b).magnitude(); }
    static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Floor goes toward minus infinity where a cast goes toward zero, so -0.5 lands in cell -1 and
    // cells keep equal width across the origin.
    static Vector3Int FloorToInt(Vector3 v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(Vector3 v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
    /// Each component rounded to the nearest integer, halves to even.
    static Vector3Int RoundToInt(Vector3 v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
};

// The constants are defined after the struct because a type is still incomplete within its own
// body; inline allows the header in several translation units.
inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

}  // namespace engine

template <>
struct std::hash<engine::Vector3Int> {
    // Reads the same three fields as operator==, so equal cells hash equal. Multiplying before
    // each xor makes the order count: (1, 2, 3) and (3, 2, 1) mix differently. The arithmetic is
    // unsigned, so overflow simply wraps.
    std::size_t operator()(engine::Vector3Int v) const noexcept {
        std::size_t h = std::hash<int>{}(v.x);
        h = h * 1000003u ^ std::hash<int>{}(v.y);
        return h * 1000003u ^ std::hash<int>{}(v.z);
    }
};
