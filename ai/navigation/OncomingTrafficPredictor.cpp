/*
 * Puts box proxies, in a physics scene of their own, on the road where oncoming traffic and the
 * car are due to meet, so that rays can hit a vehicle before it arrives. Step drives everything:
 * it frees slots whose vehicle is gone, refreshes the predictions at intervals and then syncs
 * moved proxies into the scene. A refresh measures the car, moves the proxies of tracked vehicles
 * and gives free slots to the vehicles that will meet the car soonest. Raycast and GetRunnerBody
 * read the result, the latter turning a proxy that was hit back into the real vehicle's body. A
 * slot is free when its runner is null; its proxy stays, disabled, for the next vehicle.
 */
#include "ai/navigation/OncomingTrafficPredictor.h"

#include "ai/navigation/DenseTrafficScanner.h"

#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zephrin {

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr const char* kProxyName = "Oncoming meeting (query only)";
// Every layer but "Ignore Raycast".
constexpr int32_t kProxyQueryMask = -5;

// Half extent of the car's solid colliders along an axis through its centre of mass.
float HalfExtent(const engine::Rigidbody& body, std::span<const engine::Ref<engine::Collider>> colliders,
                 Vector3 com, Vector3 axis) {
    // Stays 0 when no collider qualifies, which MeasureCar takes as a failed measurement.
    float half = 0.0f;
    for (const engine::Ref<engine::Collider>& ref : colliders) {
        const engine::Collider* collider = ref.Get();
        if (collider == nullptr || !collider->isActiveAndEnabled() || collider->isTrigger() ||
            collider->attachedRigidbody() != &body || !DenseTrafficScanner::MeasuresAsSolid(*collider)) {
            continue;
        }
        // The closest point to a probe 100 m out is the collider's outermost point on that side,
        // near enough. Both sides share one maximum, so with the nose 2.3 m ahead of the centre of
        // mass and the tail 2.0 m behind, the result is 2.3.
        for (const float sign : {1.0f, -1.0f}) {
            const Vector3 probe = com + sign * axis * 100.0f;
            half = std::max(half, Vector3::Dot(sign * axis, collider->ClosestPoint(probe) - com));
        }
    }
    return half;
}

// The runner's sample percent on the whole live road, or a negative value when its segment left it.
double GlobalPercentOf(const engine::LevelGenerator& road, const engine::LevelSegment* segment,
                       double local) {
    const int32_t position = segment != nullptr ? road.PositionOf(*segment) : -1;
    return position < 0 ? -1.0 : road.LocalToGlobalPercent(position, local);
}

}  // namespace

OncomingTrafficPredictor::OncomingTrafficPredictor()
    : runnerSource([](std::vector<engine::Ref<TrafficLaneRunner>>& runners) {
          TrafficController::GetActiveRunners(runners);
      }) {
    runners_.reserve(100);
}

OncomingTrafficPredictor::~OncomingTrafficPredictor() {
    Dispose();
}

// A respawned runner can be the same object driving as another vehicle, so the pointer alone
// proves nothing; the generation stored when the slot was filled must still match.
bool OncomingTrafficPredictor::RunnerLive(const Slot& slot) {
    const TrafficLaneRunner* runner = slot.runner.Get();
    return runner != nullptr && runner->isActiveAndEnabled() && runner->SpawnGeneration() == slot.generation;
}

bool OncomingTrafficPredictor::ProxyEnabled(const Slot& slot) {
    const engine::BoxCollider* proxy = slot.proxy.Get();
    return proxy != nullptr && proxy->enabled();
}

bool OncomingTrafficPredictor::IsTracked(const TrafficLaneRunner* runner) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [runner](const Slot& slot) { return slot.runner.Get() == runner; });
}

void OncomingTrafficPredictor::ReleaseSlot(Slot& slot) {
    slot.runner.Reset();
    if (engine::BoxCollider* proxy = slot.proxy.Get()) {
        proxy->SetEnabled(false);
    }
}

// Frees the slots but keeps the proxies and their scene for reuse. A refresh time of 0 makes the
// next Step that gets that far refresh at once.
void OncomingTrafficPredictor::Reset() {
    for (Slot& slot : slots_) {
        ReleaseSlot(slot);
    }
    runners_.clear();
    nextRefreshTime_ = 0.0;
}

