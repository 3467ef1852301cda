#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

/// The road at one place along a spline: where it is, which way is up and forward, its width factor
/// and its percent (0..1, along one segment or along the whole level, as the query says).
struct SplineSample {
    Vector3 position;
    Vector3 up = Vector3::up;
    Vector3 forward = Vector3::forward;
    float size = 1.0f;
    Color color = Color::white;
    double percent = 0.0;

    /// Unit vector to the right of the road: Cross(up, forward), normalised.
    Vector3 right() const { return Vector3::Normalize(Vector3::Cross(up, forward)); }
    /// Looks along forward with up as the up direction.
    Quaternion rotation() const { return Quaternion::LookRotation(forward, up); }
};

}  // namespace engine
