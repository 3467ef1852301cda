#pragma once

#include "engine/level/SplineSample.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {

class LevelGenerator;
class LevelSegment;
class Rigidbody;

/// Where a lane runner wants to be relative to the road: a lateral and vertical offset from the
/// path sample it was applied at, and the target point that came out.
struct LaneMotion {
    /// x along the sample's right, y along its up, m.
    Vector2 offset;
    /// Scale the offset by the sample's size.
    bool usePathSize = false;
    Vector3 targetPoint;
    SplineSample appliedSample;
};

/// Base of everything that runs along the lanes of the generated road (traffic). FollowUpdate is the
/// step: with no current segment it starts on its lane once the generator is ready, then moves its
/// sample along the path (FollowStep) and applies the motion there (ApplyMotion), which places the
/// target point and either drives the body (DriveStep) or puts the transform on the point.
class LaneRunner : public Component {
public:
    Ref<LevelGenerator> generator;
    /// Local percent on the start segment where the runner starts.
    double startPercent = 0.0;
    /// Signed speed along the path, m/s (negative runs against it).
    float followSpeed = 0.0f;
    bool follow = true;
    int32_t startLane = 0;
    int32_t currentLane = 0;
    /// The lateral unit step of one lane offset, in (right, up) of the sample.
    Vector2 laneVector = Vector2(1.0f, 0.0f);
    LaneMotion motion;
    /// The runner's own path sample; its percent is local to the current segment.
    SplineSample sample;

    LevelSegment* currentSegment() const;
    void SetCurrentSegment(LevelSegment* segment);

    /// Evaluates the current segment's path at a local percent into `result`; false without a segment.
    bool Evaluate(double percent, SplineSample& result) const;
    /// Travels the current segment; see RoadSpline::Travel. Without a segment: `from`, nothing travelled.
    double Travel(double from, double distance, int direction, double& travelled) const;
    /// Projects a world position onto a segment's path (local percent).
    static void Project(Vector3 position, const LevelSegment& segment, SplineSample& result);
    /// The same sample, searched from the chord found last time (-1: none), which `chord` then gets;
    /// for runners that project every step.
    static void Project(Vector3 position, const LevelSegment& segment, SplineSample& result, int32_t& chord);

    /// The follow step (call from FixedUpdate or the derived class's own step).
    void FollowUpdate(float dtSec);

protected:
    LaneRunner() = default;
    LaneRunner(const LaneRunner& original);

    /// Starts on the generator's first segment at `startPercent`.
    virtual void StartOnLane();
    /// Moves the sample by followSpeed x dt, going on to the next or previous segment at an end.
    virtual void FollowStep(SplineSample& followed, float dtSec);
    virtual void ApplyMotion(const SplineSample& at);
    virtual void SegmentChanged(LevelSegment* entered, LevelSegment* left);
    /// Drives a physics body toward motion.targetPoint; the base does nothing.
    virtual void DriveStep(LaneMotion& applied, Rigidbody& body);

    /// Places the target point for a sample (the base of ApplyMotion).
    void PlaceTarget(const SplineSample& at);

private:
    Ref<LevelSegment> currentSegment_;
};

}  // namespace engine
