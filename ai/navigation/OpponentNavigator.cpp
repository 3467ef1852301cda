/*
 * Moves a trigger box along the road ahead of an AI car and keeps a target point for the car,
 * choosing another lane when something enters the box. Setup has to supply the driver, settings
 * and lane offsets before UpdateTarget or the trigger callbacks do any work. UpdateTarget then
 * either slides box and target forward during a lane change, or runs the placement step held in a
 * member pointer; the trigger callbacks reach ChooseLane, which swaps that pointer after a
 * successful attempt. Two flags track a change separately: targetReached_ covers the movement of
 * box and target, laneChangeActive_ the temporary steering values, and either can end first. Road
 * samples are derived from world points and are projected again when the road's segments change.
 */
#include "ai/navigation/OpponentNavigator.h"

#include "ai/navigation/INavigatorDriver.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

namespace zephrin {

using engine::SplineSample;
using engine::Vector3;

namespace {

// The key under which the timer is both started and cancelled; the two must match or a cancelled
// lane change would still fire its callback.
constexpr const char* kAfterChangeLineDuration = "AfterChangeLineDuration";
// Added to both ends of each cast, so it raises the line without tilting it.
const Vector3 kLift(0.0f, 0.5f, 0.0f);

}  // namespace

// Builds the object in a dormant state: Awake turns the trigger off, and it stays off until Setup
// has supplied a driver.
OpponentNavigator& OpponentNavigator::CreateFor(engine::Transform& car) {
    engine::GameObject& object = engine::GameObject::Create("Navigator" + car.gameObject().name());
    const int layer = engine::LayerMask::NameToLayer("OpponentNavigator");
    // A negative index means the layer name is not defined; the object then stays on the layer it
    // was created with.
    if (layer >= 0) {
        object.SetLayer(layer);
    }
    object.transform().SetPositionAndRotation(car.position() + car.forward() * kStartAhead, car.rotation());
    // The collider goes on before the navigator because Awake looks it up on the same object.
    object.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    return object.AddComponent<OpponentNavigator>();
}

void OpponentNavigator::Awake() {
    cachedTransform_ = &transform();
    cachedObject_ = &gameObject();
    trigger_ = GetComponent<engine::BoxCollider>();
    SetTriggerEnabled(false);
    trafficMask_ = engine::LayerMask::GetMask("Traffic");
    // UpdateTarget calls through this pointer without a check, so it needs a value before the
    // first lane choice.
    placementStep_ = &OpponentNavigator::FollowStep;
}

// The timer and the road callbacks capture this object, so both must be released before it goes
// away.
void OpponentNavigator::OnDestroy() {
    CancelInvoke(kAfterChangeLineDuration);
    UnsubscribeRoadEvents();
}

// The driver and settings are kept as pointers and must outlive their use here; the lane offsets
// are copied. Offsets are measured toward the road sample's right and are expected to rise with
// the lane index, because moving to a higher lane adds a rightward shift.
void OpponentNavigator::Setup(INavigatorDriver& driver, const OpponentNavigation& settings,
                              const std::vector<float>& laneOffsets) {
    driver_ = &driver;
    settings_ = &settings;
    laneOffsets_ = laneOffsets;
    if (laneOffsets_.empty()) {
        // The car would have no lane to follow: keep it on the road's middle.
        engine::Log::Error("OpponentNavigator.Setup: lane offsets must not be empty");
        laneOffsets_.push_back(0.0f);
    }
    // Relies on the list being non-empty, which the fallback lane above ensures. Three offsets
    // give lastLane_ 2 and a start in lane 1; a single offset gives 0 for both.
    lastLane_ = static_cast<int32_t>(laneOffsets_.size()) - 1;
    currentLane_ = laneOffsets_.size() >= 2 ? 1 : 0;
    // With one lane there is nothing to change to, so the attempt becomes a side step within the
    // road.
    laneChangeAttempt_ =
        laneOffsets_.size() == 1 ? &OpponentNavigator::TrySideStep : &OpponentNavigator::TryChangeToLane;
    SetTriggerEnabled(true);
    // There is no earlier placement to interpolate from, so the next step puts the box straight at
    // the look-ahead point.
    placeDirectly_ = true;
    laneChangeActive_ = false;
    targetReached_ = true;
    if (trigger_ != nullptr) {
        trigger_->SetSize(settings.navigatorColliderSize);
    }
    // Starts the crawl clock now; otherwise a car that has just been set up could already count as
    // stuck in a queue.
    lastMovingTime_ = engine::Time::fixedTimeAsDouble();
    SubscribeRoadEvents();
}

void OpponentNavigator::Resume() {
    SubscribeRoadEvents();
    gameObject().SetActive(true);
}

void OpponentNavigator::Suspend() {
    // The samples go stale while suspended, so the first step after Resume must not interpolate
    // from them.
    placeDirectly_ = true;
    if (laneChangeActive_) {
        CancelInvoke(kAfterChangeLineDuration);
    }
    // Runs even when no change is active, so the driver is left with its normal steering values.
    // The pending timer is cancelled first so that it cannot fire later.
    AfterChangeLineDuration();
    targetReached_ = true;
    gameObject().SetActive(false);
    UnsubscribeRoadEvents();
}

void OpponentNavigator::BeginLaneChange() {
    if (settings_ != nullptr) {
        StartLaneChangeSteering(settings_->changeLineDuration);
    }
}

void OpponentNavigator::EndLaneChange() {
    CancelLaneChangeSteering();
}

float OpponentNavigator::CurrentLaneOffset() const {
    return laneOffsets_.empty() ? 0.0f : laneOffsets_[static_cast<std::size_t>(currentLane_)];
}

// Writes the lateral offsets the car may move out to and returns how many were written. With
// offsets -3, 0, 3, the car settled in lane 1 and blueDotOffsetX at 2, it writes -2 and 2 and
// returns 2; in an edge lane it returns 1. During a change there is just the one already being
// taken. Without any lanes it returns 0.
int32_t OpponentNavigator::GetExitLaneOffsets(std::span<float> offsets) const {
    if (offsets.size() < 3) {
        throw NavigatorArgumentError("Traffic exit buffer must contain at least three entries.", "offsets");
    }
    if (laneOffsets_.empty()) {
        return 0;
    }
    if (targetReached_) {
        if (lastLane_ == 0) {
            offsets[0] = ExitOffsetToward(0);
            return 1;
        }
        int32_t count = 0;
        if (currentLane_ > 0) {
            offsets[static_cast<std::size_t>(count++)] = ExitOffsetToward(currentLane_ - 1);
        }
        if (currentLane_ < lastLane_) {
            offsets[static_cast<std::size_t>(count++)] = ExitOffsetToward(currentLane_ + 1);
        }
        return count;
    }
    if (lastLane_ == 0) {
        // A side step has no lane offset of its own, so the offset is recovered by projecting the
        // target onto the road's right axis.
        offsets[0] = Vector3::Dot(targetPoint_ - targetSample_.position, targetSample_.right());
    } else {
        offsets[0] = targetLaneOffset_;
    }
    return 1;
}

// Advances the navigator by one physics step; the time increments assume one call per step.
void OpponentNavigator::UpdateTarget(Vector3 carPosition) {
    // Drops the projection kept from the previous step, since the road may have changed since
    // then.
    lastProjectedRoad_ = nullptr;
    if (driver_ == nullptr || settings_ == nullptr) {
        return;
    }
    // OnTriggerStay measures how long the car has been crawling from this time.
    if (driver_->carSpeedKmh() >= kCrawlKmh) {
        lastMovingTime_ = engine::Time::fixedTimeAsDouble();
    }
    if (!targetReached_) {
        Project(Position(), leadSample_, leadHint_);
        // The car has drawn level with the box or passed it along the road, so the change counts
        // as finished whatever the distance to the target.
        bool reached = leadSample_.percent <= driver_->roadSample().percent;
        if (!reached) {
            laneChangeTime_ += engine::Time::fixedDeltaTime();
            const float distance = Vector3::Distance(targetPoint_, carPosition);
            // The target has run too far ahead; ending the change lets the placement step below
            // bring it back to the look-ahead distance.
            if (distance > settings_->maxDistance) {
                reached = true;
            } else {
                // This limit is compared with the squared distance, so 16 means within 4 units. Up
                // to changeLineIgnoreDuration the fixed limit applies; after that it comes from
                // the speed curve, times the scale set by the attempt that started the change.
                const float threshold =
                    laneChangeTime_ > settings_->changeLineIgnoreDuration
                        ? settings_->changeLinePointCarMinDistSqrAnim.Evaluate(driver_->carSpeedKmh()) *
                              reachDistanceScale_
                        : settings_->changeLinePointCarMinDistSqr2;
                reached = distance * distance < threshold;
            }
        }
        if (!reached) {
            const Vector3 step =
                leadSample_.forward * (settings_->changeLineSpeed * engine::Time::fixedDeltaTime());
            // Box and target take the same step along the road, so the gap between them stays
            // constant until the change ends. Both samples are then refreshed to match the moved
            // points.
            targetPoint_ += step;
            cachedTransform_->SetPositionAndRotation(Position() + step, leadSample_.rotation());
            Project(Position(), positionSample_, positionHint_);
            Project(targetPoint_, targetSample_, targetHint_);
            CheckLineOfSight();
            return;
        }
        targetReached_ = true;
    }
    (this->*placementStep_)(carPosition);
    // Has to follow the placement, because it tests the line to the target point just set.
    CheckLineOfSight();
    placeDirectly_ = false;
}

Vector3 OpponentNavigator::Position() const {
    // Falls back to the component's own transform when Awake has not cached one yet.
    return cachedTransform_ != nullptr ? cachedTransform_->position() : transform().position();
}

// Box and target shift by the same displacement, then their samples are rebuilt, since those still
// describe the place before the jump.
void OpponentNavigator::OnTeleported(Vector3 displacement) {
    cachedTransform_->SetPosition(Position() + displacement);
    targetPoint_ += displacement;
    ReprojectSamples();
}

void OpponentNavigator::Destroy() {
    // The engine:: qualifier is required: unqualified, the name would find this member function
    // instead.
    engine::Destroy(gameObject());
}

int32_t OpponentNavigator::AddLaneChangeFailed(std::function<void()> callback) {
    return laneChangeFailed_.Add(std::move(callback));
}

bool OpponentNavigator::RemoveLaneChangeFailed(int32_t id) {
    return laneChangeFailed_.Remove(id);
}

void OpponentNavigator::OnTriggerEnter(engine::Collider&) {
    if (driver_ == nullptr || settings_ == nullptr) {
        return;
    }
    lastChoiceTime_ = engine::Time::fixedTimeAsDouble();
    ChooseLane();
}

// Crawling in a queue, the box keeps holding the slow vehicle ahead and no new entry comes: without a
// fresh try the car would push on behind it for minutes beside a free lane, as a player never would.
void OpponentNavigator::OnTriggerStay(engine::Collider& other) {
    // A retry needs a second lane, a finished change and normal steering; otherwise it would
    // restart a manoeuvre already under way.
    if (driver_ == nullptr || settings_ == nullptr || lastLane_ == 0 || !targetReached_ ||
        laneChangeActive_) {
        return;
    }
    const double now = engine::Time::fixedTimeAsDouble();
    const engine::Rigidbody* held = other.attachedRigidbody();
    // Both clocks must have run out: the car has crawled long enough, and enough time has passed
    // since the last choice, including one made on entry. Colliders without a body and the car's
    // own body do not count as a queue.
    if (now - lastMovingTime_ < kCrawlSeconds || now - lastChoiceTime_ < kCrawlRetrySeconds ||
        held == nullptr || held == driver_->body()) {
        return;
    }
    lastChoiceTime_ = now;
    // Set just for this call, it makes LaneCastBlocked disregard vehicles nearer to the lane being
    // left.
    crawlRetry_ = true;
    ChooseLane();
    crawlRetry_ = false;
}

// Clamping the curve keeps the result between minDistance and maxDistance: with 10 and 30, a curve
// value of 0.5 gives 20.
float OpponentNavigator::LookDistance() const {
    const float t =
        engine::Mathf::Clamp01(settings_->OpponentNavigationSpeedDistance.Evaluate(driver_->speedFactor()));
    return settings_->minDistance + t * (settings_->maxDistance - settings_->minDistance);
}

float OpponentNavigator::LaneOrPursuitOffset(bool& pursuit) const {
    float offset = driver_->GetPursuitOffset(pursuit);
    // Outside pursuit, an offset of exactly zero means the driver has no preference and the lane
    // decides. In pursuit a zero is honoured and keeps the box on the road's middle.
    if (!pursuit && offset == 0.0f) {
        offset = CurrentLaneOffset();
    }
    return offset;
}

// Used where box and target are the same point: it is placed at the lane or pursuit offset, at a
// road position eased toward the look-ahead point.
void OpponentNavigator::FollowStep(Vector3 carPosition) {
    const Vector3 forward = driver_->roadSample().forward;
    // Dropping the vertical part of the direction keeps the look-ahead point at the car's height
    // on slopes.
    Project(carPosition + Vector3(forward.x, 0.0f, forward.z) * LookDistance(), leadSample_, leadHint_);
    bool pursuit = false;
    const float offset = LaneOrPursuitOffset(pursuit);
    lateralOffset_ = offset;
    Vector3 point;
    if (placeDirectly_) {
        point = leadSample_.position + leadSample_.right() * offset;
    } else {
        // Moves a fixed share of the remaining gap on each call: from 0.40 toward 0.44 with lerpT
        // 0.25 gives 0.41. No time step enters, so the pace depends on how often this is called.
        const double percent =
            positionSample_.percent + (leadSample_.percent - positionSample_.percent) * settings_->lerpT;
        if (engine::LevelGenerator* road = Road()) {
            scratchSample_ = road->Evaluate(percent);
        }
        point = scratchSample_.position + scratchSample_.right() * offset;
    }
    targetPoint_ = point;
    cachedTransform_->SetPositionAndRotation(point, leadSample_.rotation());
    Project(point, positionSample_, positionHint_);
    // The target is the placement point itself, so its sample can be copied rather than projected.
    targetSample_ = positionSample_;
}

// Works like FollowStep, but outside pursuit the target keeps its own offset. The box follows the
// lane centre while the target stays at targetLaneOffset_, where the lane change left it.
void OpponentNavigator::EdgeLaneFollowStep(Vector3 carPosition) {
    const Vector3 forward = driver_->roadSample().forward;
    Project(carPosition + Vector3(forward.x, 0.0f, forward.z) * LookDistance(), leadSample_, leadHint_);
    bool pursuit = false;
    const float offset = LaneOrPursuitOffset(pursuit);
    lateralOffset_ = offset;
    Vector3 point;
    if (placeDirectly_) {
        // Direct placement puts the target back on the box's offset, dropping any shift left from
        // an earlier lane change.
        targetLaneOffset_ = offset;
        point = leadSample_.position + leadSample_.right() * offset;
        targetPoint_ = point;
    } else {
        engine::LevelGenerator* road = Road();
        const double percent =
            positionSample_.percent + (leadSample_.percent - positionSample_.percent) * settings_->lerpT;
        if (road != nullptr) {
            scratchSample_ = road->Evaluate(percent);
        }
        point = scratchSample_.position + scratchSample_.right() * lateralOffset_;
        if (pursuit) {
            targetPoint_ = point;
        } else {
            // The target eases along the road from its own last position, so box and target can be
            // at different distances while they close up.
            const double targetPercent =
                targetSample_.percent + (leadSample_.percent - targetSample_.percent) * settings_->lerpT;
            if (road != nullptr) {
                scratchSample_ = road->Evaluate(targetPercent);
            }
            targetPoint_ = scratchSample_.position + scratchSample_.right() * targetLaneOffset_;
        }
    }
    cachedTransform_->SetPositionAndRotation(point, leadSample_.rotation());
    Project(point, positionSample_, positionHint_);
    // A target on the placement point itself (placed directly, or in pursuit) projects to the same
    // answer, and leaves its hint where the placement's went.
    SplineSample same;
    if (lastProjectedRoad_ != nullptr && LastProjected(*lastProjectedRoad_, targetPoint_, same)) {
        targetSample_ = same;
        targetHint_ = positionHint_;
        return;
    }
    Project(targetPoint_, targetSample_, targetHint_);
}

// Picks a neighbouring lane, tries it, then tries the one on the other side if there is one. When
// both attempts fail the box is pulled back and the listeners are told.
void OpponentNavigator::ChooseLane() {
    // The attempts and FallBack measure from leadSample_, so it must first describe the road at
    // the box rather than at the look-ahead point.
    Project(Position(), leadSample_, leadHint_);
    if (lastLane_ == 0) {
        // The argument is ignored by the side step, which also never reports failure, so a
        // one-lane road does not reach FallBack.
        if ((this->*laneChangeAttempt_)(0)) {
            placementStep_ = &OpponentNavigator::FollowStep;
        }
        return;
    }
    const int32_t c = currentLane_;
    int32_t primary = 0;
    int32_t secondary = 0;
    if (c == 0) {
        primary = secondary = 1;
    } else if (c == lastLane_) {
        towardHigherLane_ = false;
        primary = secondary = lastLane_ - 1;
    } else {
        // In a middle lane the last direction tried goes first.
        primary = towardHigherLane_ ? c + 1 : c - 1;
        secondary = towardHigherLane_ ? c - 1 : c + 1;
        float primaryClearance = 0.0f;
        float secondaryClearance = 0.0f;
        // The order changes just when both sides report a value and the second is clearly higher:
        // 14 against 12 swaps, 12.005 against 12 does not, so near ties keep the current
        // direction.
        if (driver_->TryGetDenseTrafficSpeed(ExitOffsetToward(primary), primaryClearance) &&
            driver_->TryGetDenseTrafficSpeed(ExitOffsetToward(secondary), secondaryClearance) &&
            secondaryClearance > primaryClearance + 0.01f) {
            std::swap(primary, secondary);
        }
    }
    const auto stepFor = [this](int32_t lane) {
        return lane == 0 || lane == lastLane_ ? &OpponentNavigator::EdgeLaneFollowStep
                                              : &OpponentNavigator::FollowStep;
    };
    // Must be set before the attempt, which uses it to decide on which side to put the target. If
    // both attempts fail it keeps the last direction tried, and the next choice from a middle lane
    // starts there.
    towardHigherLane_ = primary > c;
    if ((this->*laneChangeAttempt_)(primary)) {
        // The placement step changes after a success only; a refused attempt leaves the current
        // one running.
        placementStep_ = stepFor(primary);
        return;
    }
    if (secondary != primary) {
        towardHigherLane_ = secondary > c;
        if ((this->*laneChangeAttempt_)(secondary)) {
            placementStep_ = stepFor(secondary);
            return;
        }
    }
    FallBack();
    laneChangeFailed_.Raise();
}

// Sweeps a box from the car to the navigator's place in the new lane, then looks beside the car.
// Both tests come before the box, target or lane are touched, so a refusal leaves those as they
// were.
bool OpponentNavigator::TryChangeToLane(int32_t lane) {
    const SplineSample& s = leadSample_;
    const Vector3 right = s.right();
    castEnd_ = s.position + right * laneOffsets_[static_cast<std::size_t>(lane)] +
               s.forward * settings_->nextLineBoxColliderEndShift + kLift;
    castOrigin_ =
        CarBodyPosition() + driver_->carTransform().forward() * settings_->nextLineBoxColliderShift + kLift;
    castCentre_ = (castOrigin_ + castEnd_) * 0.5f;
    const Vector3 delta = castEnd_ - castOrigin_;
    castLength_ = delta.magnitude();
    // Avoids dividing by zero when both ends coincide.
    const Vector3 direction = castLength_ > 0.00001f ? delta / castLength_ : Vector3::zero;
    // Turns the cast box so that its local negative Z axis points along the sweep.
    castRotation_ = engine::Quaternion::FromToRotation(Vector3(0.0f, 0.0f, -1.0f), direction);
    if (LaneCastBlocked(direction, lane)) {
        return false;
    }
    if (VehicleBeside(lane)) {
        return false;
    }
    const Vector3 navigatorPosition = castEnd_ + s.forward * settings_->changeLineSingleForwardShift;
    cachedTransform_->SetPosition(navigatorPosition);
    // The target starts from the lane being left, not the new one. Going from offset 0 to offset 3
    // with blueDotOffsetX at 2, the box stands at 3 and the target at 2.
    Vector3 target = s.position + right * laneOffsets_[static_cast<std::size_t>(currentLane_)] +
                     s.forward * settings_->changeLineSingleForwardShift;
    target.y = navigatorPosition.y;
    targetPoint_ =
        target + right * (towardHigherLane_ ? settings_->blueDotOffsetX : -settings_->blueDotOffsetX);
    // Must precede the update of currentLane_: the offset is counted from the old lane, and
    // afterwards it would be taken from the new one.
    targetLaneOffset_ = ExitOffsetToward(lane);
    currentLane_ = lane;
    StartLaneChangeSteering(settings_->changeLineDuration);
    targetReached_ = false;
    laneChangeTime_ = 0.0f;
    reachDistanceScale_ = settings_->changeLinePointCarMinDistSqr;
    return true;
}

bool OpponentNavigator::LaneCastBlocked(Vector3 direction, int32_t lane) {
    castHit_ = engine::RaycastHit{};
    // An ordinary choice needs just the first hit. A crawl retry has to look at each hit, because
    // the nearest may be the queue the car wants to leave.
    if (!crawlRetry_) {
        return engine::Physics::BoxCast(castOrigin_, settings_->boxColliderHalfSize, direction, castHit_,
                                        castRotation_, castLength_, trafficMask_) &&
               castHit_.transform() != &driver_->carTransform();
    }
    int count = 0;
    for (;;) {
        count =
            engine::Physics::BoxCastNonAlloc(castOrigin_, settings_->boxColliderHalfSize, direction,
                                             std::span(hitBuffer_), castRotation_, castLength_, trafficMask_);
        // A full buffer may have dropped hits, so it is doubled and the cast repeated until there
        // is room to spare; the larger buffer is kept for later casts.
        if (count < static_cast<int>(hitBuffer_.size())) {
            break;
        }
        hitBuffer_.resize(hitBuffer_.size() * 2);
    }
    const float from = laneOffsets_[static_cast<std::size_t>(currentLane_)];
    const float to = laneOffsets_[static_cast<std::size_t>(lane)];
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = hitBuffer_[static_cast<std::size_t>(i)];
        if (hit.transform() == &driver_->carTransform()) {
            continue;
        }
        // The queue the car leaves lies in its own lane; the diagonal cast clips its rear corners, which
        // the car steers round at a crawl.
        const engine::Rigidbody* body = hit.collider != nullptr ? hit.collider->attachedRigidbody() : nullptr;
        if (body != nullptr) {
            const float lateral = Vector3::Dot(body->position() - leadSample_.position, leadSample_.right());
            // Compares the body's sideways position with both lanes. Leaving 0 for 3, a body at
            // 1.2 is nearer the old lane and is skipped; one at 1.5 is a tie and blocks. A hit
            // without a body is not excused this way and blocks.
            if (std::abs(lateral - from) < std::abs(lateral - to)) {
                continue;
            }
        }
        castHit_ = hit;
        return true;
    }
    return false;
}

