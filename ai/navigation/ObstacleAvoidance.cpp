/*
 * Breaks the tie when steering votes on one body pull left and right about equally, so that the
 * car picks a side instead of driving straight at it. Votes pile up through AddVote until Reset;
 * TryGetAvoidance then finds the nearest such body ahead, times the moment the noses meet and
 * tries the side nearer the target point first. A side is accepted when the shift stays in the
 * lane band, fits in the time left and IsPassClear finds nothing in the way. The surroundings are
 * gathered into member buffers that IsPassClear reads, so GatherAround has to run before it.
 */
#include "ai/navigation/ObstacleAvoidance.h"

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zephrin {

namespace {

using engine::Bounds;
using engine::Vector3;

constexpr float kStandingSpeed = 0.0001f;
/// Votes on a body cancel out when their sum is within this share of their spread.
constexpr float kDeadlockShare = 0.15f;
// A side whose votes add up to no more than this does not count as pulling, so a faint opposite
// vote makes no deadlock.
constexpr float kLeastVote = 0.01f;
/// Below this closing speed there is nothing to pass, m/s.
constexpr float kLeastClosing = 1.0f;
/// Sideways speed of the manoeuvre, m/s.
constexpr float kSidewaysSpeed = 3.0f;
/// Extra lateral room beyond the clearance, so that the held line clears the obstacle itself, m.
constexpr float kSideRoom = 0.1f;
/// Vertical room of the pass, m.
constexpr float kHeadroom = 0.2f;

// The overlap buffer is really filled to this size, since the query writes into existing entries;
// the other capacities are mere reservations that the lists may outgrow.
constexpr std::size_t kOverlapCapacity = 64;
constexpr std::size_t kBodyColliderCapacity = 16;
constexpr std::size_t kExtraCapacity = 256;
constexpr std::size_t kRunnerCapacity = 100;

/// Half extent of a box with these extents along an axis (Σ |axis_k| × extent_k).
float AlongAxis(Vector3 axis, Vector3 extents) {
    // The axis must have unit length. For axis (0.6, 0, 0.8) and extents (1, 0.5, 2) the result is
    // 0.6 + 1.6 = 2.2.
    return std::fabs(axis.x) * extents.x + std::fabs(axis.y) * extents.y + std::fabs(axis.z) * extents.z;
}

bool Usable(const engine::Collider& collider) { return collider.isActiveAndEnabled(); }

/// Clips [from, to] to the times when |p + v t| <= s; false when nothing is left.
bool ClipSlab(float p, float v, float s, float& from, float& to) {
    // v must not be near zero, which OverlapsDuring checks first. With p = 3, v = -1, s = 2 the
    // quotients are 5 and 1, swapped to the interval 1 to 5; mere touching counts as inside.
    float enter = (-s - p) / v;
    float leave = (s - p) / v;
    if (enter > leave) {
        std::swap(enter, leave);
    }
    from = std::max(from, enter);
    to = std::min(to, leave);
    return from <= to;
}

}  // namespace

ObstacleAvoidance::ObstacleAvoidance()
    : runnerSource([](std::vector<engine::Ref<TrafficLaneRunner>>& runners) {
          TrafficController::GetAllActiveRunners(runners);
      }) {
    overlapResults_.resize(kOverlapCapacity);
    bodyColliders_.reserve(kBodyColliderCapacity);
    extraColliders_.reserve(kExtraCapacity);
    extraSet_.reserve(kExtraCapacity);
    runners_.reserve(kRunnerCapacity);
}

// Keeps the memory of the lists and the grown overlap buffer. Old pointers stay in that buffer,
// but a count of zero keeps them from being read.
void ObstacleAvoidance::Reset() {
    voteCount_ = 0;
    overlapCount_ = 0;
    bodyColliders_.clear();
    extraColliders_.clear();
    // Clearing a hash set wipes all its buckets even when it holds nothing, as it mostly does here.
    if (!extraSet_.empty()) {
        extraSet_.clear();
    }
    runners_.clear();
    gatherCount_ = 0;
}

// Drops a vote silently when it has no body, collider or input, or when the table is full.
// Repeated votes on one body are kept apart here and added up by SumVotesOn.
void ObstacleAvoidance::AddVote(engine::Rigidbody* body, engine::Collider* collider, float input) {
    if (body == nullptr || collider == nullptr || input == 0.0f || voteCount_ >= kMaxVotes) {
        return;
    }
    votes_[static_cast<std::size_t>(voteCount_++)] = Vote{body, collider, input};
}

// On success `side` is 1 towards `right` or -1 away from it; on each false return both outputs are
// 0. The checks run from cheap to costly, with the physics query left until a side has passed the
// lane and time tests.
bool ObstacleAvoidance::TryGetAvoidance(const engine::Rigidbody& body,
                                        std::span<const engine::Ref<engine::Collider>> colliders, int32_t layerMask,
                                        const CarController* playerCar,
                                        std::span<const engine::Ref<AICarController>> opponents, int32_t& side,
                                        float& strength, Vector3 forward, Vector3 right, Vector3 up,
                                        Vector3 roadPosition, Vector3 targetPoint, float minLaneOffset,
                                        float maxLaneOffset) {
    side = 0;
    strength = 0.0f;
    if (minLaneOffset >= maxLaneOffset) {
        return false;
    }
    Obstacle obstacle;
    if (!FindDeadlockedObstacle(body, forward, obstacle)) {
        return false;
    }
    Plan plan;
    plan.forward = forward;
    plan.right = right;
    plan.up = up;
    if (!TryTimePass(body, colliders, *obstacle.body, plan)) {
        return false;
    }
    const Vector3 ownCentre = plan.own.center();
    // Centre-to-centre distance at which the two bodies lie side by side with room between them.
    const float separation =
        plan.halfWidth + AlongAxis(right, plan.obstacle.extents()) + kClearance + kSideRoom;
    const int32_t preferred = Vector3::Dot(right, targetPoint - ownCentre) >= 0.0f ? 1 : -1;
    // Measured from the road position, because the lane limits are road offsets while the shift
    // counts from the car's present place. The limits bound the car's centre, not its flanks.
    plan.ownLateral = Vector3::Dot(right, ownCentre - roadPosition);
    const float gap = Vector3::Dot(right, plan.obstacle.center() - ownCentre);
    // The obstacle may move sideways before the noses meet, so the shift aims at where it will be
    // then, not where it is now.
    const float drift = plan.contactTime * Vector3::Dot(right, plan.obstacleVelocity);
    bool gathered = false;
    for (const int32_t s : {preferred, -preferred}) {
        // Where the car must be sideways, from now, when the noses would meet.
        const float shift = separation * static_cast<float>(s) + gap + drift;
        const float lateral = plan.ownLateral + shift;
        // A shift against its own side means the car is already farther out than needed. With
        // separation 2.5 and the obstacle 3 m to the left, side 1 gives 2.5 - 3 = -0.5 and is
        // skipped.
        if (static_cast<float>(s) * shift <= 0.0f || lateral < minLaneOffset || lateral > maxLaneOffset) {
            continue;
        }
        // The car first coasts for kPhaseSeconds, then moves across: a 3 m shift takes 3 / 3 = 1 s
        // more. It must be finished before contact.
        const float manoeuvre = std::fabs(shift) / kSidewaysSpeed + kPhaseSeconds;
        if (plan.contactTime < manoeuvre) {
            continue;
        }
        // Both sides share one gathering, as its box spans the whole lane band.
        if (!gathered) {
            GatherAround(plan, playerCar, opponents, layerMask, minLaneOffset, maxLaneOffset);
            gathered = true;
        }
        if (IsPassClear(body, plan.own, forward, right, up, shift, manoeuvre, plan.passedTime)) {
            side = s;
            // Added to the votes' own sum, this leaves the stronger vote at full size on the
            // chosen side. Votes of 1.0 and -0.8 sum to 0.2: side 1 gives 0.8, total 1.0; side -1
            // gives -1.2, total -1.0.
            strength = std::max(obstacle.positive, -obstacle.negative) * static_cast<float>(s) -
                       (obstacle.positive + obstacle.negative);
            return true;
        }
    }
    return false;
}

// `negative` comes back as zero or below, so `positive - negative` is the spread of the votes.
void ObstacleAvoidance::SumVotesOn(std::span<const Vote> votes, const engine::Rigidbody* body, float& positive,
                                   float& negative) {
    positive = 0.0f;
    negative = 0.0f;
    for (const Vote& vote : votes) {
        if (vote.body == body) {
            (vote.input > 0.0f ? positive : negative) += vote.input;
        }
    }
}

// `obstacle` must arrive with a null body: that marks "none found yet", and a preset one could not
// be replaced while `nearest` is 0.
bool ObstacleAvoidance::FindDeadlockedObstacle(const engine::Rigidbody& body, Vector3 forward,
                                               Obstacle& obstacle) const {
    const std::span<const Vote> held = votes();
    const Vector3 ownCentre = body.worldCenterOfMass();
    float nearest = 0.0f;
    for (std::size_t i = 0; i < held.size(); ++i) {
        engine::Rigidbody* candidate = held[i].body;
        // Judges a body at its first vote only, since SumVotesOn already covers its later ones.
        const bool seen = std::any_of(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(i),
                                      [candidate](const Vote& vote) { return vote.body == candidate; });
        if (seen) {
            continue;
        }
        float positive = 0.0f;
        float negative = 0.0f;
        SumVotesOn(held, candidate, positive, negative);
        // Votes of 1.0 and -0.8 are a deadlock, as 0.2 is within 1.8 x 0.15 = 0.27. With 1.0 and
        // -0.7 the sum 0.3 exceeds 0.255, so the rays agree well enough.
        const bool split = negative < -kLeastVote && positive > kLeastVote &&
                           std::fabs(positive + negative) <= (positive - negative) * kDeadlockShare;
        if (!split) {
            continue;  // the rays agree: ordinary avoidance steers around it
        }
        const float ahead = Vector3::Dot(forward, candidate->worldCenterOfMass() - ownCentre);
        if (ahead > 0.0f && (obstacle.body == nullptr || ahead < nearest)) {
            obstacle = {candidate, positive, negative};
            nearest = ahead;
        }
    }
    return obstacle.body != nullptr;
}

// Fills the plan assuming both bodies keep their present velocities. A false return can leave it
// partly filled.
bool ObstacleAvoidance::TryTimePass(const engine::Rigidbody& body,
                                    std::span<const engine::Ref<engine::Collider>> colliders,
                                    engine::Rigidbody& obstacle, Plan& plan) {
    if (!TryGetBounds(colliders, body, plan.own)) {
        return false;
    }
    plan.ownVelocity = body.velocity();
    plan.obstacleVelocity = obstacle.velocity();
    const float closing = Vector3::Dot(plan.forward, plan.ownVelocity - plan.obstacleVelocity);
    if (closing <= kLeastClosing) {
        return false;
    }
    // Comes after the closing-speed test, which spares the walk through the hierarchy when there
    // is nothing to pass.
    GatherBodyColliders(obstacle);
    if (!TryGetBounds(bodyColliders_, obstacle, plan.obstacle)) {
        return false;
    }
    plan.halfLength = AlongAxis(plan.forward, plan.own.extents());
    plan.halfWidth = AlongAxis(plan.right, plan.own.extents());
    plan.halfHeight = AlongAxis(plan.up, plan.own.extents()) + kHeadroom;
    const float obstacleHalfLength = AlongAxis(plan.forward, plan.obstacle.extents());
    const float centreGap = Vector3::Dot(plan.forward, plan.obstacle.center() - plan.own.center());
    // Time until the noses meet. With centres 30 m apart, half lengths 2 and 3 and closing at 10
    // m/s it is 25 / 10 = 2.5 s.
    plan.contactTime = (centreGap - plan.halfLength - obstacleHalfLength) / closing;
    // Contact must come after the coasting phase, as the car makes no sideways move before that.
    // The negated form also rejects a time that is not a number.
    if (!(plan.contactTime > kPhaseSeconds && plan.contactTime <= kHorizonSeconds)) {
        return false;
    }
    // Time until the car's tail is kClearance beyond the obstacle's far end; in the same example a
    // little over 35 / 10 = 3.5 s.
    plan.passedTime = (obstacleHalfLength + plan.halfLength + centreGap + kClearance) / closing;
    return plan.passedTime <= kHorizonSeconds;
}

// May pick up parts that belong to another rigidbody; TryGetBounds filters these out by the
// attached body.
void ObstacleAvoidance::GatherBodyColliders(const engine::Rigidbody& body) {
    bodyColliders_.clear();
    // Inactive parts are looked at too; TryGetBounds counts only the usable ones.
    body.gameObject().ForEachInHierarchy(true, [this](engine::GameObject& object) {
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            if (auto* collider = dynamic_cast<engine::Collider*>(&object.GetComponentAt(i))) {
                bodyColliders_.emplace_back(collider);
            }
        }
        return true;
    });
}

