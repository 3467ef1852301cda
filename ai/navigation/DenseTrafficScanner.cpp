/*
 * Slows an opponent's car when a group of vehicles beyond its target point leaves too little room
 * in the lanes it could take. Step is the entry point: it reads the exit lanes from the navigator,
 * runs Scan at intervals and turns the last allowed speed into a throttle limit and a gradual
 * brake on each call. Scan measures the car, gathers nearby traffic as contacts and lets
 * EvaluateExits rate the exits. The ratings stay in ratings_ for TryGetExitClearance until they
 * age or the exits change. Settings give speeds in km/h, while the calculations use metres per
 * second.
 */
#include "ai/navigation/DenseTrafficScanner.h"

#include "ai/navigation/IOpponentNavigator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace zephrin {

namespace {

using engine::Vector3;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Divides km/h into metres per second: 36 km/h is 10.
constexpr float kKmh = 3.6f;
// In metres per second. Below it Step resets the scanner and EvaluateExits sets no limit.
constexpr float kMinSpeed = 1.0f;
/// Vehicles further behind the car than this are of no concern.
constexpr float kBehindMeters = 30.0f;

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// A null body accepts a collider attached to any rigidbody, as needed for traffic; a given body
// limits the measurement to the car's own colliders. Triggers and disabled colliders do not count.
bool Usable(const engine::Collider* collider, const engine::Rigidbody* body) {
    return collider != nullptr && collider->isActiveAndEnabled() && !collider->isTrigger() &&
           collider->attachedRigidbody() != nullptr &&
           (body == nullptr || collider->attachedRigidbody() == body) &&
           DenseTrafficScanner::MeasuresAsSolid(*collider);
}

// Does some solid collider of the vehicle reach `ahead` metres along the road beyond its sample?
bool ReachesPoint(std::span<const engine::Ref<engine::Collider>> colliders,
                  const engine::SplineSample& sample, float ahead) {
    for (const engine::Ref<engine::Collider>& ref : colliders) {
        const engine::Collider* collider = ref.Get();
        if (!Usable(collider, nullptr)) {
            continue;
        }
        const engine::Bounds bounds = collider->bounds();
        const Vector3 e = bounds.extents();
        const Vector3 f = sample.forward;
        // Half the size of an axis-aligned box along the road direction: for forward (0.6, 0, 0.8)
        // and extents (1, 1, 2.5) it is 0.6 + 0 + 2.0 = 2.6. A cheap first test that spares most
        // of the work of MeasureExtents.
        const float reach = Vector3::Dot(bounds.center() - sample.position, f) + std::fabs(f.x) * e.x +
                            std::fabs(f.y) * e.y + std::fabs(f.z) * e.z;
        if (reach >= ahead - 0.01f) {
            return true;
        }
    }
    return false;
}

bool SegmentActive(const engine::LevelGenerator& road, const engine::LevelSegment* segment) {
    // A negative position is refused here because TryContact goes on to convert a percent with it.
    return segment != nullptr && segment->isActiveAndEnabled() && road.PositionOf(*segment) >= 0;
}

bool InGroup(const DenseTrafficScanner::Contact& anchor, const DenseTrafficScanner::Contact& other, float t,
             const DenseTrafficScanner::CarGeometry& car, const DenseTrafficSpeedSettings& settings) {
    // Wholly before the target point, so it does not matter for the exits beyond it.
    if (other.distance + other.halfLength <= car.look) {
        return false;
    }
    // Both vehicles are moved on to time t, when the car reaches the anchor, and compared there.
    const float apart = std::fabs(other.distance + other.speed * t - (anchor.distance + anchor.speed * t));
    // Twice the half length is the whole car, so two vehicles belong together when the space
    // between them is no more than the car plus the grouping gap. With half lengths of 2 and a gap
    // of 3 the centres may be 11 metres apart. The vehicle must also touch the drivable width,
    // widened by half a car on each side.
    return apart <= 2.0f * car.halfLength + anchor.halfLength + other.halfLength +
                        std::max(settings.groupingGapMeters, 0.0f) &&
           other.right >= car.minLaneOffset - car.halfWidth &&
           other.left <= car.maxLaneOffset + car.halfWidth;
}

}  // namespace