// The cast starts ahead of the car and runs off to the lead point: a vehicle level with the car or just
// behind it in the new lane is never in it.
bool OpponentNavigator::VehicleBeside(int32_t lane) const {
    const engine::Transform& car = driver_->carTransform();
    const float shift =
        laneOffsets_[static_cast<std::size_t>(lane)] - laneOffsets_[static_cast<std::size_t>(currentLane_)];
    // Shifted sideways by the gap between the lanes and 1.5 back. With a half length of 3.5, the
    // box reaches 2 ahead of the car's position and 5 behind it.
    const Vector3 beside = CarBodyPosition() + leadSample_.right() * shift - car.forward() * 1.5f + kLift;
    std::array<engine::Collider*, 8> found{};
    const int count = engine::Physics::OverlapBoxNonAlloc(beside, Vector3(0.9f, 0.8f, 3.5f), found,
                                                           car.rotation(), trafficMask_);
    for (int i = 0; i < count; ++i) {
        const engine::Collider* collider = found[static_cast<std::size_t>(i)];
        // The car's own colliders, including those on its child objects, can lie inside this box
        // and must not block the change.
        if (collider != nullptr && &collider->transform() != &car && !collider->transform().IsChildOf(car)) {
            return true;
        }
    }
    return false;
}

bool OpponentNavigator::TrySideStep(int32_t) {
    // Only the target moves aside; the box stays where it is until the following steps carry both
    // forward.
    targetPoint_ = Position() + leadSample_.right() * settings_->changeLineSoloBlueDotOffsetX;
    StartLaneChangeSteering(settings_->changeLineSoloDuration);
    targetReached_ = false;
    // Keeps the box from starting another side step during this one. AfterChangeLineDuration turns
    // it on again, whether the timer or an early cancel calls it.
    SetTriggerEnabled(false);
    reachDistanceScale_ = settings_->changeLineSoloPointCarMinDistSqr;
    return true;
}