bool ObstacleAvoidance::TryGetBounds(std::span<const engine::Ref<engine::Collider>> colliders,
                                     const engine::Rigidbody& body, Bounds& bounds) {
    bool found = false;
    for (const engine::Ref<engine::Collider>& ref : colliders) {
        const engine::Collider* collider = ref.Get();
        if (collider == nullptr || !Usable(*collider) || collider->attachedRigidbody() != &body ||
            dynamic_cast<const engine::WheelCollider*>(collider) != nullptr) {
            continue;
        }
        if (found) {
            bounds.Encapsulate(collider->bounds());
        } else {
            // The first collider replaces the box rather than growing it, or whatever the caller's
            // box held before would be included.
            bounds = collider->bounds();
            found = true;
        }
    }
    return found;
}

void ObstacleAvoidance::GatherAround(const Plan& plan, const CarController* playerCar,
                                     std::span<const engine::Ref<AICarController>> opponents, int32_t layerMask,
                                     float minLaneOffset, float maxLaneOffset) {
    ++gatherCount_;
    CollectExtraColliders(playerCar, opponents, layerMask);
    // The box covers the car's travel until the obstacle is passed and the whole lane band sideways,
    // with the drift of the first phase.
    const float travel = plan.passedTime * Vector3::Dot(plan.forward, plan.ownVelocity);
    const float drift = Vector3::Dot(plan.right, plan.ownVelocity) * kPhaseSeconds;
    // Zero keeps the car's present place inside the box. At lateral 1 in a band of -4 to 4 without
    // drift, `hi` is 3 and `lo` -5: the centre moves 1 m left and the half width grows by 4.
    const float hi = std::max({maxLaneOffset - plan.ownLateral, drift, 0.0f});
    const float lo = std::min({drift, minLaneOffset - plan.ownLateral, 0.0f});
    const Vector3 centre = plan.own.center() + plan.forward * (travel * 0.5f) + plan.right * ((hi + lo) * 0.5f);
    // The order is right, up, forward, matching the axes of the rotation built in QueryOverlaps.
    const Vector3 halfExtents(plan.halfWidth + (hi - lo) * 0.5f + kClearance, plan.halfHeight,
                              plan.halfLength + std::fabs(travel) * 0.5f + kClearance);
    QueryOverlaps(centre, halfExtents, plan.forward, plan.up, layerMask);
}

