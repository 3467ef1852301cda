/*
 * Turns a seeded road plan into Bezier control points, one segment at a time. GenerateSegment
 * works out where the segment starts, aligns the planner's origin with that place, samples the
 * plan at even distances and stores the points, which GetControlPoint then hands out. distance_
 * carries the road from one segment to the next, and segmentEnds_ lets RestartAt return to an
 * earlier end. Segments must therefore be generated in road order, and the points exist only after
 * GenerateSegment.
 */
#include "world/roads/NaturalRoadGenerator.h"

#include "engine/level/LevelSegment.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zephrin {

using engine::SplinePoint;
using engine::Vector3;

namespace {

Vector3 PositionOf(const RoadPlanner::Sample& sample) {
    return {static_cast<float>(sample.x), static_cast<float>(sample.y), static_cast<float>(sample.z)};
}

/// The segment's size along its extrusion axis, m.
double ExtrusionLength(const engine::LevelSegment* segment) {
    if (segment == nullptr) {
        return 0.0;
    }
    // An axis outside 0..2 is clamped, since it indexes the size vector.
    const int axis = std::clamp(segment->extrusionAxis(), 0, 2);
    return segment->bounds().size()[axis];
}

}  // namespace

void NaturalRoadGenerator::Initialize(engine::LevelGenerator& generator) {
    PathGenerator::Initialize(generator);
    ForgetPlan();
}

void NaturalRoadGenerator::ContinueFrom(engine::PathGenerator* previous) {
    // Continuing from itself must return here, or ForgetPlan below would drop the very plan to be
    // kept.
    if (previous == this) {
        return;
    }
    PathGenerator::ContinueFrom(previous);
    ForgetPlan();
    const auto* before = dynamic_cast<const NaturalRoadGenerator*>(previous);
    // A different seed or any differing setting would give another road, so the plan is then left
    // empty and a new one starts with the next segment.
    if (before == nullptr || before->seed != seed || before->road.ToJson() != road.ToJson()) {
        return;
    }
    // The planner is shared, not copied: pieces added through either generator are seen by both.
    // The generated segment is not taken over, so the next one counts as new.
    planner_ = before->planner_;
    origin_ = before->origin_;
    distance_ = before->distance_;
    segmentEnds_ = before->segmentEnds_;
}

void NaturalRoadGenerator::RestartAt(engine::LevelSegment& segment) {
    PathGenerator::RestartAt(segment);
    const auto end = segmentEnds_.find(segment.index());
    // Without a plan or a recorded end for this segment there is nothing to rewind to, so the next
    // segment starts a new plan.
    if (!planner_ || end == segmentEnds_.end()) {
        ForgetPlan();
        return;
    }
    distance_ = end->second;
    // Forgetting the last segment keeps GenerateSegment from moving distance_ back to
    // segmentStart_ and undoing the rewind.
    generatedSegment_.Reset();
    generatedIndex_ = -1;
}

void NaturalRoadGenerator::Reset() {
    ForgetPlan();
    PathGenerator::Reset();
}

void NaturalRoadGenerator::OnOriginShift(Vector3 shift) {
    PathGenerator::OnOriginShift(shift);
    // Only the origin moves; the planner's samples keep their own coordinates and are placed by
    // ToLocal.
    if (transform != nullptr) {
        origin_ -= transform->InverseTransformVector(shift);
    }
}

void NaturalRoadGenerator::ForgetPlan() {
    planner_.reset();
    distance_ = 0.0;
    segmentStart_ = 0.0;
    generatedSegment_.Reset();
    generatedIndex_ = -1;
    generatedPoints_.clear();
    segmentEnds_.clear();
}

void NaturalRoadGenerator::SetSeed(int32_t value) {
    seed = value;
    ForgetPlan();
}

Vector3 NaturalRoadGenerator::ToLocal(const RoadPlanner::Sample& sample) const {
    return origin_ + PositionOf(sample);
}

bool NaturalRoadGenerator::IsFinite(float value) {
    return std::isfinite(value);
}

int32_t NaturalRoadGenerator::ControlPointCount() {
    const double length = ExtrusionLength(currentSegment);
    // Written as a negated comparison so that NaN is rejected too.
    if (!(length > 0.0) || !std::isfinite(length)) {
        throw std::logic_error("Natural Road requires a segment with positive extrusion length.");
    }
    if (!IsFinite(pointSpacing) || road.historyLength * 0.25 < length) {
        throw std::logic_error(
            "Natural Road requires valid spacing and road history at least four times the segment length.");
    }
    const double spacing = std::clamp(static_cast<double>(pointSpacing), 0.5, 3.0);
    // One more point than gaps: 50 m at 2 m spacing gives 25 gaps and 26 points. The limit is
    // tested while the count is still a double, before the cast to int32_t.
    const double count = std::ceil(length / spacing) + 1.0;
    if (count > 8192.0) {
        throw std::logic_error("Natural Road segment is too long for the selected point spacing.");
    }
    pathType = engine::PathType::Bezier;
    sampleRate = std::clamp(sampleRate, 1, 16);
    controlPointsPerSegment = std::max(static_cast<int32_t>(count), 2);
    return controlPointsPerSegment;
}

