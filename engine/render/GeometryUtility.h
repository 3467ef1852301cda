#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

#include <array>

namespace engine {

class Camera;

/// A plane as a normal and distance: points p with Dot(normal, p) + distance >= 0 are on its front.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;
    float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
};

/// Frustum tests in the camera's world space.
class GeometryUtility {
public:
    /// Left, right, bottom, top, near, far; normals face into the frustum.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    /// True unless the box lies wholly behind one of the planes (conservative, as culling is).
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

}  // namespace engine
