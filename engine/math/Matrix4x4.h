#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <array>

namespace engine {

/// A 4x4 transform acting on column vectors: the translation is column 3, and A * B applies B
/// first. Stored column by column.
struct Matrix4x4 {
    std::array<float, 16> values{};

    static const Matrix4x4 zero, identity;

    constexpr float operator()(int row, int column) const { return values[column * 4 + row]; }
    constexpr float& operator()(int row, int column) { return values[column * 4 + row]; }
    constexpr Vector4 GetColumn(int c) const {
        return {values[c * 4], values[c * 4 + 1], values[c * 4 + 2], values[c * 4 + 3]};
    }
    constexpr Vector4 GetRow(int r) const {
        return {values[r], values[4 + r], values[8 + r], values[12 + r]};
    }
    constexpr void SetColumn(int c, Vector4 v) {
        for (int r = 0; r < 4; ++r) (*this)(r, c) = v[r];
    }
    constexpr void SetRow(int r, Vector4 v) {
        for (int c = 0; c < 4; ++c) (*this)(r, c) = v[c];
    }
    /// The translation part.
    constexpr Vector3 GetPosition() const { return {values[12], values[13], values[14]}; }
    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) = default;

    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 out;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                out(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c) + a(r, 3) * b(3, c);
            }
        }
        return out;
    }
    friend constexpr Vector4 operator*(const Matrix4x4& m, Vector4 v) {
        return {Vector4::Dot(m.GetRow(0), v), Vector4::Dot(m.GetRow(1), v), Vector4::Dot(m.GetRow(2), v),
                Vector4::Dot(m.GetRow(3), v)};
    }

    /// A point through the full matrix, divided by the resulting w (projections).
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        const Vector4 h = *this * Vector4(p, 1.0f);
        return h.w != 0.0f ? Vector3{h.x / h.w, h.y / h.w, h.z / h.w} : Vector3{h.x, h.y, h.z};
    }
    /// A point through the affine part only (rotation, scale, translation).
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return static_cast<Vector3>(*this * Vector4(p, 1.0f));
    }
    /// A direction: rotation and scale, no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return static_cast<Vector3>(*this * Vector4(v, 0.0f));
    }

    constexpr Matrix4x4 transpose() const {
        Matrix4x4 out;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) out(r, c) = (*this)(c, r);
        }
        return out;
    }
    float determinant() const;
    /// The inverse; zero when the matrix is singular.
    Matrix4x4 inverse() const;
    /// The rotation of the upper 3x3 part with scale removed.
    Quaternion rotation() const;
    /// Lengths of the first three columns.
    Vector3 lossyScale() const;

    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    /// Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Perspective projection to clip space -1..1 of a view space that looks along -Z (as a camera
    /// matrix flips Z); fov is vertical, in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

}  // namespace engine