// Gives the current lane's offset shifted by blueDotOffsetX toward the given lane; the distance to
// that lane plays no part. With a single lane the argument is ignored and the solo shift is used.
float OpponentNavigator::ExitOffsetToward(int32_t lane) const {
    const float current = CurrentLaneOffset();
    if (lastLane_ == 0) {
        return current + settings_->changeLineSoloBlueDotOffsetX;
    }
    return currentLane_ < lane ? current + settings_->blueDotOffsetX : current - settings_->blueDotOffsetX;
}

void OpponentNavigator::StartLaneChangeSteering(float duration) {
    // Without this, the timer of an earlier change would end the new one too soon.
    CancelInvoke(kAfterChangeLineDuration);
    Invoke(kAfterChangeLineDuration, duration, [this] { AfterChangeLineDuration(); });
    if (driver_ != nullptr) {
        NavigatorSteering& steering = driver_->steering();
        steering.steeringFilterPrimed = false;
        steering.sideRaysOnly = settings_->onlySideRacast;
        steering.navinput = settings_->changeLineNavInput;
        steering.steerpower = settings_->changeLineSteerpower;
        steering.smoothedSteerint = static_cast<float>(settings_->changeLineSmooth);
    }
    laneChangeActive_ = true;
}

// The common end of a lane change, reached by timer, cancel or Suspend. It leaves targetReached_
// alone, so box and target may still be gliding forward after normal steering is back.
void OpponentNavigator::AfterChangeLineDuration() {
    if (driver_ != nullptr && settings_ != nullptr) {
        NavigatorSteering& steering = driver_->steering();
        steering.steeringFilterPrimed = false;
        steering.sideRaysOnly = false;
        steering.navinput = settings_->navInput;
        steering.steerpower = settings_->steerpower;
        steering.smoothedSteerint = static_cast<float>(settings_->smooth);
    }
    laneChangeActive_ = false;
    SetTriggerEnabled(true);
}