// Minus infinity as evaluation time means there is no rating yet, and infinity as allowed speed
// means no limit. Scan gets its traffic through runnerSource, which can be replaced, and works
// without traffic if it is empty.
DenseTrafficScanner::DenseTrafficScanner()
    : runnerSource([](std::vector<engine::Ref<TrafficLaneRunner>>& runners) {
          TrafficController::GetActiveRunners(runners);
      }),
      lastEvaluationTime_(-kInfinity),
      allowedSpeed_(kInfinity) {
    runners_.reserve(100);
    contacts_.reserve(100);
}

void DenseTrafficScanner::Reset() {
    // Zero makes the next scan due at once. The brake also falls to 0 here directly, without the
    // release rate.
    nextScanTime_ = 0.0f;
    allowedSpeed_ = kInfinity;
    brake_ = 0.0f;
    brakeLimit_ = 0.0f;
    runners_.clear();
    contacts_.clear();
    exitCount_ = 0;
    lastEvaluationTime_ = -kInfinity;
}

// Looks up the clearance of an exit by its lane offset, within 0.01. False means there is no fresh
// rating for that lane, not that the lane is blocked, so the 0 in clearance must not be read as a
// measurement.
bool DenseTrafficScanner::TryGetExitClearance(float lateralOffset, float& clearance) const {
    clearance = 0.0f;
    if (engine::Time::fixedTime() - lastEvaluationTime_ > kEvaluationLifetime || exitCount_ <= 0) {
        return false;
    }
    for (int32_t i = 0; i < exitCount_; ++i) {
        if (std::fabs(exitOffsets_[static_cast<std::size_t>(i)] - lateralOffset) <= 0.01f) {
            clearance = ratings_[static_cast<std::size_t>(i)].clearance;
            return true;
        }
    }
    return false;
}

void DenseTrafficScanner::Step(const engine::LevelGenerator* road, const engine::Rigidbody* body,
                               std::span<const engine::Ref<engine::Collider>> colliders,
                               engine::SplineSample carSample, const IOpponentNavigator* navigator,
                               const DenseTrafficSpeedSettings* settings, float& throttleLimit,
                               float minLaneOffset, float maxLaneOffset, float& brake) {
    if (settings == nullptr || navigator == nullptr || !settings->enabled) {
        Reset();
        throttleLimit = 1.0f;
        brake = 0.0f;
        return;
    }
    // A copy is needed because GetExitLaneOffsets writes into exitOffsets_ itself.
    const std::array<float, kMaxExits> previous = exitOffsets_;
    const int32_t previousCount = exitCount_;
    // Clamped so that later loops stay within the fixed arrays, whatever count the navigator
    // reports.
    exitCount_ = std::clamp(navigator->GetExitLaneOffsets(exitOffsets_), 0, kMaxExits);
    if (exitCount_ != previousCount || exitOffsets_ != previous) {
        nextScanTime_ = 0.0f;  // the lanes open to the car changed: the old rating is stale
        lastEvaluationTime_ = -kInfinity;
    }

    // A missing car body is the car going away with the race: nothing to measure, nothing to limit.
    const float v =
        body != nullptr ? std::max(Vector3::Dot(body->velocity(), carSample.forward), 0.0f) : 0.0f;
    const float now = engine::Time::fixedTime();
    if (road == nullptr || body == nullptr || v < kMinSpeed || road->segmentCount() == 0) {
        Reset();
    } else if (now >= nextScanTime_) {
        // The next scan is at least 0.02 seconds away, even if the setting is 0 or negative.
        nextScanTime_ = now + std::max(settings->scanIntervalSeconds, 0.02f);
        Scan(*road, *body, colliders, carSample, v, minLaneOffset, maxLaneOffset, *navigator, *settings);
    }

    // Braking starts only above the allowed speed plus a margin, then grows to full. With 20 m/s
    // allowed, a margin of 1 and a full range of 5, a speed of 23.5 gives 0.5; a brake limit of
    // 0.6 makes the target 0.3. An unlimited speed gives 0.
    const float excess = (v - allowedSpeed_ - std::max(settings->brakeEngageExcessKmh, 0.0f) / kKmh) /
                         std::max(settings->fullBrakeExcessKmh / kKmh, 0.01f);
    const float target = Clamp01(excess) * brakeLimit_;
    const float rate = brake_ < target ? settings->brakeApplyRate : settings->brakeReleaseRate;
    // The brake moves toward its target at a limited rate per second, so it does not jump: a rate
    // of 2 with a step of 0.02 seconds changes it by at most 0.04.
    const float maxDelta = engine::Time::fixedDeltaTime() * std::max(rate, 0.01f);
    brake_ = brake_ < target ? std::min(brake_ + maxDelta, target) : std::max(brake_ - maxDelta, target);

    // No throttle while braking. Otherwise it fades out toward the allowed speed: with 20 m/s
    // allowed and a recovery range of 2, a car at 19 gets 0.5.
    throttleLimit =
        brake_ > 0.01f ? 0.0f
                       : Clamp01((allowedSpeed_ - v) / std::max(settings->throttleRecoveryKmh / kKmh, 0.01f));
    brake = brake_;
}

