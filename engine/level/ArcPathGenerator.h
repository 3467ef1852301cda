#pragma once

#include "engine/level/PathGenerator.h"

#include <vector>

namespace engine {

/// The built-in path generator: every segment is a circular arc (a straight when `turnDegrees` is 0)
/// as long as its template, continuing the previous segment's end point and direction.
class ArcPathGenerator final : public PathGenerator {
public:
    /// Heading change over one segment, degrees (positive turns right).
    float turnDegrees = 0.0f;
    /// Wanted distance between control points, m (at least 0.5).
    float pointSpacing = 5.0f;

    void GetControlPoint(SplinePoint& point, int32_t index) override;
    void GenerateSegment(std::span<SplinePoint> points) override;
    int32_t ControlPointCount() override;

private:
    std::vector<SplinePoint> generated_;
};

}  // namespace engine
