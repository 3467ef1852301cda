#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

/// One control point of a road spline: a position with its two Bézier handles (absolute positions,
/// in the same space as the point), the road's up direction there, a width factor and a colour.
struct SplinePoint {
    Vector3 position;
    /// Handle on the side of the previous point.
    Vector3 backHandle;
    /// Handle on the side of the next point.
    Vector3 forwardHandle;
    Vector3 normal = Vector3::up;
    /// Width factor of the road at this point (1 = the template's width).
    float size = 1.0f;
    Color color = Color::white;

    /// A smooth point whose forward handle mirrors the back handle through the position.
    static SplinePoint Mirrored(Vector3 position, Vector3 backHandle, Vector3 normal, float size = 1.0f,
                                Color color = Color::white) {
        return {position, backHandle, 2.0f * position - backHandle, normal, size, color};
    }
};

}  // namespace engine