void DenseTrafficScanner::Scan(const engine::LevelGenerator& road, const engine::Rigidbody& body,
                               std::span<const engine::Ref<engine::Collider>> colliders,
                               const engine::SplineSample& car, float speed, float minLaneOffset,
                               float maxLaneOffset, const IOpponentNavigator& navigator,
                               const DenseTrafficSpeedSettings& settings) {
    // Cleared first, so an early return below leaves no limit and no valid rating behind.
    allowedSpeed_ = kInfinity;
    lastEvaluationTime_ = -kInfinity;
    const Vector3 target = navigator.TargetPoint();

    Extents extents;
    if (!MeasureExtents(colliders, &body, car, extents)) {
        return;
    }
    CarGeometry geometry;
    geometry.speed = speed;
    geometry.halfWidth = (extents.maxLateral - extents.minLateral) * 0.5f;
    geometry.halfLength = (extents.maxLongitudinal - extents.minLongitudinal) * 0.5f;
    // The distances to other vehicles start at the car's road sample, so the front's offset from
    // it is needed to find the gap to the bumper.
    geometry.front = extents.maxLongitudinal;
    geometry.minLaneOffset = minLaneOffset;
    geometry.maxLaneOffset = maxLaneOffset;

    contacts_.clear();
    // The target must lie on the road and ahead of the car; otherwise there is nothing to look
    // toward.
    if (!road.Project(target, sample_, targetHint_) || sample_.percent <= car.percent) {
        return;
    }
    // Must be taken before the loop, because TryContact overwrites sample_, which holds the
    // target's place only until then.
    geometry.look = static_cast<float>(road.CalculateLength(car.percent, sample_.percent));

    const float reach = std::max(settings.maxDistanceMeters, 1.0f);
    runners_.clear();
    if (runnerSource) {
        runnerSource(runners_);
    }
    for (const engine::Ref<TrafficLaneRunner>& ref : runners_) {
        TrafficLaneRunner* runner = ref.Get();
        const engine::BoxCollider* box = runner != nullptr ? runner->boxCollider.Get() : nullptr;
        const engine::Rigidbody* runnerBody = box != nullptr ? box->attachedRigidbody() : nullptr;
        // A straight-line check around the target that discards distant vehicles before their road
        // state is read.
        if (runnerBody == nullptr || Vector3::Distance(runner->transform().position(), target) > reach) {
            continue;
        }
        Contact contact;
        if (TryContact(road, car, *runner, geometry.look, reach, contact)) {
            // sample_ now holds the vehicle's own road sample, so this is its sideways speed
            // relative to the road where it drives.
            contact.lateralSpeed = Vector3::Dot(runnerBody->velocity(), sample_.right());
            contacts_.push_back(contact);
        }
    }

    allowedSpeed_ =
        EvaluateExits(contacts_, geometry,
                      std::span<const float>(exitOffsets_.data(), static_cast<std::size_t>(exitCount_)),
                      &settings, ratings_, brakeLimit_);
    // Set only after a complete evaluation, which is what makes the ratings readable.
    lastEvaluationTime_ = engine::Time::fixedTime();
}

