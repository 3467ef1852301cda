/*
 * Keeps a sample of the road at a followed transform and adds up the distance driven. One of three
 * engine callbacks, picked by updateMode, calls Project, which finds the sample, turns its percent
 * into a segment and a local percent, and adds the change to distance_. previous_, segmentPercent_
 * and segmentLength_ carry the state from one projection to the next and have to describe the same
 * segment.
 */
#include "world/roads/RoadProjection.h"

#include "core/messages/DataRouter.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace zephrin {

void RoadProjection::Awake() {
    if (!target_) {
        target_ = engine::Ref<engine::Transform>(transform());
    }
    updateTime = std::max(0.0f, updateTime);
}

void RoadProjection::FixedUpdate() {
    if (updateMode == 1) {
        Project(false);
    }
}

void RoadProjection::Update() {
    if (updateMode == 0) {
        Project(false);
    }
}

void RoadProjection::LateUpdate() {
    if (updateMode == 2) {
        Project(false);
    }
}

engine::Transform* RoadProjection::target() const {
    return target_.Get();
}

void RoadProjection::SetTarget(engine::Transform* target) {
    target_ = engine::Ref<engine::Transform>(target);
}

engine::LevelSegment* RoadProjection::currentSegment() const {
    return current_.Get();
}

engine::LevelGenerator* RoadProjection::FindGenerator() {
    if (!levelGenerator) {
        levelGenerator =
            engine::Ref<engine::LevelGenerator>(engine::FindObjectOfType<engine::LevelGenerator>());
    }
    return levelGenerator.Get();
}

void RoadProjection::FollowTarget() {
    if (const engine::Transform* followed = target_.Get()) {
        sample_.position = followed->position();
        sample_.up = followed->up();
        sample_.forward = followed->forward();
    }
    // With previous_ empty, the next successful projection counts as a first one and adds 0, so a
    // gap in tracking causes no jump in distance_.
    previous_.Reset();
    hint_.Forget();
    sample_.percent = 0.0;
}

void RoadProjection::ResetDistance() {
    distance_ = 0.0;
    previousDistance_ = 0.0;
    segmentPercent_ = 0.0;
}

void RoadProjection::ResetToTarget() {
    FollowTarget();
}

void RoadProjection::Project(bool force) {
    engine::LevelGenerator* generator = FindGenerator();
    const engine::Transform* followed = target_.Get();
    if (generator == nullptr || !generator->ready() || followed == nullptr) {
        FollowTarget();
        return;
    }
    // lastUpdateTime_ moves only after a completed projection, so a failed one is tried again at
    // the next update.
    if (!force && engine::Time::unscaledTime() - lastUpdateTime_ < updateTime) {
        return;
    }
    if (!generator->Project(followed->position(), sample_, hint_, useAccurateMode)) {
        FollowTarget();
        return;
    }
    double local = 0.0;
    generator->GlobalToLocalPercent(sample_.percent, currentIndex_, local);
    engine::LevelSegment* segment = generator->GetSegment(currentIndex_);
    current_ = engine::Ref<engine::LevelSegment>(segment);
    // Listeners see the new sample and segment, while distance() and segmentPercent() still hold
    // the values of the projection before.
    onProjectionUpdated.Raise(*this);

    double delta = 0.0;
    if (previous_.Get() == segment) {
        delta = local - segmentPercent_;
        segmentPercent_ = local;
    } else {
        // CountSegmentChange reads previous_ and the old segmentPercent_, so it has to run before
        // either is replaced.
        delta = previous_ ? CountSegmentChange(*segment) : 0.0;
        if (!previous_) {
            segmentPercent_ = local;  // count from where the car is, not from the segment's start
        }
        segment->Enter();
        generator->Project(followed->position(), sample_, hint_, useAccurateMode);
        previous_ = engine::Ref<engine::LevelSegment>(segment);
        segmentLength_ = segment->CalculateLength(0.0, 1.0);
    }
    const double old = distance_;
    // delta is a fraction of a segment: 0.02 on 150 m adds 3 m. It is negative when driving back,
    // and so is the published increment.
    distance_ = old + delta * segmentLength_;
    previousDistance_ = old;
    if (distance_ != old) {
        DataRouter::Publish<double>(DataType::RaceDistance, distance_);
        DataRouter::Publish<double>(DataType::RaceDistanceIncrement, distance_ - old);
    }
    lastUpdateTime_ = engine::Time::unscaledTime();
}

// Needs previous_ to be set. Leaving at 0.9 for a later segment returns 0.1 and sets the percent
// to 0, so a next local percent of 0.05 adds 0.05. Going back from 0.3 returns -0.3 and sets 1, so
// a next 0.95 gives -0.05.
double RoadProjection::CountSegmentChange(engine::LevelSegment& entered) {
    if (entered.index() > previous_->index()) {
        const double delta = 1.0 - segmentPercent_;
        segmentPercent_ = 0.0;
        return delta;
    }
    const double delta = -segmentPercent_;
    segmentPercent_ = 1.0;
    return delta;
}

}  // namespace zephrin
