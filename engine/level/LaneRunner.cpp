/*
 * Moves an object along the generated road, segment by segment. FollowUpdate picks a start segment
 * when there is none, FollowStep carries the sample forward across segment ends, and ApplyMotion
 * turns the sample into a target point for the body or transform. The sample's percent is local to
 * the current segment, so the two have to change together.
 */
#include "engine/level/LaneRunner.h"

#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace engine {

// The current segment and the sample are left out, so a copy begins without a place on the road
// and its first FollowUpdate goes through StartOnLane.
LaneRunner::LaneRunner(const LaneRunner& original)
    : Component(original),
      generator(original.generator),
      startPercent(original.startPercent),
      followSpeed(original.followSpeed),
      follow(original.follow),
      startLane(original.startLane),
      currentLane(original.currentLane),
      laneVector(original.laneVector),
      motion(original.motion) {}

LevelSegment* LaneRunner::currentSegment() const {
    return currentSegment_.Get();
}

void LaneRunner::SetCurrentSegment(LevelSegment* segment) {
    currentSegment_ = Ref<LevelSegment>(segment);
}

bool LaneRunner::Evaluate(double percent, SplineSample& result) const {
    const LevelSegment* segment = currentSegment_.Get();
    if (segment == nullptr) {
        return false;
    }
    result = segment->Evaluate(percent);
    return true;
}

double LaneRunner::Travel(double from, double distance, int direction, double& travelled) const {
    travelled = 0.0;
    const LevelSegment* segment = currentSegment_.Get();
    return segment ? segment->Travel(from, distance, direction, travelled) : from;
}

void LaneRunner::Project(Vector3 position, const LevelSegment& segment, SplineSample& result) {
    result = segment.Project(position);
}

void LaneRunner::Project(Vector3 position, const LevelSegment& segment, SplineSample& result,
                         int32_t& chord) {
    result = segment.Project(position, false, chord);
}

void LaneRunner::FollowUpdate(float dtSec) {
    if (!follow) {
        return;
    }
    if (currentSegment_.Get() == nullptr) {
        const LevelGenerator* owner = generator.Get();
        if (owner == nullptr || !owner->ready() || owner->segmentCount() == 0) {
            return;
        }
        StartOnLane();
        // StartOnLane is virtual and may leave no segment or switch following off, so both are
        // checked again before stepping.
        if (currentSegment_.Get() == nullptr || !follow) {
            return;
        }
    }
    FollowStep(sample, dtSec);
    if (currentSegment_.Get() != nullptr && follow) {
        ApplyMotion(sample);
    }
}

void LaneRunner::StartOnLane() {
    currentLane = startLane;
    SetCurrentSegment(generator->GetSegment(0));
    Evaluate(startPercent, sample);
}

void LaneRunner::FollowStep(SplineSample& followed, float dtSec) {
    const int direction = followSpeed < 0.0f ? -1 : 1;
    // The sign lives in direction and the length here: followSpeed -20 with dtSec 0.02 gives 0.4 m
    // travelled with direction -1.
    const double wanted = std::abs(static_cast<double>(followSpeed) * dtSec);
    double travelled = 0.0;
    double percent = Travel(followed.percent, wanted, direction, travelled);
    double remaining = wanted - travelled;
    while (remaining > 1e-6) {
        LevelSegment* left = currentSegment_.Get();
        LevelSegment* entered = direction > 0 ? left->next() : left->previous();
        if (entered == nullptr) {
            // The rest of the distance is dropped and percent stays where the last Travel stopped,
            // so the runner waits at the end until a neighbour appears.
            break;  // the road ends here for now
        }
        SetCurrentSegment(entered);
        SegmentChanged(entered, left);
        // Forward travel enters at 0, backward at 1. With 12 m wanted and 5 m left on the old
        // segment, this call gets the other 7 m.
        percent = Travel(direction > 0 ? 0.0 : 1.0, remaining, direction, travelled);
        remaining -= travelled;
    }
    Evaluate(percent, followed);
}

void LaneRunner::PlaceTarget(const SplineSample& at) {
    Vector2 offset = motion.offset;
    if (motion.usePathSize) {
        offset = offset * at.size;
    }
    motion.appliedSample = at;
    // With offset.x 3 and usePathSize on, a sample of size 1.5 puts the point 4.5 m to its right;
    // motion.offset itself stays unscaled.
    motion.targetPoint = at.position + at.right() * offset.x + at.up * offset.y;
}

void LaneRunner::ApplyMotion(const SplineSample& at) {
    PlaceTarget(at);
    if (auto* body = GetComponent<Rigidbody>()) {
        DriveStep(motion, *body);
        return;
    }
    transform().SetPositionAndRotation(motion.targetPoint, at.rotation());
}

void LaneRunner::SegmentChanged(LevelSegment* /*entered*/, LevelSegment* /*left*/) {}

void LaneRunner::DriveStep(LaneMotion& /*applied*/, Rigidbody& /*body*/) {}

}  // namespace engine