// Leaves the vehicle's road sample in sample_ on success.
bool DenseTrafficScanner::TryContact(const engine::LevelGenerator& road, const engine::SplineSample& car,
                                     TrafficLaneRunner& runner, float look, float reach, Contact& contact) {
    engine::LevelSegment* segment = nullptr;
    float roadSpeed = 0.0f;
    std::span<const engine::Ref<engine::Collider>> vehicle;
    if (!runner.TryGetRoadState(sample_, segment, roadSpeed, vehicle) || !SegmentActive(road, segment)) {
        return false;
    }
    const double percent = road.LocalToGlobalPercent(road.PositionOf(*segment), sample_.percent);
    // Signed distance from the car: the length is taken from the smaller to the larger percent and
    // negated when the vehicle is behind.
    const float s = percent >= car.percent ? static_cast<float>(road.CalculateLength(car.percent, percent))
                                           : -static_cast<float>(road.CalculateLength(percent, car.percent));
    // Drops vehicles too far behind the car, too far beyond the target or ending before it. With
    // the target at 40 and the vehicle at 35, some collider must reach 5 metres past its sample.
    if (s < -kBehindMeters || s - look > reach || !ReachesPoint(vehicle, sample_, look - s)) {
        return false;
    }
    Extents extents;
    if (!MeasureExtents(vehicle, nullptr, sample_, extents)) {
        return false;
    }
    // The road sample need not be the middle of the body, so the distance is moved to the measured
    // centre.
    contact.distance = s + (extents.minLongitudinal + extents.maxLongitudinal) * 0.5f;
    contact.halfLength = (extents.maxLongitudinal - extents.minLongitudinal) * 0.5f;
    // Repeats the ReachesPoint test with the measured extents, which are tighter than the bounding
    // boxes used there.
    if (look >= contact.distance + contact.halfLength) {
        return false;  // wholly before the target point
    }
    contact.left = extents.minLateral;
    contact.right = extents.maxLateral;
    contact.speed = roadSpeed;
    return true;
}

bool DenseTrafficScanner::MeasuresAsSolid(const engine::Collider& collider) {
    // The collider classes are final: their exact type says it, far cheaper than a dynamic_cast.
    const std::type_info& type = typeid(collider);
    if (type == typeid(engine::BoxCollider) || type == typeid(engine::SphereCollider) ||
        type == typeid(engine::CapsuleCollider)) {
        return true;
    }
    // The exact type is checked first, which is what makes the cast below it valid.
    return type == typeid(engine::MeshCollider) &&
           static_cast<const engine::MeshCollider&>(collider).convex();
}

// Finds how far the colliders extend to the sides and along the road, relative to the sample. A
// single box 2 metres wide and centred on the sample gives -1 to 1 across.
bool DenseTrafficScanner::MeasureExtents(std::span<const engine::Ref<engine::Collider>> colliders,
                                         const engine::Rigidbody* body, const engine::SplineSample& sample,
                                         Extents& extents) {
    const Vector3 right = sample.right();
    const Vector3 forward = sample.forward;
    // Starts inside out, so the first usable collider sets all four values. If none is usable,
    // each maximum stays below its minimum and the result is false.
    extents = {kInfinity, -kInfinity, kInfinity, -kInfinity};
    for (const engine::Ref<engine::Collider>& ref : colliders) {
        const engine::Collider* collider = ref.Get();
        if (!Usable(collider, body)) {
            continue;
        }
        const Vector3 b = collider->bounds().center();
        // The point of a collider closest to a probe 100 metres out lies on its outer side in that
        // direction, which gives the edge even for a turned shape.
        const Vector3 probes[4] = {b - right * 100.0f, b + right * 100.0f, b - forward * 100.0f,
                                   b + forward * 100.0f};
        Vector3 closest[4];
        collider->ClosestPoints(probes, closest);
        const auto along = [&](Vector3 axis, int i) {
            return Vector3::Dot(closest[i] - sample.position, axis);
        };
        extents.minLateral = std::min(extents.minLateral, along(right, 0));
        extents.maxLateral = std::max(extents.maxLateral, along(right, 1));
        extents.minLongitudinal = std::min(extents.minLongitudinal, along(forward, 2));
        extents.maxLongitudinal = std::max(extents.maxLongitudinal, along(forward, 3));
    }
    return extents.maxLateral > extents.minLateral && extents.maxLongitudinal > extents.minLongitudinal;
}

