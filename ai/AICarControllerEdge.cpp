#include "ai/AICarController.h"

#include "ai/navigation/DenseTrafficScanner.h"
#include "car/CarController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zephrin {

using engine::Physics;
using engine::Vector3;

namespace {

/// m from the road's edge to the car's centre within which the trap is watched for.
constexpr float kEdgeWatchRoom = 2.2f;
/// m from the car's centre to its side with a margin: the room left is what lies beyond.
constexpr float kEdgeSideClearance = 1.2f;
/// m: the turning circle's radius at full lock, with a margin, and the nose corner's reach ahead.
constexpr float kEdgeTurnRadius = 4.5f;
constexpr float kEdgeNoseReach = 2.0f;
/// m/s² the car stops with on a road surface, with a margin.
constexpr float kEdgeStopDecel = 6.0f;
/// Degrees: the nose points out at least this far for the trap, and backing ends at the second.
constexpr float kEdgeMinOutward = 15.0f;
constexpr float kEdgeMaxOutward = 150.0f;
constexpr float kEdgeDoneOutward = 4.0f;
/// m/s: faster than this the car is not trapped but driving (the edge guard and bend laws' work);
/// slower, it is creeping round something in its way and steers as it goes.
constexpr float kEdgeMaxSpeed = 7.0f;
constexpr float kEdgeMinSpeed = 1.0f;
/// m/s under which the car counts as stopped.
constexpr float kEdgeStillSpeed = 0.8f;
/// s: a stop with no room to back into is held no longer than this.
constexpr float kEdgeHoldSeconds = 4.0f;
/// m of room behind needed to start backing, and under which backing stops.
constexpr float kEdgeTailRoom = 1.5f;
constexpr float kEdgeTailStop = 0.8f;
constexpr float kEdgeBackDistance = 3.0f;
constexpr float kEdgeBackSeconds = 3.0f;
/// The reverse throttle (the brake pedal while the automatic box is in reverse).
constexpr float kEdgeBackThrottle = 0.5f;
/// m from the car's centre within which a standing traffic vehicle makes the spot a pile-up: there the
/// car is wedged among wrecks, and holding it still only ends in the stuck reset.
constexpr float kEdgePileUpReach = 4.0f;
constexpr float kEdgePileUpSpeed = 1.0f;
/// m the tail rays start inside the car, so that they begin behind its bumper.
constexpr float kTailRayInset = 0.5f;
/// A head-on standoff: the oncoming vehicle's brake zone holds it while the car stands in it, and the
/// car cannot drive round it. Centre to centre within this reach ahead (nose to nose is about 5 m) and
/// this far to the side (the bodies, its zone and a few degrees of heading between them overlap).
constexpr float kStandoffReach = 7.0f;
constexpr float kStandoffLateral = 2.4f;
/// Forward axes at least this much opposed (within about 45 degrees of head-on).
constexpr float kStandoffHeadingDot = -0.7f;
constexpr float kStandoffStillSpeed = 1.0f;
/// s the car stands so before it backs out: a vehicle about to move off is let go first.
constexpr float kStandoffSeconds = 1.5f;
/// m and s of backing: two arcs at full lock, the first toward the side, the second back straight,
/// which move the car about a metre sideways out of the vehicle's path.
constexpr float kStandoffBackDistance = 4.0f;
constexpr float kStandoffBackSeconds = 4.0f;
/// s: the time the still spell sums is rounded to whole steps.
constexpr float kFrameSlack = 0.005f;

}  // namespace

bool AICarController::EdgeTrapped(float edgeRoomM, float outwardDeg, float speedMs) {
    if (edgeRoomM > kEdgeWatchRoom || outwardDeg < kEdgeMinOutward || outwardDeg > kEdgeMaxOutward ||
        speedMs > kEdgeMaxSpeed || speedMs < kEdgeMinSpeed) {
        return false;
    }
    const float angle = std::min(outwardDeg, 90.0f) * engine::Mathf::Deg2Rad;
    // Swinging the nose back to the road's direction at full lock, after a stop at the car's speed.
    const float needed = kEdgeTurnRadius * (1.0f - std::cos(angle)) + kEdgeNoseReach * std::sin(angle) +
                         speedMs * speedMs / (2.0f * kEdgeStopDecel) * std::sin(angle);
    return needed > edgeRoomM - kEdgeSideClearance;
}

int AICarController::TrafficBodiesNear(Vector3 centre, float reach, TrafficBodies& bodies) const {
    if (trafficLayer_ < 0 || rigid == nullptr) {
        return 0;
    }
    std::array<engine::Collider*, 16> found{};
    const int count =
        Physics::OverlapSphereNonAlloc(centre, reach, found, 1 << trafficLayer_, Physics::QTI::Ignore);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const engine::Collider* other = found[static_cast<std::size_t>(i)];
        const engine::Rigidbody* body = other != nullptr ? other->attachedRigidbody() : nullptr;
        if (body != nullptr && body != rigid && !IsOwnRoot(*other)) {
            bodies[static_cast<std::size_t>(kept++)] = body;
        }
    }
    return kept;
}

