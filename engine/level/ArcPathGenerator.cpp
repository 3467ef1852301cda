/*
 * Lays a level segment's control points along a circular arc, or a straight line when there is no
 * turn. ControlPointCount derives the number of points from the segment's length, GenerateSegment
 * computes them all into generated_, and GetControlPoint hands them out one by one, so it depends
 * on a preceding GenerateSegment.
 */
#include "engine/level/ArcPathGenerator.h"

#include "engine/level/LevelSegment.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

int32_t ArcPathGenerator::ControlPointCount() {
    const double length = currentSegment != nullptr ? currentSegment->extrusionLength() : 0.0;
    // Written as a negated comparison so that NaN is refused too.
    if (!(length > 0.0) || !std::isfinite(length)) {
        throw std::runtime_error("Arc path requires a segment with positive extrusion length.");
    }
    const double spacing = std::max(0.5, static_cast<double>(pointSpacing));
    // One more point than intervals: length 10 at spacing 3 gives 4 intervals and 5 points, which
    // end up 2.5 apart.
    controlPointsPerSegment = std::max(2, static_cast<int32_t>(std::ceil(length / spacing)) + 1);
    return controlPointsPerSegment;
}

void ArcPathGenerator::GenerateSegment(std::span<SplinePoint> points) {
    Vector3 start = Vector3::zero;
    Vector3 direction = Vector3::forward;
    // Continues from the existing first point, converted to local space; its forward handle gives
    // the direction, or forward if the two coincide.
    if (pointStartIndex == 1 && !points.empty()) {
        const SplinePoint& first = points.front();
        start = transform ? transform->InverseTransformPoint(first.position) : first.position;
        const Vector3 handle =
            transform ? transform->InverseTransformPoint(first.forwardHandle) : first.forwardHandle;
        const Vector3 along = Vector3::Normalize(handle - start);
        direction = along == Vector3::zero ? Vector3::forward : along;
    }
    const double length = currentSegment->extrusionLength();
    const std::size_t count = points.size();
    const double spacing = length / static_cast<double>(count - 1);
    // Measured from +z toward +x, so 0 faces forward.
    const double heading0 = std::atan2(direction.x, direction.z);
    const double curvature = static_cast<double>(turnDegrees) * (3.14159265358979323846 / 180.0) / length;
    generated_.assign(count, SplinePoint{});
    for (std::size_t i = 0; i < count; ++i) {
        const double s = spacing * static_cast<double>(i);
        const double heading = heading0 + curvature * s;
        double x = s * std::sin(heading0);
        double z = s * std::cos(heading0);
        // Integrates the heading along the arc. A 90 degree turn over length 10 from heading 0
        // ends at x = z = 6.37, the radius. Zero curvature keeps the straight values, avoiding a
        // division by zero.
        if (curvature != 0.0) {
            x = (std::cos(heading0) - std::cos(heading)) / curvature;
            z = (std::sin(heading) - std::sin(heading0)) / curvature;
        }
        const Vector3 tangent(static_cast<float>(std::sin(heading)), 0.0f,
                              static_cast<float>(std::cos(heading)));
        const Vector3 position = start + Vector3(static_cast<float>(x), direction.y * static_cast<float>(s),
                                                 static_cast<float>(z));
        generated_[i] = SplinePoint::Mirrored(
            position, position - tangent * static_cast<float>(spacing / 3.0), Vector3::up);
    }
}

void ArcPathGenerator::GetControlPoint(SplinePoint& point, int32_t index) {
    // at() throws on a bad index, which also covers the unchecked access below; point 0 is passed
    // as its own predecessor.
    point = generated_.at(static_cast<std::size_t>(index));
    NotifyRules(point, generated_[static_cast<std::size_t>(std::max(0, index - 1))], index);
}

}  // namespace engine