// Goes further than Reset and destroys the proxies, their parent object and the scene. Every
// reference is cleared, so a second call finds nothing to do, and CreateScene can build it all
// again later.
void OncomingTrafficPredictor::Dispose() {
    Reset();
    for (Slot& slot : slots_) {
        if (engine::BoxCollider* proxy = slot.proxy.Get()) {
            engine::Destroy(proxy->gameObject());
        }
        slot = Slot{};
    }
    if (engine::GameObject* world = world_.Get()) {
        engine::Destroy(*world);
    }
    world_.Reset();
    // The proxies, disabled and going at the end of the frame, join no world when the scene goes.
    scene_.reset();
}

// Follows a move of the world origin by subtracting the offset from proxies in use. Free slots can
// be skipped because PlaceProxy sets their pose before they are enabled again.
void OncomingTrafficPredictor::ShiftOrigin(Vector3 offset) {
    for (Slot& slot : slots_) {
        engine::BoxCollider* proxy = slot.proxy.Get();
        if (slot.runner.Get() != nullptr && proxy != nullptr) {
            engine::Transform& pose = proxy->transform();
            pose.SetPositionAndRotation(pose.position() - offset, pose.rotation());
        }
    }
    transformsDirty_ = true;
    nextRefreshTime_ = 0.0;
}

void OncomingTrafficPredictor::Step(const engine::LevelGenerator* road, const engine::Rigidbody* body,
                                    std::span<const engine::Ref<engine::Collider>> colliders,
                                    const engine::SplineSample& carSample) {
    if (road == nullptr || road->segmentCount() == 0) {
        Reset();
        return;
    }
    if (body == nullptr) {
        return;  // the car is going away with the race: nothing to predict for
    }
    // Done on each step, not just on a refresh, so a proxy does not outlive its vehicle until the
    // next refresh.
    for (Slot& slot : slots_) {
        if (ProxyEnabled(slot) && !RunnerLive(slot)) {
            ReleaseSlot(slot);  // gone or recycled into another vehicle
        }
    }
    const double now = engine::Time::fixedTimeAsDouble();
    if (now >= nextRefreshTime_) {
        // Set before Refresh on purpose: if the car can't be measured, Refresh calls Reset, which
        // puts this back to 0 so that the next step tries again.
        nextRefreshTime_ = now + kRefreshSeconds;
        Refresh(*road, *body, colliders, carSample);
    }
    // One sync after all moves of this step, including those from ShiftOrigin; without it rays
    // would still meet the proxies at their old poses.
    if (transformsDirty_ && scene_ != nullptr) {
        scene_->SyncTransforms();
    }
    transformsDirty_ = false;
}

void OncomingTrafficPredictor::Refresh(const engine::LevelGenerator& road, const engine::Rigidbody& body,
                                       std::span<const engine::Ref<engine::Collider>> colliders,
                                       engine::SplineSample car) {
    CarFrame frame;
    if (!MeasureCar(body, colliders, car, frame)) {
        Reset();
        return;
    }
    // Runs before the speed check, so vehicles already tracked are still updated or released while
    // the car stands.
    UpdateTrackedSlots(road, frame);
    if (frame.speed < 1.0f) {
        return;  // new vehicles are only looked for while the car drives on
    }
    runners_.clear();
    if (runnerSource) {
        runnerSource(runners_);
    }
    FillFreeSlots(road, frame);
}

bool OncomingTrafficPredictor::MeasureCar(const engine::Rigidbody& body,
                                          std::span<const engine::Ref<engine::Collider>> colliders,
                                          const engine::SplineSample& car, CarFrame& frame) {
    const Vector3 right = car.right();
    frame.centreOfMass = body.worldCenterOfMass();
    frame.velocity = body.velocity();
    frame.position = body.transform().position();
    frame.halfWidth = HalfExtent(body, colliders, frame.centreOfMass, right);
    frame.halfLength = HalfExtent(body, colliders, frame.centreOfMass, car.forward);
    if (frame.halfWidth <= 0.0f || frame.halfLength <= 0.0f) {
        return false;
    }
    // Distance along the road direction from the car's road sample to its nose. With a half length
    // of 2.3 m and the centre of mass 0.2 m ahead of the sample it is 2.5 m.
    frame.frontReach = frame.halfLength + Vector3::Dot(frame.centreOfMass - car.position, car.forward);
    // Reversing counts as standing, which keeps the travel computed from this speed from going
    // negative.
    frame.speed = std::max(Vector3::Dot(frame.velocity, car.forward), 0.0f);
    frame.lateral = Vector3::Dot(frame.centreOfMass - car.position, right);
    frame.lateralSpeed = Vector3::Dot(frame.velocity, right);
    frame.percent = car.percent;
    return true;
}

