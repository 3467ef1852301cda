#pragma once

namespace engine {

/// One lane of a road segment.
struct Lane {
    /// Lateral offset of the lane's centre from the road's centre line, m along the road's right.
    float offset = 0.0f;
    /// +1 runs along the spline, -1 against it (oncoming).
    int direction = 1;
};

}  // namespace engine