void OpponentNavigator::CancelLaneChangeSteering() {
    // The guard makes repeated calls harmless: with no change active, neither the steering values
    // nor the trigger are touched.
    if (laneChangeActive_) {
        CancelInvoke(kAfterChangeLineDuration);
        AfterChangeLineDuration();
    }
}

// Ends the lane change steering early when an obstacle stands between the car and its target. Hits
// on the car itself are skipped, and the order of the hits does not matter because one foreign
// collider is enough.
void OpponentNavigator::CheckLineOfSight() {
    if (!laneChangeActive_ || driver_ == nullptr) {
        return;
    }
    const Vector3 from = CarBodyPosition() + kLift;
    const Vector3 to = targetPoint_ + kLift;
    const float length = Vector3::Distance(from, to);
    // With car and target at the same spot there is no direction to cast in, and the division
    // below would fail.
    if (length <= 0.001f) {
        return;
    }
    const Vector3 direction = (to - from) / length;
    int count = 0;
    for (;;) {
        count = engine::Physics::RaycastNonAlloc(from, direction, std::span(hitBuffer_), length,
                                                 driver_->obstacleLayers(),
                                                 engine::QueryTriggerInteraction::Ignore);
        if (count < static_cast<int>(hitBuffer_.size())) {
            break;
        }
        hitBuffer_.resize(hitBuffer_.size() * 2);
    }
    const engine::Rigidbody* ownBody = driver_->body();
    const engine::Transform& car = driver_->carTransform();
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = hitBuffer_[static_cast<std::size_t>(i)];
        const engine::Transform* hitTransform = hit.transform();
        if (hit.collider == nullptr || (ownBody != nullptr && hit.collider->attachedRigidbody() == ownBody)) {
            continue;
        }
        if (hitTransform != nullptr && (hitTransform == &car || hitTransform->IsChildOf(car))) {
            continue;
        }
        CancelLaneChangeSteering();
        return;
    }
}