bool AICarController::NearStandingTraffic() const {
    TrafficBodies bodies{};
    const int count = TrafficBodiesNear(rigid != nullptr ? rigid->worldCenterOfMass() : Vector3::zero,
                                        kEdgePileUpReach, bodies);
    for (int i = 0; i < count; ++i) {
        if (bodies[static_cast<std::size_t>(i)]->velocity().magnitude() < kEdgePileUpSpeed) {
            return true;
        }
    }
    return false;
}

float AICarController::StandoffBackOutSide(Vector3 relative, float headingDot, float speedMs) {
    if (headingDot > kStandoffHeadingDot || speedMs >= kStandoffStillSpeed || relative.z <= 0.0f ||
        relative.z > kStandoffReach || std::abs(relative.x) > kStandoffLateral) {
        return 0.0f;
    }
    return relative.x > 0.0f ? -1.0f : 1.0f;
}

float AICarController::HeadOnStandoffSide() const {
    TrafficBodies bodies{};
    const int count =
        TrafficBodiesNear(rigid != nullptr ? rigid->position() : Vector3::zero, kStandoffReach, bodies);
    const engine::Transform& pose = transform();
    for (int i = 0; i < count; ++i) {
        const engine::Rigidbody& body = *bodies[static_cast<std::size_t>(i)];
        const float side = StandoffBackOutSide(pose.InverseTransformPoint(body.position()),
                                               Vector3::Dot(pose.forward(), body.transform().forward()),
                                               body.velocity().magnitude());
        if (side != 0.0f) {
            return side;
        }
    }
    return 0.0f;
}

bool AICarController::EdgeBackOutDone(float outwardDeg, float backedM, float seconds, float tailRoomM) {
    return outwardDeg <= kEdgeDoneOutward || backedM >= kEdgeBackDistance || seconds >= kEdgeBackSeconds ||
           tailRoomM < kEdgeTailStop;
}

float AICarController::TailRoom(float reach) {
    const engine::Transform& pose = transform();
    engine::SplineSample frame;
    frame.position = pose.position();
    frame.forward = pose.forward();
    frame.up = pose.up();
    DenseTrafficScanner::Extents own;
    if (!DenseTrafficScanner::MeasureExtents(GetColliders(), rigid, frame, own)) {
        return reach;
    }
    const Vector3 right = frame.right();
    const Vector3 direction = frame.forward * -1.0f;
    const Vector3 height = RayOrigin() - pose.position();
    const int32_t mask = obstacleLayersMask | aiVehicleMask_ | playercarMask_ | vehiclesMask_;
    float room = reach;
    const float laterals[] = {own.minLateral + 0.15f, 0.5f * (own.minLateral + own.maxLateral),
                              own.maxLateral - 0.15f};
    for (const float lateral : laterals) {
        const Vector3 origin =
            pose.position() + height + right * lateral + direction * (-own.minLongitudinal - kTailRayInset);
        const int32_t count = CastAll(origin, direction, kTailRayInset + reach, mask, edgeBackOut_.hits);
        for (int32_t i = 0; i < count; ++i) {
            const engine::RaycastHit& hit = edgeBackOut_.hits[static_cast<std::size_t>(i)];
            if (hit.collider == nullptr || hit.rigidbody == rigid || IsOwnRoot(*hit.collider)) {
                continue;
            }
            room = std::min(room, std::max(hit.distance - kTailRayInset, 0.0f));
        }
    }
    return room;
}