// Collects the moving cars wherever they are, since one that is outside the query box now can
// still drive into the path during the pass.
void ObstacleAvoidance::CollectExtraColliders(const CarController* playerCar,
                                              std::span<const engine::Ref<AICarController>> opponents, int32_t mask) {
    extraColliders_.clear();
    extraSet_.clear();
    runners_.clear();
    if (runnerSource) {
        runnerSource(runners_);
    }
    for (const engine::Ref<TrafficLaneRunner>& ref : runners_) {
        if (const TrafficLaneRunner* runner = ref.Get()) {
            AddColliders(runner->Colliders(), mask);
        }
    }
    if (playerCar != nullptr) {
        AddColliders(playerCar->allColliders, mask);
    }
    for (const engine::Ref<AICarController>& ref : opponents) {
        if (const AICarController* opponent = ref.Get()) {
            AddColliders(opponent->GetColliders(), mask);
        }
    }
}

void ObstacleAvoidance::AddColliders(std::span<const engine::Ref<engine::Collider>> colliders, int32_t mask) {
    const engine::LayerMask layers(mask);
    for (const engine::Ref<engine::Collider>& ref : colliders) {
        engine::Collider* collider = ref.Get();
        // The layer test stands in for the mask of the physics query, which these colliders
        // bypass. Insertion comes last so that the set holds exactly the listed colliders;
        // IsPassClear skips overlaps found in the set.
        if (collider != nullptr && Usable(*collider) && layers.Contains(collider->gameObject().layer()) &&
            extraSet_.insert(collider).second) {
            extraColliders_.push_back(collider);
        }
    }
}

