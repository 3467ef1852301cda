#pragma once

#include "engine/level/PathRule.h"
#include "engine/level/SplinePoint.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class LevelGenerator;
class LevelSegment;
class Transform;

/// How the control points of a segment are joined.
enum class PathType { Linear, Bezier };

/// The plug-in that decides the control points of every segment's spline. The level generator calls
/// the hooks below, in this slot order of meaning, always on the main thread:
///  1. SupportsOutOfOrderGeneration: whether segments may be generated in any order (default yes).
///  2. Initialize: a level starts using this generator.
///  3. ContinueFrom: this generator takes over from the one the previous level used.
///  4. RestartAt: generation is to go on after the given segment (the later ones were dropped).
///  5. Reset: the level was cleared.
///  6. OnOriginShift: the world was moved by -shift.
///  7. GetControlPoint: the index-th point of the segment generated last, in the generator's frame.
///  8. GenerateSegment: plan the points of `currentSegment`; when `pointStartIndex` is 1 the first
///     element holds the previous segment's last point in world space.
///  9. ControlPointCount: how many points `currentSegment` gets; called before GenerateSegment.
/// Errors are thrown; the level generator logs them and stops building.
class PathGenerator {
public:
    virtual ~PathGenerator() = default;

    virtual bool SupportsOutOfOrderGeneration() const { return true; }
    virtual void Initialize(LevelGenerator& generator);
    virtual void ContinueFrom(PathGenerator* previous);
    virtual void RestartAt(LevelSegment& segment);
    virtual void Reset();
    virtual void OnOriginShift(Vector3 shift);
    virtual void GetControlPoint(SplinePoint& point, int32_t index) = 0;
    virtual void GenerateSegment(std::span<SplinePoint> points) = 0;
    virtual int32_t ControlPointCount() = 0;

    PathType pathType = PathType::Bezier;
    /// Arc-length chords per control interval of the built spline.
    int32_t sampleRate = 10;
    int32_t controlPointsPerSegment = 0;
    /// The level generator's transform: the frame control points are expressed in (null: world).
    Transform* transform = nullptr;
    /// The segment being generated; set by the level generator before ControlPointCount.
    LevelSegment* currentSegment = nullptr;
    /// 1 when the first element handed to GenerateSegment is the previous segment's last point.
    int32_t pointStartIndex = 0;
    std::vector<std::shared_ptr<PathRule>> customRules;

protected:
    /// Tells every custom rule of a point handed out.
    void NotifyRules(const SplinePoint& point, const SplinePoint& previous, int32_t index) const;
};

}  // namespace engine
