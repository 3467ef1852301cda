/*
 * Builds a camera's six bounding planes from its pose and lens settings, then tests boxes against
 * them. The planes must face inward, since the box test treats a negative distance as outside.
 */
#include "engine/render/GeometryUtility.h"

#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
Plane Through(Vector3 normal, Vector3 point) {
    // Normalised so that distances come out in world units; the side normals of a perspective
    // camera are not unit length.
    const Vector3 n = normal.normalized();
    return Plane{n, -Vector3::Dot(n, point)};
}
}  // namespace

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    const Transform& placed = camera.transform();
    const Vector3 p = placed.position();
    const Vector3 f = placed.forward();
    const Vector3 r = placed.right();
    const Vector3 u = placed.up();
    // A zero or negative aspect would collapse or flip the side planes.
    const float aspect = camera.aspect > 0.0f ? camera.aspect : 1.0f;
    std::array<Plane, 6> planes;
    if (camera.orthographic) {
        const float halfHeight = camera.orthographicSize;
        const float halfWidth = halfHeight * aspect;
        planes[0] = Through(r, p - r * halfWidth);
        planes[1] = Through(-r, p + r * halfWidth);
        planes[2] = Through(u, p - u * halfHeight);
        planes[3] = Through(-u, p + u * halfHeight);
    } else {
        const float tanV = Mathf::Tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float tanH = tanV * aspect;
        // All four side planes pass through the camera position. With 60 degrees and aspect 16:9,
        // tanV is about 0.577 and tanH about 1.026; the left edge point p + f - r * tanH then
        // gives a dot product of zero.
        planes[0] = Through(r + f * tanH, p);
        planes[1] = Through(-r + f * tanH, p);
        planes[2] = Through(u + f * tanV, p);
        planes[3] = Through(-u + f * tanV, p);
    }
    planes[4] = Through(f, p + f * camera.nearClipPlane);
    planes[5] = Through(-f, p + f * camera.farClipPlane);
    return planes;
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    const Vector3 c = bounds.center();
    const Vector3 e = bounds.extents();
    for (const Plane& plane : planes) {
        // The corner lying furthest along the normal: if even that one is behind the plane, the
        // whole box is. A box just touching the plane passes.
        const Vector3 farthest(c.x + (plane.normal.x >= 0.0f ? e.x : -e.x), c.y + (plane.normal.y >= 0.0f ? e.y : -e.y),
                               c.z + (plane.normal.z >= 0.0f ? e.z : -e.z));
        if (plane.GetDistanceToPoint(farthest) < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