void OncomingTrafficPredictor::UpdateTrackedSlots(const engine::LevelGenerator& road, const CarFrame& car) {
    for (Slot& slot : slots_) {
        TrafficLaneRunner* runner = slot.runner.Get();
        if (runner == nullptr) {
            ReleaseSlot(slot);
            continue;
        }
        engine::LevelSegment* segment = nullptr;
        float closing = 0.0f;
        const bool known = runner->TryGetOncomingState(runnerSample_, segment, closing);
        const double runnerPercent = known ? GlobalPercentOf(road, segment, runnerSample_.percent) : -1.0;
        if (runnerPercent < 0.0) {
            ReleaseSlot(slot);
            continue;
        }
        const engine::BoxCollider* proxy = slot.proxy.Get();
        const float proxyLength = proxy != nullptr ? proxy->size().z : 0.0f;
        // A vehicle behind the car's sample may still be alongside, so its slot is held until the
        // road distance exceeds both half lengths plus kClearance. For a half length of 2.3 m and
        // a proxy 4.4 m long that is 4.5 m plus kClearance.
        if (runnerPercent < car.percent && road.CalculateLength(runnerPercent, car.percent) >
                                               car.halfLength + proxyLength * 0.5f + kClearance) {
            ReleaseSlot(slot);  // passed behind the car
            continue;
        }
        const float approach = car.speed + closing;
        const engine::BoxCollider* box = runner->boxCollider.Get();
        // Covers a vehicle still alongside as well as one that is no longer approaching; the lower
        // limit on approach also protects the division below.
        if (runnerPercent <= car.percent || approach < 0.01f || box == nullptr) {
            continue;  // keeps its proxy where it is
        }
        const auto gap = static_cast<float>(road.CalculateLength(car.percent, runnerPercent));
        const BoxMeasure measure = MeasureBox(*box, runnerSample_);
        // The first argument is how far the car drives until both meet. With a gap of 100 m, the
        // car at 30 m/s and the vehicle closing at 20 m/s, they meet after 2 s, 60 m ahead of the
        // car.
        const float distance = MeetingDistance(gap * car.speed / approach, approach, car.frontReach, measure);
        // If the road does not reach that far, the proxy keeps its last pose.
        if (TryTravel(road, car.percent, distance, meetingSample_)) {
            PlaceProxy(slot, meetingSample_, measure);
        }
    }
}

void OncomingTrafficPredictor::FillFreeSlots(const engine::LevelGenerator& road, const CarFrame& car) {
    for (int32_t index = 0; index < kSlotCount; ++index) {
        if (slots_[static_cast<std::size_t>(index)].runner.Get() != nullptr) {
            continue;
        }
        // Searched afresh for each free slot. The runner just stored counts as tracked and is
        // passed over, so successive slots take the next soonest; once none is found, later slots
        // would find none either.
        const Candidate best = FindSoonest(road, car);
        if (best.runner == nullptr) {
            return;
        }
        Slot& slot = GetOrCreateSlot(index);
        slot.runner = best.runner;
        slot.generation = best.runner->SpawnGeneration();
        PlaceProxy(slot, best.meeting, best.measure);
        // Enabled after placing, so it does not go live at the pose of the slot's previous
        // vehicle. The flag is set here as well because PlaceProxy leaves it alone when the pose
        // already fits.
        slot.proxy->SetEnabled(true);
        transformsDirty_ = true;
    }
}

OncomingTrafficPredictor::Candidate OncomingTrafficPredictor::FindSoonest(const engine::LevelGenerator& road,
                                                                          const CarFrame& car) {
    Candidate best;
    // Later than any time TryCandidate accepts, so the first valid candidate wins.
    best.time = kHorizonSeconds + 1.0f;
    for (const engine::Ref<TrafficLaneRunner>& ref : runners_) {
        TrafficLaneRunner* runner = ref.Get();
        if (runner != nullptr && !IsTracked(runner)) {
            TryCandidate(road, car, *runner, best);
        }
    }
    return best;
}

