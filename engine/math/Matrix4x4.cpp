/*
 * Implements the matrix operations that need more than a line: determinant and inverse, both built
 * on Cofactor, the extraction of scale and rotation, and the transform and projection builders.
 * TRS starts from Rotate, and the builders fill in entries by (row, column), leaving the storage
 * order to the class.
 */
#include "engine/math/Matrix4x4.h"

namespace engine {
namespace {

/// Cofactor of entry (row, column): the signed determinant of the 3x3 minor.
float Cofactor(const Matrix4x4& m, int row, int column) {
    float minor[9];
    int n = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == row)
            continue;
        for (int c = 0; c < 4; ++c) {
            if (c != column)
                minor[n++] = m(r, c);
        }
    }
    const float det = minor[0] * (minor[4] * minor[8] - minor[5] * minor[7]) -
                      minor[1] * (minor[3] * minor[8] - minor[5] * minor[6]) +
                      minor[2] * (minor[3] * minor[7] - minor[4] * minor[6]);
    // Signs alternate like a chessboard: entry (0, 1) is negated, (1, 1) is not.
    return ((row + column) % 2 == 0) ? det : -det;
}

}  // namespace

float Matrix4x4::determinant() const {
    float det = 0.0f;
    for (int c = 0; c < 4; ++c) det += (*this)(0, c) * Cofactor(*this, 0, c);
    return det;
}

Matrix4x4 Matrix4x4::inverse() const {
    const float det = determinant();
    // Also catches an overflowed or NaN determinant. The comparison with zero is exact, so a tiny
    // determinant is still divided by.
    if (det == 0.0f || !Mathf::IsFinite(det))
        return zero;
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r) {
        // The indices are swapped on purpose: the inverse is the transposed cofactor matrix over
        // the determinant.
        for (int c = 0; c < 4; ++c) out(c, r) = Cofactor(*this, r, c) / det;
    }
    return out;
}

Vector3 Matrix4x4::lossyScale() const {
    // Lengths carry no sign, so a scale of -2 is reported as 2.
    return {static_cast<Vector3>(GetColumn(0)).magnitude(), static_cast<Vector3>(GetColumn(1)).magnitude(),
            static_cast<Vector3>(GetColumn(2)).magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    const Vector3 forward = static_cast<Vector3>(GetColumn(2));
    const Vector3 up = static_cast<Vector3>(GetColumn(1));
    return Quaternion::LookRotation(forward, up);
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 m = identity;
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    Matrix4x4 m = identity;
    // Each column is the image of one basis axis under the rotation.
    m.SetColumn(0, Vector4(q * Vector3::right));
    m.SetColumn(1, Vector4(q * Vector3::up));
    m.SetColumn(2, Vector4(q * Vector3::forward));
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 m = identity;
    m(0, 0) = s.x;
    m(1, 1) = s.y;
    m(2, 2) = s.z;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 m = Rotate(rotation);
    for (int c = 0; c < 3; ++c) {
        // Scaling whole columns equals Rotate * Scale without a full product; scaling rows would
        // apply the scale after the rotation.
        for (int r = 0; r < 3; ++r) m(r, c) *= scale[c];
    }
    m(0, 3) = position.x;
    m(1, 3) = position.y;
    m(2, 3) = position.z;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    // Cotangent of half the vertical angle: 90 degrees gives 1, and a narrower angle gives a
    // larger magnification.
    const float f = 1.0f / Mathf::Tan(fov * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 m;
    m(0, 0) = f / aspect;
    m(1, 1) = f;
    // With the next two entries, view z = -zNear ends at -1 and z = -zFar at 1 after the division
    // by w.
    m(2, 2) = (zFar + zNear) / (zNear - zFar);
    m(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, the distance in front of the camera; m(3, 3) must stay 0, hence no
    // identity start.
    m(3, 2) = -1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = identity;
    // Maps each range onto -1..1: left = 0 and right = 10 give scale 0.2 and offset -1, so x = 10
    // lands on 1.
    m(0, 0) = 2.0f / (right - left);
    m(1, 1) = 2.0f / (top - bottom);
    // Negative because the view looks along -Z, so depth still grows from near to far.
    m(2, 2) = -2.0f / (zFar - zNear);
    m(0, 3) = -(right + left) / (right - left);
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return m;
}

}  // namespace engine
