#pragma once

#include "engine/level/RoadMeshLayout.h"
#include "engine/level/RoadSpline.h"
#include "engine/level/SegmentTemplate.h"
#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>

namespace engine {

class LevelGenerator;
class Mesh;

/// One piece of the endless road: its spline (kept in the segment's own space, so that moving the
/// segment moves its road), its lanes, its road mesh and its place in the generator's live list.
/// Percents given to and returned by a segment are local to it (0 at its start, 1 at its end).
class LevelSegment final : public Component {
public:
    LevelSegment() = default;
    LevelSegment(const LevelSegment&) = delete;

    /// Running index in generation order since the level started.
    int32_t index() const { return index_; }
    LevelSegment* next() const { return next_.Get(); }
    LevelSegment* previous() const { return previous_.Get(); }
    /// Its spline, mesh and collider are in place.
    bool isBuilt() const { return built_; }
    LevelGenerator* generator() const;
    const SegmentTemplate& segmentTemplate() const { return template_; }
    const std::vector<Lane>& lanes() const { return template_.lanes; }
    /// Lateral offset of a lane, m; 0 for a lane that does not exist.
    float LaneOffset(int32_t lane) const;

    /// Size of the template along its extrusion axis, m.
    double extrusionLength() const { return template_.length; }
    int32_t extrusionAxis() const { return template_.extrusionAxis; }
    /// The template's box in the segment's space: `length` along the extrusion axis, `width` across.
    Bounds bounds() const;

    const RoadSpline& spline() const { return spline_; }
    /// Arc length of the road, m.
    double length() const { return spline_.length(); }
    /// World-space sample at a local percent.
    SplineSample Evaluate(double percent) const;
    void Evaluate(double percent, SplineSample& result) const { result = Evaluate(percent); }
    /// The point of this segment's road nearest to a world position; the result's percent is local.
    SplineSample Project(Vector3 worldPoint, bool accurate = false) const;
    /// The same sample, searched from `chord` (see RoadSpline::ProjectFrom), which gets the chord found.
    SplineSample Project(Vector3 worldPoint, bool accurate, int32_t& chord) const;
    /// Metres from a world position to this segment's road at the least: never more than the distance
    /// to any sample of it, float rounding included (0 when the position is on or near it).
    double DistanceBound(Vector3 worldPoint) const;
    /// See RoadSpline::Travel; percents are local to this segment.
    double Travel(double from, double distance, int direction, double& travelled) const;
    double CalculateLength(double from = 0.0, double to = 1.0) const {
        return spline_.CalculateLength(from, to);
    }
    /// The last control point, in world space.
    SplinePoint LastPointWorld() const;

    /// Tells the generator that the projected object entered this segment.
    void Enter();

    const std::shared_ptr<Mesh>& roadMesh() const { return roadMesh_; }
    const RoadMeshLayout& meshLayout() const { return layout_; }

    void OnDestroy() override;

private:
    friend class LevelGenerator;

    void Setup(LevelGenerator& generator, int32_t index, const SegmentTemplate& segmentTemplate);
    void SetSpline(std::vector<SplinePoint> localPoints, int32_t sampleRate);
    void SetRoadMesh(std::shared_ptr<Mesh> mesh, RoadMeshLayout layout);

    /// The spline's bounds sphere in world space and the parts of DistanceBound's slack that come
    /// from it. Every projection asks every segment for its bound, and segments rarely move.
    struct WorldBounds {
        Vector3d centre;
        double radius = 0.0;
        double centreSize = 0.0;
        double localSize = 0.0;
    };
    WorldBounds WorkOutBounds(const Transform& own) const;
    /// A sample of the spline (in the segment's space) in world space.
    SplineSample InWorld(SplineSample sample) const;

    int32_t index_ = -1;
    Ref<LevelSegment> next_;
    Ref<LevelSegment> previous_;
    Ref<LevelGenerator> generator_;
    bool built_ = false;
    SegmentTemplate template_;
    RoadSpline spline_;
    std::shared_ptr<Mesh> roadMesh_;
    RoadMeshLayout layout_;
    mutable WorldBounds keptBounds_;
    /// The pose version of a root segment's transform its kept bounds were worked out at.
    mutable uint64_t keptPoseVersion_ = 0;
    mutable bool boundsKept_ = false;
};

}  // namespace engine