// Moves the box back along the road after a failed choice. Once pulled back it can enter a vehicle
// anew, which gives OnTriggerEnter another chance.
void OpponentNavigator::FallBack() {
    engine::LevelGenerator* road = Road();
    if (road == nullptr) {
        return;
    }
    double travelled = 0.0;
    const double percent = road->Travel(leadSample_.percent, kFallBackDistance, -1, travelled);
    leadSample_ = road->Evaluate(percent);
    const Vector3 right = leadSample_.right();
    const Vector3 point = leadSample_.position + right * lateralOffset_;
    // Compares squared distances, so a limit of 25 would mean 5 units. Too close to the car, the
    // box stays where it is.
    if ((point - CarBodyPosition()).sqrMagnitude() <= kFallBackMinSqrDistance) {
        return;
    }
    cachedTransform_->SetPosition(point);
    // Both samples move with the box; otherwise the next interpolation would start from the place
    // it has just left.
    positionSample_ = leadSample_;
    targetSample_ = leadSample_;
    targetPoint_ = followsEdgeLane() ? leadSample_.position + right * targetLaneOffset_ : point;
}

// Works from the world points, since stored road percentages may no longer match them once the
// segments have changed.
void OpponentNavigator::ReprojectSamples() {
    Project(Position(), positionSample_, positionHint_);
    Project(targetPoint_, targetSample_, targetHint_);
}

