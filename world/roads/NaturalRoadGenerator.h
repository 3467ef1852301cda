#pragma once

#include "engine/level/PathGenerator.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "world/roads/RoadPlanner.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class LevelSegment;
}

namespace zephrin {

/// The path generator of the endless road: answers the level generator's hooks from a RoadPlanner,
/// so that every segment's control points follow one seeded, continuous road. It supplies only the
/// centre line, grades, crossfall and point normals; meshes and lanes come from the segment templates.
///
/// Control points are expressed in the level generator's frame; `origin` is where the planner's own
/// origin lies in that frame. The plan may be handed on to a following generator with the same seed
/// and settings (ContinueFrom), which then goes on without a seam.
class NaturalRoadGenerator final : public engine::PathGenerator {
public:
    /// The planner's seed; the race seed does not change it.
    int32_t seed = 1801;
    /// Euler angles, degrees: start direction of a road that does not continue a segment.
    engine::Vector3 startOrientation;
    /// Wanted distance between control points, m; clamped to 0.5..3 when used.
    float pointSpacing = 2.0f;
    RoadPlanner::Settings road;

    bool SupportsOutOfOrderGeneration() const override { return false; }
    void Initialize(engine::LevelGenerator& generator) override;
    void ContinueFrom(engine::PathGenerator* previous) override;
    void RestartAt(engine::LevelSegment& segment) override;
    void Reset() override;
    void OnOriginShift(engine::Vector3 shift) override;
    void GetControlPoint(engine::SplinePoint& point, int32_t index) override;
    void GenerateSegment(std::span<engine::SplinePoint> points) override;
    int32_t ControlPointCount() override;

    /// Drops the plan: no planner, distances 0, nothing generated, no segment ends.
    void ForgetPlan();
    void SetSeed(int32_t value);
    /// A planner sample in the generator's frame: origin + (x, y, z) in floats.
    engine::Vector3 ToLocal(const RoadPlanner::Sample& sample) const;
    static bool IsFinite(float value);

    const std::shared_ptr<RoadPlanner>& planner() const { return planner_; }
    engine::Vector3 origin() const { return origin_; }
    /// Planner distance at which the next segment starts, m.
    double distance() const { return distance_; }
    double segmentStart() const { return segmentStart_; }
    int32_t generatedIndex() const { return generatedIndex_; }
    const std::vector<engine::SplinePoint>& generatedPoints() const { return generatedPoints_; }
    /// Segment index -> planner distance of its last control point.
    const std::map<int32_t, double>& segmentEnds() const { return segmentEnds_; }

private:
    struct Start {
        engine::Vector3 position;
        engine::Vector3 direction;
    };

    Start StartOf(std::span<engine::SplinePoint> points) const;
    void PlaceOrigin(const Start& start);
    engine::SplinePoint PointAt(double d, double spacing);
    void PruneSegmentEnds();

    std::shared_ptr<RoadPlanner> planner_;
    engine::Vector3 origin_;
    double distance_ = 0.0;
    double segmentStart_ = 0.0;
    engine::Ref<engine::LevelSegment> generatedSegment_;
    int32_t generatedIndex_ = -1;
    std::vector<engine::SplinePoint> generatedPoints_;
    std::map<int32_t, double> segmentEnds_;
};

}  // namespace zephrin
