/*
 * Keeps a segment's road in the segment's own space and converts on each query: world points go in
 * through the inverse transform, samples come out through the transform. Moving the object
 * therefore moves its road without a rebuild. The generator fills a segment in a fixed order,
 * Setup, SetSpline, then SetRoadMesh, and only the last makes it count as built. Entering and
 * destruction are reported back to the generator if it still exists.
 */
#include "engine/level/LevelSegment.h"

#include "engine/level/LevelGenerator.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Needs no square root and is at least the length: (3, 4, 0) gives 7, where the length is 5.
double Size(Vector3d v) {
    return std::abs(v.x) + std::abs(v.y) + std::abs(v.z);
}

}  // namespace

LevelGenerator* LevelSegment::generator() const {
    return generator_.Get();
}

float LevelSegment::LaneOffset(int32_t lane) const {
    const auto& all = template_.lanes;
    return lane >= 0 && static_cast<std::size_t>(lane) < all.size()
               ? all[static_cast<std::size_t>(lane)].offset
               : 0.0f;
}

Bounds LevelSegment::bounds() const {
    Vector3 size(template_.width, 1.0f, template_.width);
    // An axis outside 0..2 is treated as z. The box starts at the segment's origin and reaches
    // forward: width 8 and length 30 along z give size (8, 1, 30) and centre (0, 0, 15). It comes
    // from the template alone, so a curved spline may leave it.
    const int axis =
        template_.extrusionAxis >= 0 && template_.extrusionAxis <= 2 ? template_.extrusionAxis : 2;
    size[axis] = template_.length;
    Vector3 center;
    center[axis] = 0.5f * template_.length;
    return Bounds(center, size);
}

SplineSample LevelSegment::Evaluate(double percent) const {
    return InWorld(spline_.Evaluate(percent));
}

SplineSample LevelSegment::InWorld(SplineSample sample) const {
    const Transform& own = transform();
    sample.position = own.TransformPoint(sample.position);
    sample.forward = own.TransformDirection(sample.forward);
    sample.up = own.TransformDirection(sample.up);
    return sample;
}

SplineSample LevelSegment::Project(Vector3 worldPoint, bool accurate) const {
    return Evaluate(spline_.Project(transform().InverseTransformPoint(worldPoint), accurate));
}

SplineSample LevelSegment::Project(Vector3 worldPoint, bool accurate, int32_t& chord) const {
    const double percent = spline_.ProjectFrom(transform().InverseTransformPoint(worldPoint), accurate, chord);
    // The percent lies on the chord just found, as a rule: the evaluation starts there.
    return InWorld(spline_.EvaluateNear(percent, chord));
}

LevelSegment::WorldBounds LevelSegment::WorkOutBounds(const Transform& own) const {
    const Vector3 scale = own.lossyScale();
    // The largest axis scale is applied to the whole radius, so the sphere still encloses the
    // spline under uneven scaling: scale (1, 2, -3) turns radius 10 into 30.
    const double stretch = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const Vector3d localCentre = spline_.boundsCentre();
    WorldBounds bounds;
    bounds.centre = Vector3d(own.TransformPoint(static_cast<Vector3>(localCentre)));
    bounds.radius = spline_.boundsRadius() * stretch;
    bounds.centreSize = Size(bounds.centre);
    bounds.localSize = Size(localCentre) * stretch;
    return bounds;
}

double LevelSegment::DistanceBound(Vector3 worldPoint) const {
    const Transform& own = transform();
    WorldBounds fresh;
    const WorldBounds* bounds = &keptBounds_;
    // A child's world pose also depends on its ancestors, which its own pose version need not
    // reflect, so its bounds are worked out on each call.
    if (own.parent() != nullptr) {
        fresh = WorkOutBounds(own);
        bounds = &fresh;
    } else if (!boundsKept_ || own.poseVersion() != keptPoseVersion_) {
        // Kept while the pose is not written: the same inputs give the same bits.
        keptBounds_ = WorkOutBounds(own);
        keptPoseVersion_ = own.poseVersion();
        boundsKept_ = true;
    }
    const Vector3d point(worldPoint);
    // Samples are placed and measured in floats: allow for their rounding at these magnitudes (the
    // sums of absolute coordinates are never below the lengths).
    const double slack = 1e-3 + 1e-5 * (Size(point) + bounds->centreSize + bounds->localSize + bounds->radius);
    // With a centre 50 m away, radius 20 and magnitudes summing to 200, the slack is 0.003 and the
    // bound 29.997. Inside the sphere the difference is negative and becomes 0, which tells the
    // search that this segment cannot be ruled out.
    return std::max(0.0, Vector3d::Distance(point, bounds->centre) - bounds->radius - slack);
}

double LevelSegment::Travel(double from, double distance, int direction, double& travelled) const {
    return spline_.Travel(from, distance, direction, travelled);
}

SplinePoint LevelSegment::LastPointWorld() const {
    // Without points, a default point placed by the segment's transform is returned.
    SplinePoint point = spline_.points().empty() ? SplinePoint{} : spline_.points().back();
    const Transform& own = transform();
    point.position = own.TransformPoint(point.position);
    point.backHandle = own.TransformPoint(point.backHandle);
    point.forwardHandle = own.TransformPoint(point.forwardHandle);
    point.normal = Vector3::Normalize(own.TransformDirection(point.normal));
    return point;
}

void LevelSegment::Enter() {
    if (LevelGenerator* owner = generator_.Get()) {
        owner->NotifyEntered(*this);
    }
}

void LevelSegment::OnDestroy() {
    if (LevelGenerator* owner = generator_.Get()) {
        owner->ForgetSegment(*this);
    }
}

void LevelSegment::Setup(LevelGenerator& generator, int32_t index, const SegmentTemplate& segmentTemplate) {
    generator_ = Ref<LevelGenerator>(generator);
    index_ = index;
    // A copy, so later edits to the sequence's template do not reach this segment. The copy then
    // gives up its prefab reference, which is needed only for instantiation.
    template_ = segmentTemplate;
    template_.prefab.Reset();
}

void LevelSegment::SetSpline(std::vector<SplinePoint> localPoints, int32_t sampleRate) {
    spline_.SetPoints(std::move(localPoints), sampleRate);
    // A new spline changes the bounds without touching the pose, so the pose version alone would
    // let the old sphere be reused.
    boundsKept_ = false;
}

void LevelSegment::SetRoadMesh(std::shared_ptr<Mesh> mesh, RoadMeshLayout layout) {
    roadMesh_ = std::move(mesh);
    layout_ = layout;
    built_ = true;
}

}  // namespace engine