void OpponentNavigator::SubscribeRoadEvents() {
    // Drops any earlier subscription first, so that calling Setup and Resume in turn does not
    // register the callbacks twice.
    UnsubscribeRoadEvents();
    engine::LevelGenerator* road = Road();
    if (road == nullptr) {
        return;
    }
    subscribedRoad_ = road;
    segmentAddedId_ = road->onSegmentAdded.Add([this](engine::LevelSegment&) { ReprojectSamples(); });
    segmentRemovedId_ = road->onSegmentRemoved.Add([this](engine::LevelSegment&) { ReprojectSamples(); });
}

void OpponentNavigator::UnsubscribeRoadEvents() {
    // Uses the remembered road rather than the driver's current one, because the ids belong to the
    // road they were issued by.
    if (engine::LevelGenerator* road = subscribedRoad_.Get()) {
        road->onSegmentAdded.Remove(segmentAddedId_);
        road->onSegmentRemoved.Remove(segmentRemovedId_);
    }
    subscribedRoad_.Reset();
    segmentAddedId_ = -1;
    segmentRemovedId_ = -1;
}

void OpponentNavigator::SetTriggerEnabled(bool enabled) {
    if (trigger_ != nullptr) {
        trigger_->SetEnabled(enabled);
    }
}

Vector3 OpponentNavigator::CarBodyPosition() const {
    // Needs a driver; callers check for one beforehand.
    const engine::Rigidbody* body = driver_->body();
    return body != nullptr ? body->position() : driver_->carTransform().position();
}

