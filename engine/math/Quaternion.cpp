/*
 * Builds, blends and takes apart rotations held as quaternions. Angles arrive and leave in degrees
 * and are halved in radians for the trigonometry. Builders that could drift from unit length or
 * meet a degenerate input end in Normalize or return identity. Since q and -q are the same
 * rotation, the blends and Angle first settle the sign through the dot product. RotateTowards
 * relies on Angle for its fraction and on SlerpUnclamped for the turn, which itself hands nearly
 * equal rotations to LerpUnclamped.
 */
#include "engine/math/Quaternion.h"

namespace engine {
namespace {

/// Rotation of the orthonormal basis whose columns are right, up and forward.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // For a rotation matrix the trace is 4w² - 1, so a positive trace means |w| > 0.5 and the
    // divisor s = 4w stays above 2.
    const float trace = r.x + u.y + f.z;
    if (trace > 0.0f) {
        const float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
        return {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    }
    // With w small, the largest diagonal entry marks the largest of x, y and z, and dividing by
    // that one avoids a near-zero s. A half turn about Y has diagonal (-1, 1, -1), reaches the u.y
    // case with s = 4 and gives (0, 1, 0, 0).
    if (r.x > u.y && r.x > f.z) {
        const float s = Mathf::Sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        return {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    }
    if (u.y > f.z) {
        const float s = Mathf::Sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        return {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    }
    const float s = Mathf::Sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    return {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
}

/// A unit vector orthogonal to the unit vector n.
Vector3 AnyOrthogonal(Vector3 n) {
    // The helper must not be nearly parallel to n, or the cross product would shrink towards zero
    // and lose its direction.
    const Vector3 helper = Mathf::Abs(n.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Normalize(Vector3::Cross(n, helper));
}

/// Angle in degrees wrapped into [0, 360).
float Wrap360(float degrees) {
    const float wrapped = Mathf::Repeat(degrees, 360.0f);
    // A result that rounds up to 360 becomes 0, which keeps the upper bound exclusive.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion Quaternion::Normalize(Quaternion q) {
    const float length = Mathf::Sqrt(Dot(q, q));
    // The finite check also catches NaN, which the less-than test lets through.
    if (length < Mathf::Epsilon * 8.0f || !Mathf::IsFinite(length))
        return identity;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    const float hx = x * Mathf::Deg2Rad * 0.5f;
    const float hy = y * Mathf::Deg2Rad * 0.5f;
    const float hz = z * Mathf::Deg2Rad * 0.5f;
    const Quaternion pitch{Mathf::Sin(hx), 0.0f, 0.0f, Mathf::Cos(hx)};
    const Quaternion yaw{0.0f, Mathf::Sin(hy), 0.0f, Mathf::Cos(hy)};
    const Quaternion roll{0.0f, 0.0f, Mathf::Sin(hz), Mathf::Cos(hz)};
    // eulerAngles takes apart this exact product, so the order here and the matrix entries there
    // must change together.
    return yaw * pitch * roll;
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    // Entries of the rotation matrix of yaw * pitch * roll, whose row 1, column 2 is -sin(pitch).
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the sine slightly past 1, where Asin has no result.
    const float sinPitch = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float pitch = Mathf::Asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // All four entries below carry the factor cos(pitch). It cancels inside Atan2, but near the
    // poles it vanishes and would leave only rounding noise.
    if (Mathf::Abs(sinPitch) < 0.9999995f) {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        yaw = Mathf::Atan2(m02, m22);
        roll = Mathf::Atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        // Euler(90, 50, 20) comes back as (90, 30, 0), the same rotation with the roll folded into
        // the yaw.
        yaw = Mathf::Atan2(-m20, m00);
        pitch = sinPitch > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
    }
    return {Wrap360(pitch * Mathf::Rad2Deg), Wrap360(yaw * Mathf::Rad2Deg), Wrap360(roll * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = normalized();
    // Flipping to w >= 0 picks the turn of at most 180 degrees: 270 about up is reported as 90
    // about down.
    if (q.w < 0.0f)
        q = {-q.x, -q.y, -q.z, -q.w};
    // For a unit quaternion this is the sine of the half angle, which is also the length of (x, y,
    // z).
    const float s = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    angle = 2.0f * Mathf::Acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    axis = s > 1e-6f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right;
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    // Tiny differences snap to exactly 0, which RotateTowards tests for before it divides.
    return dot > 0.999999f ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const Vector3 unit = axis.normalized();
    if (unit == Vector3::zero)
        return identity;
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = Mathf::Sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, Mathf::Cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero)
        return identity;
    Vector3 r = Vector3::Cross(upwards, f).normalized();
    // The cross product vanishes when upwards is zero or parallel to f; any right vector
    // orthogonal to f then serves.
    if (r == Vector3::zero)
        r = AnyOrthogonal(f);
    const Vector3 u = Vector3::Cross(f, r);
    return Normalize(FromBasis(r, u, f));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero)
        return identity;
    const float dot = Vector3::Dot(a, b);
    // For opposite directions both the cross product and 1 + dot vanish, so a half turn about any
    // orthogonal axis is returned instead.
    if (dot < -0.999999f) {
        const Vector3 axis = AnyOrthogonal(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // With angle θ, |c| = 2 sin(θ/2) cos(θ/2) and 1 + dot = 2 cos²(θ/2), so normalising leaves the
    // half-angle form without trigonometry. Right to up gives (0, 0, 1, 1), a quarter turn about
    // Z.
    return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Dot(a, b);
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // Close to dot = 1 the sine below nears zero and the weights would lose precision; the linear
    // blend is almost identical there.
    if (dot > 0.9995f)
        return LerpUnclamped(a, b, t);
    const float theta = Mathf::Acos(Mathf::Min(dot, 1.0f));
    const float sinTheta = Mathf::Sin(theta);
    const float wa = Mathf::Sin((1.0f - t) * theta) / sinTheta;
    const float wb = Mathf::Sin(t * theta) / sinTheta;
    return Normalize({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f)
        b = {-b.x, -b.y, -b.z, -b.w};
    const float s = 1.0f - t;
    return Normalize({s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. Only the upper end is capped, so a
    // negative limit turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