void AICarController::UpdateEdgeBackOut(CarController& owner) {
    EdgeBackOutState& state = edgeBackOut_;
    if (menu || cop || rigid == nullptr || !configured_ || StartMatchRunning()) {
        state.stopping = false;
        state.backing = false;
        state.standoff = false;
        state.standoffSince = -1.0;
        if (state.leaving) {
            owner.handbrakeInput = 0.0f;
        }
        // Nothing else takes an AI car out of reverse: that is left for when it drives again.
        state.leaving = owner.reverseGear;
        return;
    }
    const double now = engine::Time::fixedTimeAsDouble();
    if (state.leaving) {
        if (owner.reverseGear || owner.changingGear) {
            // The box takes a request only once a change under way is over; in reverse the pedal is
            // the throttle, so the handbrake holds the car meanwhile.
            owner.gasInput = 0.0f;
            owner.brakeInput = 0.0f;
            owner.handbrakeInput = 1.0f;
            // Drives off turning away from the edge (straight out of a standoff), not with the backing lock.
            owner.steerInput = state.leaveSteer;
            if (owner.reverseGear && !owner.changingGear) {
                owner.RequestGearChange(0);
            }
            return;
        }
        state.leaving = false;
        owner.handbrakeInput = 0.0f;
    }
    const float halfWidth = RoadHalfWidth();
    if (halfWidth <= 0.0f) {
        return;
    }
    const Vector3 up = Vector3::Normalize(roadSample_.up);
    const Vector3 nose = Vector3::ProjectOnPlane(transform().forward(), up);
    const Vector3 along = Vector3::ProjectOnPlane(roadSample_.forward, up);
    if (nose.magnitude() < 1e-3f || along.magnitude() < 1e-3f) {
        return;
    }
    const float lateral = Vector3::Dot(rigid->position() - roadSample_.position, roadSample_.right());
    const float side = lateral >= 0.0f ? 1.0f : -1.0f;
    const float heading = Vector3::SignedAngle(along, nose, up);
    if (!state.stopping && !state.backing) {
        if (owner.reverseGear || owner.changingGear) {
            state.standoffSince = -1.0;
            return;
        }
        if (EdgeTrapped(halfWidth - std::abs(lateral), heading * side, currentSpeed_) &&
            !NearStandingTraffic()) {
            state.stopping = true;
            state.standoff = false;
            state.side = side;
            state.start = now;
            state.standoffSince = -1.0;
        } else if (!StartStandoffBackOut(owner, now)) {
            return;
        }
    }
    if (state.standoff) {
        StandoffBackOut(owner, now);
        return;
    }
    const float outward = heading * state.side;
    if (state.stopping) {
        if (outward <= kEdgeDoneOutward) {
            state.stopping = false;
            return;
        }
        owner.gasInput = 0.0f;
        owner.brakeInput = 1.0f;
        if (currentSpeed_ >= kEdgeStillSpeed) {
            return;
        }
        if (TailRoom(kEdgeTailRoom) < kEdgeTailRoom) {
            if (now - state.start >= kEdgeHoldSeconds) {
                state.stopping = false;
            }
            return;
        }
        state.stopping = false;
        state.backing = true;
        state.start = now;
        state.startPosition = rigid->position();
        owner.RequestGearChange(-1);
    }
    const float backed = Vector3::Distance(rigid->position(), state.startPosition);
    if (EdgeBackOutDone(outward, backed, static_cast<float>(now - state.start), TailRoom(kEdgeTailRoom))) {
        LeaveBackOut(owner, -state.side);
        return;
    }
    owner.gasInput = 0.0f;
    owner.brakeInput = owner.reverseGear ? kEdgeBackThrottle : 0.0f;
    // Backing with the wheels turned toward the edge swings the nose away from it.
    owner.steerInput = state.side;
}

void AICarController::LeaveBackOut(CarController& owner, float steer) {
    EdgeBackOutState& state = edgeBackOut_;
    state.backing = false;
    state.standoff = false;
    state.leaving = true;
    state.leaveSteer = steer;
    owner.gasInput = 0.0f;
    owner.brakeInput = 0.0f;
    owner.handbrakeInput = 1.0f;
    owner.steerInput = steer;
}

bool AICarController::StartStandoffBackOut(CarController& owner, double now) {
    EdgeBackOutState& state = edgeBackOut_;
    const float side = currentSpeed_ < kEdgeStillSpeed ? HeadOnStandoffSide() : 0.0f;
    if (side == 0.0f) {
        state.standoffSince = -1.0;
        return false;
    }
    if (state.standoffSince < 0.0) {
        state.standoffSince = now;
    }
    if (now - state.standoffSince < kStandoffSeconds - kFrameSlack ||
        TailRoom(kEdgeTailRoom) < kEdgeTailRoom) {
        return false;
    }
    state.standoffSince = -1.0;
    state.standoff = true;
    state.backing = true;
    state.side = side;
    state.start = now;
    state.startPosition = rigid->position();
    owner.RequestGearChange(-1);
    return true;
}

void AICarController::StandoffBackOut(CarController& owner, double now) {
    EdgeBackOutState& state = edgeBackOut_;
    const float backed = Vector3::Distance(rigid->position(), state.startPosition);
    if (backed >= kStandoffBackDistance || now - state.start >= kStandoffBackSeconds ||
        TailRoom(kEdgeTailRoom) < kEdgeTailStop) {
        LeaveBackOut(owner, 0.0f);
        return;
    }
    owner.gasInput = 0.0f;
    owner.brakeInput = owner.reverseGear ? kEdgeBackThrottle : 0.0f;
    // Backing with the wheels toward the side moves the car that way with its nose swinging the other;
    // the second arc brings the nose back, so the car ends beside the vehicle's path, not across it.
    owner.steerInput = backed < 0.5f * kStandoffBackDistance ? state.side : -state.side;
}

}  // namespace zephrin