void OpponentNavigator::Project(Vector3 point, SplineSample& sample, engine::ProjectionHint& hint) {
    // Cleared first, so a failed projection or a missing road leaves no older answer for
    // LastProjected to return.
    lastProjectedRoad_ = nullptr;
    if (const engine::LevelGenerator* road = Road()) {
        if (road->Project(point, sample, hint)) {
            lastProjectedRoad_ = road;
            lastProjectedPoint_ = point;
            lastProjectedSample_ = sample;
        }
    }
}

bool OpponentNavigator::LastProjected(const engine::LevelGenerator& road, Vector3 point,
                                      SplineSample& sample) const {
    // Bit for bit: a projection's answer is the same for the same bits of the point, whatever hint
    // it started from.
    const auto same = [](float a, float b) {
        // Unlike a float comparison, this treats 0.0 and -0.0 as different; a mismatch costs just
        // one more projection.
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    if (lastProjectedRoad_ != &road || !same(point.x, lastProjectedPoint_.x) ||
        !same(point.y, lastProjectedPoint_.y) || !same(point.z, lastProjectedPoint_.z)) {
        return false;
    }
    sample = lastProjectedSample_;
    return true;
}

engine::LevelGenerator* OpponentNavigator::Road() const {
    return driver_ != nullptr ? driver_->road() : nullptr;
}

}  // namespace zephrin