// Runs the cheap rejections first and writes `best` only when every test has passed, so a failed
// candidate leaves the earlier one intact.
bool OncomingTrafficPredictor::TryCandidate(const engine::LevelGenerator& road, const CarFrame& car,
                                            TrafficLaneRunner& runner, Candidate& best) {
    const engine::BoxCollider* box = runner.boxCollider.Get();
    const engine::Rigidbody* runnerBody = box != nullptr ? box->attachedRigidbody() : nullptr;
    if (runnerBody == nullptr) {
        return false;
    }
    // The straight line is no longer than the way by road, so a vehicle beyond what both can cover
    // within the horizon can be dropped before its road state is asked for.
    const float reach = (car.speed + runnerBody->velocity().magnitude()) * kHorizonSeconds;
    if (Vector3::Distance(runnerBody->transform().position(), car.position) > reach) {
        return false;
    }
    engine::LevelSegment* segment = nullptr;
    float closing = 0.0f;
    if (!runner.TryGetOncomingState(runnerSample_, segment, closing) || closing < 1.0f) {
        return false;
    }
    const double runnerPercent = GlobalPercentOf(road, segment, runnerSample_.percent);
    if (runnerPercent < 0.0 || runnerPercent <= car.percent) {
        return false;
    }
    const float approach = car.speed + closing;
    const float t = static_cast<float>(road.CalculateLength(car.percent, runnerPercent)) / approach;
    // Written as a negation so that a NaN time is rejected too. On equal times the earlier
    // candidate stays.
    if (!(t > 0.0f) || t > kHorizonSeconds || t >= best.time) {
        return false;
    }
    const BoxMeasure measure = MeasureBox(*box, runnerSample_);
    const Vector3 boxCentre = box->transform().TransformPoint(box->center());
    const float boxLateral = Vector3::Dot(boxCentre - runnerSample_.position, runnerSample_.right());
    // Sideways drift is extrapolated for at most 1 s: at 1 m offset and 0.5 m/s, a meeting 3 s
    // away expects 1.5 m, not 2.5 m. The vehicle is dropped if the gap between the centres then
    // exceeds both half widths plus kClearance.
    const float expected = car.lateral + car.lateralSpeed * std::min(t, 1.0f);
    if (std::fabs(expected - boxLateral) > car.halfWidth + measure.size.x * 0.5f + kClearance) {
        return false;
    }
    const float distance = MeetingDistance(car.speed * t, approach, car.frontReach, measure);
    if (!TryTravel(road, car.percent, distance, meetingSample_)) {
        return false;
    }
    best = {&runner, t, measure, meetingSample_};
    return true;
}