NaturalRoadGenerator::Start NaturalRoadGenerator::StartOf(std::span<SplinePoint> points) const {
    // With a start index of 1 the first point is already set, and the road goes on from its
    // position towards its forward handle. Otherwise it starts at zero, facing startOrientation.
    if (pointStartIndex != 1 || points.empty()) {
        return {Vector3::zero, engine::Quaternion::Euler(startOrientation) * Vector3::forward};
    }
    const SplinePoint& first = points.front();
    const Vector3 position = transform ? transform->InverseTransformPoint(first.position) : first.position;
    const Vector3 ahead =
        transform ? transform->InverseTransformPoint(first.forwardHandle) : first.forwardHandle;
    return {position, Vector3::Normalize(ahead - position)};
}

void NaturalRoadGenerator::PlaceOrigin(const Start& start) {
    if (planner_) {
        // Shifts the origin so that the sample at distance_ falls exactly on the segment's start.
        // Only position is corrected; the plan keeps its heading.
        const RoadPlanner::Sample s = planner_->SampleAt(distance_);
        origin_ = origin_ + (start.position - (origin_ + PositionOf(s)));
        return;
    }
    const Vector3 v = start.direction;
    // Heading is measured from +z towards +x, and grade is rise over horizontal run: a direction
    // along (0, 0.1, 1) gives heading 0 and grade 0.1. The 0.001 floor avoids division by zero for
    // a vertical start.
    const double run = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.z) * v.z);
    planner_ = std::make_shared<RoadPlanner>(road, seed,
                                             std::atan2(static_cast<double>(v.x), static_cast<double>(v.z)),
                                             static_cast<double>(v.y) / std::max(0.001, run));
    origin_ = start.position;
    distance_ = 0.0;
}

SplinePoint NaturalRoadGenerator::PointAt(double d, double spacing) {
    const RoadPlanner::Sample s = planner_->SampleAt(d);
    // The direction comes from positions 5 cm either side, so it includes the height waves that
    // Sample::grade leaves out. At the road's start the rear sample is clamped to 0.
    const RoadPlanner::Sample ahead = planner_->SampleAt(d + 0.05);
    const RoadPlanner::Sample behind = planner_->SampleAt(std::max(0.0, d - 0.05));
    const Vector3 direction = Vector3::Normalize(PositionOf(ahead) - PositionOf(behind));
    Vector3 up = Vector3::up;
    if (direction != Vector3::zero) {
        // Removes the part of up that lies along the road, leaving a normal square to it, which
        // the crossfall then tilts about the direction.
        up = up - direction * Vector3::Dot(up, direction);
    }
    up = Vector3::Normalize(up);
    const Vector3 normal =
        direction != Vector3::zero
            ? engine::Quaternion::AngleAxis(static_cast<float>(s.crossfall), direction) * up
            : up;
    const Vector3 position = ToLocal(s);
    return SplinePoint::Mirrored(position, position - direction * static_cast<float>(spacing / 3.0), normal);
}

void NaturalRoadGenerator::GenerateSegment(std::span<SplinePoint> points) {
    const Start start = StartOf(points);
    const int32_t index = currentSegment ? currentSegment->index() : -1;
    // Both object and index must match: a segment object reused under another index is new road.
    if (currentSegment != nullptr && generatedSegment_.Get() == currentSegment && index == generatedIndex_) {
        distance_ = segmentStart_;  // the same segment again: the same points
    }
    PlaceOrigin(start);
    segmentStart_ = distance_;
    generatedSegment_ = engine::Ref<engine::LevelSegment>(currentSegment);
    generatedIndex_ = index;
    const std::size_t count = points.size();
    // The points span count - 1 gaps; a single point gets spacing 0.
    const double spacing = count > 1 ? ExtrusionLength(currentSegment) / static_cast<double>(count - 1) : 0.0;
    generatedPoints_.assign(count, SplinePoint{});
    for (std::size_t i = 0; i < count; ++i) {
        generatedPoints_[i] = PointAt(segmentStart_ + spacing * static_cast<double>(i), spacing);
    }
    if (pointStartIndex == 1 && !points.empty()) {
        points.front().forwardHandle = start.position + start.direction * static_cast<float>(spacing / 3.0);
    }
    // The end is the last point's distance, not one gap further, so the next segment starts on it:
    // 26 points at 2 m from 100 end at 150.
    distance_ = segmentStart_ + spacing * static_cast<double>(count > 0 ? count - 1 : 0);
    segmentEnds_[index] = distance_;
    PruneSegmentEnds();
}

void NaturalRoadGenerator::PruneSegmentEnds() {
    if (segmentEnds_.size() <= 256) {
        return;
    }
    // With 1000 m of history and distance_ at 9000, ends before 8500 are dropped, and RestartAt
    // can no longer return to them.
    const double keepFrom = distance_ - std::min(road.historyLength * 0.5, 2000.0);
    std::erase_if(segmentEnds_, [keepFrom](const auto& entry) { return entry.second < keepFrom; });
}

void NaturalRoadGenerator::GetControlPoint(SplinePoint& point, int32_t index) {
    // at() throws for an index out of range, including a negative one, which becomes huge as
    // size_t. The unchecked lookup below relies on that; point 0 is passed as its own predecessor.
    point = generatedPoints_.at(static_cast<std::size_t>(index));
    NotifyRules(point, generatedPoints_[static_cast<std::size_t>(std::max(0, index - 1))], index);
}

}  // namespace zephrin