// Free space beside the car if it takes this exit at time t, limited by the tightest vehicle of
// the anchor's group. A negative result means that the car would overlap a vehicle.
float DenseTrafficScanner::ExitClearance(std::span<const Contact> contacts, const Contact& anchor, float t,
                                         float exit, const CarGeometry& car,
                                         const DenseTrafficSpeedSettings& settings) {
    const float blocked = std::max(settings.blockedClearanceMeters, 0.0f);
    const float free = std::max(settings.freePassClearanceMeters, blocked + 0.01f);
    // Upper cap for lanes nobody narrows. Equally open exits therefore get the same clearance, and
    // EvaluateExits can separate them by allowed speed.
    float clearance = std::max(2.0f * car.halfWidth, free);
    // Sideways motion is projected only this far ahead, so a brief swerve is not stretched over
    // the whole approach.
    const float driftTime = std::min(t, std::max(settings.driftPredictionSeconds, 0.0f));
    for (const Contact& other : contacts) {
        if (!InGroup(anchor, other, t, car, settings)) {
            continue;
        }
        const float drift = other.lateralSpeed * driftTime;
        // The larger value belongs to the side on which the exit passes the vehicle. For a vehicle
        // from 1 to 3, an exit at -1.5 and a half width of 1 it is max(2.5, -4.5) - 1 = 1.5.
        const float room = std::max(other.left + drift - exit, exit - other.right - drift) - car.halfWidth;
        clearance = std::min(clearance, room);
    }
    return clearance;
}