// Expresses the box relative to the road sample beside the vehicle. PlaceProxy applies the same
// offset and rotation at the meeting sample, so lane position and heading to the road carry over
// round a bend. Absolute scale keeps the size positive on mirrored transforms.
OncomingTrafficPredictor::BoxMeasure OncomingTrafficPredictor::MeasureBox(
    const engine::BoxCollider& box, const engine::SplineSample& runnerSample) {
    const engine::Transform& pose = box.transform();
    const Vector3 scale = pose.lossyScale();
    const Quaternion toRoad = Quaternion::Inverse(runnerSample.rotation());
    BoxMeasure measure;
    measure.size = Vector3::Scale(box.size(), {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    measure.centre = toRoad * (pose.TransformPoint(box.center()) - runnerSample.position);
    measure.rotation = toRoad * pose.rotation();
    return measure;
}

float OncomingTrafficPredictor::MeetingDistance(float travel, float closing, float frontReach,
                                                const BoxMeasure& box) {
    const Quaternion q = box.rotation;
    // Half the rotated box's extent along the road. A box 2 m wide and 4.4 m long gives 2.2 when
    // aligned with the road and 1 when turned square across it.
    const float depth =
        0.5f * (box.size.x * std::fabs((q * Vector3::right).z) + box.size.y * std::fabs((q * Vector3::up).z) +
                box.size.z * std::fabs((q * Vector3::forward).z));
    // The least distance that keeps the box's near face kClearance ahead of the nose; a box centre
    // already ahead of its sample needs less.
    const float nearest = std::max(depth + frontReach + kClearance - box.centre.z, 0.0f);
    // The proxy is pulled towards the car by the lead time, 5 m for each 0.1 s at a closing speed
    // of 50 m/s, but no nearer than that limit.
    return std::max(nearest, travel - closing * kMeetingLeadSeconds);
}

// Walks forward over segment borders: for 60 m with 25 m left in the current segment, the first
// pass leaves 35 m to cover from the start of the next. Returns false, with `sample` untouched,
// when it runs into a missing or unbuilt segment.
bool OncomingTrafficPredictor::TryTravel(const engine::LevelGenerator& road, double carPercent,
                                         float distance, engine::SplineSample& sample) {
    int32_t index = 0;
    double local = 0.0;
    road.GlobalToLocalPercent(carPercent, index, local);
    double remaining = distance;
    while (true) {
        const engine::LevelSegment* segment = road.GetSegment(index);
        if (segment == nullptr || !segment->isBuilt()) {
            return false;
        }
        double moved = 0.0;
        const double reached = segment->Travel(local, remaining, 1, moved);
        if (!std::isfinite(reached)) {
            return false;
        }
        // Clamped so that an overshoot can't turn the remainder negative.
        remaining -= std::clamp(moved, 0.0, remaining);
        local = reached;
        if (remaining <= 0.01) {
            sample = segment->Evaluate(local);
            sample.percent = road.LocalToGlobalPercent(index, local);
            return true;
        }
        // Distance is left although the segment's end was not reached, so going on to the next
        // segment would skip road.
        if (local < 0.999999) {
            return false;
        }
        ++index;
        local = 0.0;
    }
}

// Called when a slot is first needed, so a predictor that finds no oncoming vehicle creates no
// scene.
void OncomingTrafficPredictor::CreateScene() {
    if (scene_ == nullptr) {
        scene_ = std::make_unique<engine::PhysicsScene>();
    }
    if (world_.Get() == nullptr) {
        world_ = &engine::GameObject::Create("AI oncoming prediction " +
                                             std::to_string(std::hash<const void*>{}(this)));
    }
}

OncomingTrafficPredictor::Slot& OncomingTrafficPredictor::GetOrCreateSlot(int32_t index) {
    CreateScene();
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.proxy.Get() == nullptr) {
        // Handed to the private scene before it is ever live, so it never joins the normal physics.
        engine::GameObject& object = engine::GameObject::Create(kProxyName, world_->transform());
        object.SetActive(false);
        engine::BoxCollider& proxy = object.AddComponent<engine::BoxCollider>();
        scene_->Add(proxy);
        // Disabled while its object is still inactive, so activating the object does not make an
        // unplaced proxy solid; FillFreeSlots enables it.
        proxy.SetEnabled(false);
        object.SetActive(true);
        slot.proxy = &proxy;
    }
    return slot;
}

void OncomingTrafficPredictor::PlaceProxy(Slot& slot, const engine::SplineSample& meeting,
                                          const BoxMeasure& box) {
    engine::BoxCollider* proxy = slot.proxy.Get();
    if (proxy == nullptr) {
        return;
    }
    const Quaternion roadRotation = meeting.rotation();
    const Vector3 position = meeting.position + roadRotation * box.centre;
    const Quaternion rotation = roadRotation * box.rotation;
    engine::Transform& pose = proxy->transform();
    // Skipping tiny changes avoids a needless sync. The squared limits amount to about 0.01 mm,
    // and the absolute dot product is used because a quaternion and its negative are the same
    // rotation.
    const bool samePosition = (pose.position() - position).sqrMagnitude() < 9.9999994e-11f;
    const bool sameRotation = std::fabs(Quaternion::Dot(pose.rotation(), rotation)) > 0.999999f;
    const bool sameSize = (proxy->size() - box.size).sqrMagnitude() < 1e-10f;
    if (samePosition && sameRotation && sameSize) {
        return;
    }
    pose.SetPositionAndRotation(position, rotation);
    proxy->SetSize(box.size);
    transformsDirty_ = true;
}

bool OncomingTrafficPredictor::Raycast(Vector3 origin, Vector3 direction, engine::RaycastHit& hit,
                                       float maxDistance) const {
    // Cleared first, so the caller gets no stale hit when the result is false.
    hit = engine::RaycastHit{};
    const bool tracking =
        std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.runner.Get() != nullptr; });
    if (scene_ == nullptr || !tracking) {
        return false;
    }
    return scene_->Raycast(origin, direction, hit, maxDistance, kProxyQueryMask,
                           engine::QueryTriggerInteraction::Ignore);
}

// Returns null for a collider that is not one of the proxies. Liveness is checked again here
// because a vehicle can vanish or respawn after the last Step, while its proxy is still enabled.
engine::Rigidbody* OncomingTrafficPredictor::GetRunnerBody(const engine::Collider* collider) const {
    if (collider == nullptr) {
        return nullptr;
    }
    for (const Slot& slot : slots_) {
        if (slot.proxy.Get() != collider || !ProxyEnabled(slot) || !RunnerLive(slot)) {
            continue;
        }
        const engine::BoxCollider* box = slot.runner->boxCollider.Get();
        return box != nullptr ? box->attachedRigidbody() : nullptr;
    }
    return nullptr;
}

}  // namespace zephrin
