/*
 * Decides from the car's height along the road normal whether it has dropped through the road.
 * Check validates the context, keeps one road segment tracked for as long as that segment is live,
 * projects the car onto it and passes the result to Judge. Judge owns the timer rule and drops the
 * segment once the car is near the surface, so the next Check picks a new one.
 */
#include "flow/race/FallBelowRoadWatchdog.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>

namespace zephrin {

namespace {

/// The car can be judged: a ready road, an active enabled car with a dynamic body, a live projection.
bool CanWatch(const GameContext& context) {
    const engine::LevelGenerator* generator = context.LevelGenerator.Get();
    if (generator == nullptr || !generator->ready()) {
        return false;
    }
    const CarController* car = context.PlayerCar.Get();
    if (car == nullptr || !car->gameObject().activeInHierarchy() || !car->enabled()) {
        return false;
    }
    const engine::Rigidbody* body = car->Rigid.Get();
    if (body == nullptr || body->isKinematic()) {
        return false;
    }
    const RoadProjection* projection = context.ProjectedPlayer.Get();
    return projection != nullptr && projection->isActiveAndEnabled();
}

// A segment counts only while its object is active and the generator still lists it, so one taken
// out of the road is no longer measured against.
bool IsLive(const engine::LevelSegment* segment, const engine::LevelGenerator& generator) {
    if (segment == nullptr || !segment->gameObject().activeInHierarchy()) {
        return false;
    }
    const auto& segments = generator.segments();
    return std::find(segments.begin(), segments.end(), segment) != segments.end();
}

}  // namespace

FallBelowRoadWatchdog::Verdict FallBelowRoadWatchdog::Check(GameContext& context, float nowSec) {
    if (!CanWatch(context)) {
        Forget();
        return Verdict::Clear;
    }
    const engine::LevelGenerator& generator = *context.LevelGenerator;
    // A replaced segment also restarts the timer, since depth below the old segment says nothing
    // about the new one.
    if (!IsLive(tracked_.Get(), generator)) {
        tracked_ = engine::Ref<engine::LevelSegment>(context.ProjectedPlayer->currentSegment());
        timerStartSec_ = -1.0f;
    }
    engine::LevelSegment* segment = tracked_.Get();
    // The projection may have no current segment, or one the generator does not list, so the new
    // choice is tested again before use.
    if (!IsLive(segment, generator)) {
        return Verdict::Clear;
    }
    const engine::Vector3 position = context.PlayerCar->Rigid->position();
    sample_ = segment->Project(position, false, chord_);
    const engine::Vector3 normal = RoadNormal(sample_);
    return Judge(normal.y, engine::Vector3::Dot(normal, position - sample_.position), nowSec);
}

FallBelowRoadWatchdog::Verdict FallBelowRoadWatchdog::Judge(float normalY, float heightM, float nowSec) {
    if (normalY < kMinNormalY || heightM >= kSurfaceToleranceM) {
        Forget();
        return Verdict::Clear;
    }
    // At -10 m the car is watched with the timer stopped. At -20 m first seen at 3.0 s the timer
    // starts, and a check at 3.5 s returns Reset; rising to -12 m in between would start the count
    // over.
    if (heightM >= kFallDepthM) {
        timerStartSec_ = -1.0f;
        return Verdict::Watching;
    }
    if (timerStartSec_ < 0.0f) {
        timerStartSec_ = nowSec;
    }
    // Checks come every 0.1 s of float game time; a rounding shortfall must not cost a whole check.
    return nowSec - timerStartSec_ >= kResetDelaySec - kTimeToleranceSec ? Verdict::Reset : Verdict::Watching;
}

engine::Vector3 FallBelowRoadWatchdog::RoadNormal(const engine::SplineSample& sample) {
    const engine::Vector3 normal = engine::Vector3::Cross(sample.forward, sample.right());
    // The zero vector has y = 0, below kMinNormalY, so Judge answers Clear for a degenerate
    // sample.
    return normal.magnitude() <= kMinNormalLength ? engine::Vector3::zero
                                                  : engine::Vector3::Normalize(normal);
}

void FallBelowRoadWatchdog::Forget() {
    tracked_ = {};
    timerStartSec_ = -1.0f;
}

}  // namespace zephrin
