/*
 * Implements the vector operations that turn directions, smooth motion and build orthogonal pairs.
 * Turning splits each vector into length and unit direction, then rotates in the plane spanned by
 * the current direction and a perpendicular from PerpendicularTowards. Inputs too short to have a
 * direction fall back to straight-line movement, and parallel ones get a perpendicular from
 * AnyOrthogonal.
 */
#include "engine/math/Vector3.h"

namespace engine {
namespace {

/// A unit vector orthogonal to the unit vector n.
Vector3 AnyOrthogonal(Vector3 n) {
    // Whichever axis is chosen stays well away from n, so the cross product is long enough to
    // normalise.
    const Vector3 helper = Mathf::Abs(n.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Normalize(Vector3::Cross(n, helper));
}

/// The unit vector in the plane of the unit vector a and b, orthogonal to a, on b's side.
Vector3 PerpendicularTowards(Vector3 a, Vector3 b) {
    // Subtracting the part of b along a leaves the orthogonal rest; it vanishes when the two are
    // parallel or opposite, and then any orthogonal direction will do.
    const Vector3 perpendicular = b - a * Vector3::Dot(a, b);
    const float length = perpendicular.magnitude();
    return length > 1e-6f ? perpendicular / length : AnyOrthogonal(a);
}

}  // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    if (lengthA < 1e-5f || lengthB < 1e-5f)
        return LerpUnclamped(a, b, t);
    const Vector3 dirA = a / lengthA;
    const Vector3 dirB = b / lengthB;
    const float angle = Mathf::Acos(Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f));
    // Length is blended apart from direction: halfway from (2, 0, 0) to (0, 4, 0) has length 3 at
    // 45 degrees, about (2.12, 2.12, 0).
    const float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
    if (angle < 1e-5f)
        return LerpUnclamped(dirA, dirB, t).normalized() * length;
    const Vector3 perpendicular = PerpendicularTowards(dirA, dirB);
    const float turned = angle * t;
    return (dirA * Mathf::Cos(turned) + perpendicular * Mathf::Sin(turned)) * length;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float lengthCurrent = current.magnitude();
    const float lengthTarget = target.magnitude();
    if (lengthCurrent < 1e-5f || lengthTarget < 1e-5f)
        return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 dirCurrent = current / lengthCurrent;
    const Vector3 dirTarget = target / lengthTarget;
    const float angle = Mathf::Acos(Mathf::Clamp(Dot(dirCurrent, dirTarget), -1.0f, 1.0f));
    const float length = Mathf::MoveTowards(lengthCurrent, lengthTarget, maxMagnitudeDelta);
    // Within reach the exact target direction is used, so repeated calls settle on it instead of
    // turning past it.
    if (angle <= maxRadiansDelta)
        return dirTarget * length;
    const Vector3 perpendicular = PerpendicularTowards(dirCurrent, dirTarget);
    return (dirCurrent * Mathf::Cos(maxRadiansDelta) + perpendicular * Mathf::Sin(maxRadiansDelta)) * length;
}

// Same damped spring step as Vector2::SmoothDamp; velocity must be kept by the caller between
// calls.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 originalTarget = target;
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    Vector3 output = target + (change + temp) * k;
    // Past the real target, snap to it and drop the velocity.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = zero;
    }
    return output;
}

// normal is settled first because tangent is projected against it: (0, 2, 0) and (1, 1, 0) become
// (0, 1, 0) and (1, 0, 0). A normal too short to normalise is replaced by forward.
void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = Normalize(normal);
    if (normal == zero)
        normal = forward;
    tangent = Normalize(ProjectOnPlane(tangent, normal));
    // A tangent that was zero or parallel to normal leaves nothing after the projection.
    if (tangent == zero)
        tangent = AnyOrthogonal(normal);
}

}  // namespace engine