void ObstacleAvoidance::QueryOverlaps(Vector3 centre, Vector3 halfExtents, Vector3 forward, Vector3 up,
                                      int32_t mask) {
    const engine::Quaternion rotation = engine::Quaternion::LookRotation(forward, up);
    while (true) {
        overlapCount_ = engine::Physics::OverlapBoxNonAlloc(centre, halfExtents, overlapResults_, rotation, mask,
                                                            engine::QueryTriggerInteraction::Ignore);
        // A count below the buffer size proves that nothing was cut off. The larger buffer is kept
        // for later queries.
        if (static_cast<std::size_t>(overlapCount_) < overlapResults_.size()) {
            return;
        }
        overlapResults_.resize(overlapResults_.size() * 2);  // full: there may be more
    }
}

// Overlaps that are also extra colliders are left to the second loop, so they are not tested
// twice.
bool ObstacleAvoidance::IsPassClear(const engine::Rigidbody& body, const Bounds& own, Vector3 forward, Vector3 right,
                                    Vector3 up, float shift, float manoeuvre, float passed) const {
    for (int32_t i = 0; i < overlapCount_; ++i) {
        const engine::Collider* collider = overlapResults_[static_cast<std::size_t>(i)];
        if (collider != nullptr && !extraSet_.contains(collider) &&
            Collides(*collider, body, own, forward, right, up, shift, manoeuvre, passed)) {
            return false;
        }
    }
    for (const engine::Collider* collider : extraColliders_) {
        if (Collides(*collider, body, own, forward, right, up, shift, manoeuvre, passed)) {
            return false;
        }
    }
    return true;
}