// Rates each exit against each contact the car is catching up with, keeps the lowest clearance and
// speed per exit, and returns the speed of the best exit. Infinity means no limit.
float DenseTrafficScanner::EvaluateExits(std::span<const Contact> contacts, const CarGeometry& car,
                                         std::span<const float> exits,
                                         const DenseTrafficSpeedSettings* settings,
                                         std::span<ExitRating> ratings, float& brakeLimit) {
    brakeLimit = 0.0f;
    const std::size_t count = std::min(exits.size(), ratings.size());
    if (settings == nullptr || !settings->enabled || car.speed < kMinSpeed || count == 0) {
        return kInfinity;
    }
    const float blocked = std::max(settings->blockedClearanceMeters, 0.0f);
    // Kept above blocked by at least 0.01 so that the division in the narrow case cannot be by
    // zero.
    const float free = std::max(settings->freePassClearanceMeters, blocked + 0.01f);
    for (std::size_t i = 0; i < count; ++i) {
        ratings[i] = {std::max(free, 2.0f * car.halfWidth), kInfinity, 0.0f};
    }
    // Positive even for a setting of 0, so the divisions by closing speed below are valid.
    const float minClosing = std::max(settings->minimumClosingSpeedKmh / kKmh, 0.01f);
    const float horizon = std::max(settings->horizonSeconds, 0.1f);
    const int32_t minimumGroup = std::max(settings->minimumVehicles, 2);
    for (const Contact& anchor : contacts) {
        if (anchor.distance + anchor.halfLength <= car.look) {
            continue;
        }
        // From the car's front to the vehicle's rear: a centre at 50, a half length of 2.5 and a
        // front at 2 leave 45.5.
        const float gap = anchor.distance - anchor.halfLength - car.front;
        const float closing = car.speed - anchor.speed;
        // Skips vehicles the car already overlaps lengthwise, those it is not catching, and those
        // whose rear lies too many seconds beyond the target point.
        if (gap < 0.0f || closing <= minClosing || std::max(gap - car.look, 0.0f) / closing > horizon) {
            continue;
        }
        // Time until the car's front reaches the vehicle's rear: 45.5 metres at a closing speed of
        // 13 take 3.5 seconds.
        const float t = gap / closing;
        const auto group =
            static_cast<int32_t>(std::count_if(contacts.begin(), contacts.end(), [&](const Contact& other) {
                return InGroup(anchor, other, t, car, *settings);
            }));
        for (std::size_t i = 0; i < count; ++i) {
            const float c = ExitClearance(contacts, anchor, t, exits[i], car, *settings);
            ExitRating& rating = ratings[i];
            // Lowered before the group check, so a lone vehicle still makes an exit less
            // attractive although it sets no speed.
            rating.clearance = std::min(rating.clearance, c);
            if (c >= free || group < minimumGroup) {
                continue;  // a lone vehicle never makes the car brake
            }
            float passSpeed = 0.0f;
            float floor = 0.0f;
            // A blocked exit aims at the blocked speed, but not below that of the traffic in
            // front.
            if (c <= blocked) {
                passSpeed = settings->blockedExitSpeedKmh / kKmh;
                floor = std::max(anchor.speed, 0.0f);
            } else {
                // Between blocked and free the speed rises with the room: with limits of 0.2 and
                // 1.2, a clearance of 0.7 gives k = 0.5, halfway from the narrow to the wide
                // speed.
                const float k = Clamp01((c - blocked) / (free - blocked));
                const float narrow = std::max(settings->narrowPassSpeedKmh, 0.0f) / kKmh;
                const float wide = settings->widePassSpeedKmh / kKmh;
                passSpeed = narrow + (std::max(narrow, wide) - narrow) * k;
                floor = anchor.speed + std::max(settings->speedAboveTrafficKmh, 0.0f) / kKmh;
            }
            const float target = std::max(passSpeed, floor);
            // What remains for braking after the reaction time and the stop gap: 45.5 - 13 * 0.5 -
            // 4 = 35.
            const float room = std::max(gap - closing * std::max(settings->reactionSeconds, 0.0f) -
                                            std::max(settings->stopGapMeters, 0.0f),
                                        0.0f);
            const float excess = std::max(target - anchor.speed, 0.0f);
            // The highest speed from which the car can still slow to the target within room, by v²
            // = u² + 2as relative to the vehicle ahead. With traffic at 7, a target of 10, a
            // braking of 5 and 35 metres it is 7 + sqrt(9 + 350), about 25.9; with no room left it
            // is the target itself.
            const float allowed = std::max(
                anchor.speed +
                    std::sqrt(excess * excess + 2.0f * std::max(settings->brakingAcceleration, 0.1f) * room),
                0.0f);
            // The brake limit is stored together with the speed it belongs to, so both come from
            // the same strictest vehicle. A narrow passage gets 0.6 of the braking allowed for a
            // blocked one.
            if (allowed < rating.allowedSpeed) {
                rating.allowedSpeed = allowed;
                rating.brakeLimit = (c <= blocked ? 1.0f : 0.6f) * Clamp01(settings->blockedBrakeLimit);
            }
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const ExitRating& rating = ratings[i];
        const ExitRating& leader = ratings[best];
        // The widest exit wins and the allowed speed settles a tie; if both are equal, the earlier
        // exit stays.
        if (rating.clearance > leader.clearance ||
            (rating.clearance == leader.clearance && rating.allowedSpeed > leader.allowedSpeed)) {
            best = i;
        }
    }
    // Only the best exit counts: a blocked lane does not slow the car while a wider one is open.
    brakeLimit = ratings[best].brakeLimit;
    return ratings[best].allowedSpeed;
}

}  // namespace zephrin