// Follows the collider relative to the car through three phases: coasting, moving across, and
// holding the new line until the obstacle is passed. Forward speeds stay constant throughout.
bool ObstacleAvoidance::Collides(const engine::Collider& collider, const engine::Rigidbody& body, const Bounds& own,
                                 Vector3 forward, Vector3 right, Vector3 up, float shift, float manoeuvre,
                                 float passed) const {
    // The hierarchy test also catches parts of the car that are attached to no rigidbody.
    if (!Usable(collider) || collider.attachedRigidbody() == &body ||
        collider.transform().IsChildOf(body.transform())) {
        return false;
    }
    const Bounds its = collider.bounds();
    const Vector3 delta = its.center() - own.center();
    // Adding both extents lets the car be treated as a point against one enlarged box.
    const Vector3 extents = its.extents() + own.extents();
    if (std::fabs(Vector3::Dot(up, delta)) > AlongAxis(up, extents) + kHeadroom) {
        return false;  // above or below the car's path
    }
    const Vector3 ownVelocity = body.velocity();
    const engine::Rigidbody* other = collider.attachedRigidbody();
    const Vector3 relative = (other != nullptr ? other->velocity() : Vector3::zero) - ownVelocity;
    const float x = Vector3::Dot(right, delta);
    const float y = Vector3::Dot(forward, delta);
    const float vx = Vector3::Dot(right, relative);
    const float vy = Vector3::Dot(forward, relative);
    const float sx = AlongAxis(right, extents) + kClearance;
    const float sy = AlongAxis(forward, extents) + kClearance;
    const float v = Vector3::Dot(right, ownVelocity);
    // Speed that covers what coasting leaves of the shift. The divisor is |shift| /
    // kSidewaysSpeed, above zero because TryGetAvoidance skips a zero shift. With no sideways
    // speed at the start, a 3 m shift gives 3 / 1 = 3 m/s.
    const float sideways = (shift - kPhaseSeconds * v) / (manoeuvre - kPhaseSeconds);
    const float hold = std::max(passed - manoeuvre, 0.0f);
    // Each phase starts where the last one ended. `v + vx` is the collider's own sideways speed,
    // from which the car's is subtracted: `sideways` while crossing, nothing while holding.
    return OverlapsDuring(x, y, vx, vy, sx, sy, kPhaseSeconds) ||
           OverlapsDuring(x + kPhaseSeconds * vx, y + kPhaseSeconds * vy, v + vx - sideways, vy, sx, sy,
                          manoeuvre - kPhaseSeconds) ||
           OverlapsDuring(x + (v + vx) * manoeuvre - shift, y + vy * manoeuvre, v + vx, vy, sx, sy, hold);
}

// Both axes must overlap at the same moment, so the second clip narrows the interval left by the
// first. Being level sideways at one time and lengthwise at another is no collision.
bool ObstacleAvoidance::OverlapsDuring(float x, float y, float vx, float vy, float sx, float sy, float duration) {
    float from = 0.0f;
    float to = duration;
    if (std::fabs(vx) < kStandingSpeed) {
        if (std::fabs(x) > sx) {
            return false;
        }
    } else if (!ClipSlab(x, vx, sx, from, to)) {
        return false;
    }
    // With no lengthwise motion the answer holds for the whole duration, and the sideways test has
    // already left a valid interval.
    if (std::fabs(vy) < kStandingSpeed) {
        return std::fabs(y) <= sy;
    }
    return ClipSlab(y, vy, sy, from, to);
}

}  // namespace zephrin
