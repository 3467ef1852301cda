/*
 * Turns a target speed and a target point on the lane into velocity, force, yaw rate and steer
 * angle. BrakeZoneStep looks ahead and sets targetSpeed_, brakeDecel_ and speedHold_; DriveStep
 * reads them, picks one of three speed controls and then turns the vehicle. The brake zone raises
 * speedHold_ when an obstacle limits the speed, and DriveStep drops it once cruise speed is
 * reached again. WeaveStep works apart from this and moves offsetVector_, the lateral place in the
 * lane. Steering requests end in SetSteerAngle, which gives native and lightweight wheels the same
 * angle.
 */
#include "world/traffic/TrafficLaneRunner.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"
#include "world/traffic/TrafficDriveModel.h"
#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zephrin {

namespace {

// One buffer for every vehicle's brake-zone cast: casts never overlap (main thread only).
std::array<engine::RaycastHit, 32> brakeZoneHits;

// Target speed, m/s, at or below which DriveStep brakes to a stop instead of using the force law.
constexpr float kLaunchIdleSpeed = 0.001f;
// A squared speed: the stopping force gives way to a plain zero velocity at about 3.16 m/s.
constexpr float kStopSqrSpeed = 10.0f;
constexpr float kStopForce = -50000.0f;

}  // namespace

engine::Vector3 TrafficLaneRunner::SteerDirection() const {
    return escaping_ ? escapeDirection_ : sample.forward * static_cast<float>(direction_);
}

// The force model. Order: launch phases, then speed (held ramp, force law, or the stopping brake),
// then turning toward the target point.
void TrafficLaneRunner::DriveStep(engine::LaneMotion& applied, engine::Rigidbody& body) {
    if (!isActiveAndEnabled() || isSpinning()) {
        return;
    }
    // The launch is spread over steps: the first clears the spin, the second sets the body
    // straight to targetSpeed_ along its nose, and forces begin with the third. Both launch phases
    // return early, so no force mixes with the velocity just set.
    if (drivePhase_ == 0) {
        drivePhase_ = 1;
        body.SetAngularVelocity(engine::Vector3::zero);
        return;
    }
    const engine::Vector3 forward = transform().forward();
    if (drivePhase_ == 1) {
        drivePhase_ = 2;
        body.SetVelocity(forward * targetSpeed_);
        lastSqrDistance_ = 0.0f;
        return;
    }
    drivePhase_ = 3;
    const engine::Vector3 toTarget = applied.targetPoint - body.position();
    const float sqrDistance = toTarget.sqrMagnitude();
    // While the hold lasts, speed is written into the velocity and the force law stays out, since
    // the two would work against each other. The trailer is ramped from its own speed, but along
    // the vehicle's forward.
    if (speedHold_) {
        RampVelocity(body, forward);
        if (rigidTrailer) {
            RampVelocity(*rigidTrailer, forward);
        }
        // Kept current although nothing is pushed, so that the first closing measured after the
        // hold compares with this step and not with a distance from before it.
        lastSqrDistance_ = sqrDistance;
        // Target and body must both be back: with a cruise speed of 20, the hold ends at a target
        // of 20 and a forward speed of at least 19.99.
        if (targetSpeed_ >= cruiseSpeed_ && engine::Vector3::Dot(forward, body.velocity()) >= cruiseSpeed_ - 0.01f) {
            speedHold_ = false;
        }
    } else if (targetSpeed_ > kLaunchIdleSpeed) {
        PushTowardTarget(body, forward, sqrDistance);
    } else {
        StopPush(body);
        lastSqrDistance_ = sqrDistance;
    }
    Turn(body, forward, toTarget, sqrDistance);
}

void TrafficLaneRunner::PushTowardTarget(engine::Rigidbody& body, engine::Vector3 forward, float sqrDistance) {
    const float force = TrafficDriveModel::DriveForce(targetSpeed_, sqrDistance, x, pow, clampMin, clampMax);
    // Braking skips the closing test below, so it acts on each step that asks for it.
    if (force <= 0.0f) {
        body.AddForce(forward * force);
        if (rigidTrailer) {
            rigidTrailer->AddForce(forward * force);
        }
        lastSqrDistance_ = sqrDistance;
        return;
    }
    // Pull only while the target point gets away or closes slowly; a fast-closing point needs no push.
    // A target point that waits for the vehicle always pulls: the closing is measured from the last
    // push, so a vehicle that coasted toward the waiting point would otherwise never be pushed again.
    const float closing = lastSqrDistance_ - sqrDistance;
    // Example with a threshold of 0.5 and a last push at 25 m²: 24.8 closes by 0.2 and is pushed,
    // 24 closes by 1 and coasts. Coasting leaves 25 in place, so pushing resumes once the distance
    // grows back past 24.5. A closing of exactly 0 gives no push unless the point waits.
    if (targetWaiting_ || closing < 0.0f || (closing > 0.0f && closing <= closingThreshold_)) {
        body.AddForce(forward * force);
        lastSqrDistance_ = sqrDistance;
    }
}

void TrafficLaneRunner::StopPush(engine::Rigidbody& body) {
    const engine::Vector3 velocity = body.velocity();
    if (velocity.sqrMagnitude() > kStopSqrSpeed) {
        const float speed = velocity.magnitude();
        const engine::Vector3 planar =
            speed > 0.00001f ? engine::Vector3(velocity.x, 0.0f, velocity.z) / speed : engine::Vector3::zero;
        // Velocity (3, 0, 4) has speed 5, so planar is (0.6, 0, 0.8) and the force at a stepScale_
        // of 1 is (-30000, 0, -40000). The vertical part is left out, so braking never pushes the
        // vehicle up or down.
        const engine::Vector3 force = planar * (kStopForce * stepScale_);
        body.AddForce(force);
        if (rigidTrailer) {
            rigidTrailer->AddForce(force);
        }
        return;
    }
    body.SetVelocity(engine::Vector3::zero);
    if (rigidTrailer) {
        rigidTrailer->SetVelocity(engine::Vector3::zero);
    }
}

void TrafficLaneRunner::Turn(engine::Rigidbody& body, engine::Vector3 forward, engine::Vector3 toTarget,
                             float sqrDistance) {
    // Nearly standing in a hold: turning now would rotate the vehicle on the spot.
    if (speedHold_ && targetSpeed_ < 0.5f && std::abs(engine::Vector3::Dot(forward, body.velocity())) < 0.5f) {
        SetSteerAngle(0.0f);
        SetYawRate(body, 0.0f);
        return;
    }
    // This close, the direction to the target point swings widely with small moves, so the vehicle
    // keeps its heading.
    if (sqrDistance < std::max(angVelThreshold, 1.0f)) {
        SetSteerAngle(0.0f);
        SetYawRate(body, 0.0f);
        return;
    }
    if (wheelModule_ && !wheelModule_->usingNativeWheelColliders()) {
        SteerToward(toTarget, 1.0f);  // the lightweight wheels turn the vehicle
        return;
    }
    // With native wheels the steer angle follows the path direction, while the body itself is
    // turned toward the target point by its yaw rate.
    SteerAlongPath(1.0f);
    const float yaw = TrafficDriveModel::YawTo(transform().rotation(), toTarget);
    SetYawRate(body, TrafficDriveModel::YawRate(yaw, angVelMax));
}

void TrafficLaneRunner::SetYawRate(engine::Rigidbody& body, float degPerSec) {
    engine::Vector3 angular = body.angularVelocity();
    // Only the y part is replaced, so pitch and roll from bumps and slopes live on. 90 degrees per
    // second becomes about 1.57 rad/s.
    angular.y = degPerSec * engine::Mathf::Deg2Rad;
    body.SetAngularVelocity(angular);
}

void TrafficLaneRunner::RampVelocity(engine::Rigidbody& body, engine::Vector3 forward) {
    const float speed = engine::Vector3::Dot(forward, body.velocity());
    const float next = TrafficDriveModel::RampSpeed(speed, targetSpeed_, brakeDecel_, settings().secsPerFixed);
    // Changes the forward part alone and keeps sideways and vertical motion: going from 10 to 9.6
    // adds -0.4 along forward.
    body.SetVelocity(body.velocity() + forward * (next - speed));
}

// --- brake zone and weave ---

void TrafficLaneRunner::BrakeZoneStep(float dtSec) {
    if (!body_) {
        return;
    }
    engine::Rigidbody& body = *body_;
    const engine::Vector3 forward = transform().forward();
    const TrafficDriveModel::Reach reach = TrafficDriveModel::BrakeReach(
        dtSec, engine::Vector3::Dot(forward, body.velocity()), targetSpeed_, brakeZoneDistance, brakeZoneDistanceMin);
    // The vehicle's own colliders are left out before any shape test: the box starts inside them.
    engine::QueryFilter filter;
    filter.layerMask = layer.value;
    filter.triggers = engine::QueryTriggerInteraction::Ignore;
    filter.ignoreBody = &body;
    const int count = engine::PhysicsWorld::Default().BoxCastNonAlloc(
        body.position(), brakeZoneBoxHalf, forward, brakeZoneHits, body.rotation(), reach.reach, filter);
    // Deceleration and limit start afresh each step, so a vanished obstacle leaves no trace in
    // them; BrakeForObstacle then updates both through references, hit by hit.
    brakeDecel_ = TrafficDriveModel::kBaseBrakeDecel;
    float limit = cruiseSpeed_;
    bool hit = false;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& cast = brakeZoneHits[static_cast<std::size_t>(i)];
        // The filter leaves out one body only, so the vehicle's own trailer has to be skipped
        // here.
        if (cast.rigidbody != nullptr && (cast.rigidbody == &body || cast.rigidbody == rigidTrailer.Get())) {
            continue;
        }
        hit = true;
        // A collider without a rigidbody counts as standing still.
        const float lead = cast.rigidbody ? engine::Vector3::Dot(forward, cast.rigidbody->velocity()) : 0.0f;
        TrafficDriveModel::BrakeForObstacle(reach, lead, cast.distance, brakeZoneDistanceMin, brakeDecel_, limit);
    }
    // A new hold starts from the real forward speed, so the ramp does not begin with a jump. A
    // hold already running keeps its target.
    if (hit && limit < cruiseSpeed_ && !speedHold_) {
        targetSpeed_ = reach.forwardSpeed;
        speedHold_ = true;
    }
    targetSpeed_ = TrafficDriveModel::MoveTargetSpeed(targetSpeed_, limit, brakeDecel_, dtSec);
}

void TrafficLaneRunner::WeaveStep(float dtSec) {
    if (collisionsHeld_ || isSpinning()) {
        return;
    }
    const float forwardSpeed = body_ ? std::abs(engine::Vector3::Dot(transform().forward(), body_->velocity())) : 0.0f;
    // Weave time runs at a rate taken from the lower of target and actual speed, so neither a
    // vehicle held back nor one about to stop weaves at its faster value.
    jitterElapsed_ += TrafficDriveModel::WeaveRate(std::min(targetSpeed_, forwardSpeed)) * dtSec;
    const float u = engine::Mathf::Clamp01(jitterDuration_ > 0.0f ? jitterElapsed_ / jitterDuration_ : 1.0f);
    const float k = TrafficDriveModel::WeaveBlend(u);
    // With a lane offset of 1, a jitter of 0.2, a target of -0.2 and k at 0.5, the vehicle aims
    // 1.0 along laneVector.
    offsetVector_ = laneVector * (laneOffset_ + jitter_ + (jitterTarget_ - jitter_) * k);
    if (u >= 1.0f) {
        jitter_ = jitterTarget_;
        PickWeaveTarget();
    }
}

void TrafficLaneRunner::PickWeaveTarget() {
    const Traffic& traffic = settings();
    const float r1 = engine::Mathf::Clamp01(random_.value());
    const float r2 = engine::Mathf::Clamp01(random_.value());
    jitterTarget_ = traffic.laneOffsetOffsetMin + (traffic.laneOffsetOffsetMax - traffic.laneOffsetOffsetMin) * r1;
    // A leg lasts 2 to 4 seconds of weave time, or longer for a wide change: 1.2 m gives 1.2 *
    // 1.875 / 0.45 = 5 seconds.
    jitterDuration_ = std::max(2.0f + 2.0f * r2, std::abs(jitterTarget_ - jitter_) * 1.875f / 0.45f);
    jitterElapsed_ = 0.0f;
}

// --- steering ---

void TrafficLaneRunner::SteerToward(engine::Vector3 toward, float gain) {
    // Shorter than 0.01 m, the vector has no usable direction.
    if (toward.sqrMagnitude() < 0.0001f) {
        SetSteerAngle(0.0f);
        return;
    }
    float yaw = TrafficDriveModel::YawTo(transform().rotation(), toward);
    if (yaw == 180.0f) {
        yaw = 0.0f;  // straight behind gives no side to turn to
    }
    SetSteerLimited(yaw * gain);
}

void TrafficLaneRunner::SteerAlongPath(float gain) {
    SteerToward(SteerDirection(), gain);
}

void TrafficLaneRunner::SetSteerLimited(float angleDeg) {
    SetSteerAngle(TrafficDriveModel::LimitSteer(angleDeg, minSteeringAngularVelocity, steeringKoef, steerHAngle));
}

void TrafficLaneRunner::SetSteerAngle(float angleDeg) {
    // The native colliders get the angle even when lightweight wheels drive, because
    // UpdateWheelPoses reads it from them to pose the front wheel models.
    steerAngle_ = angleDeg;
    if (FrontLeftWheelCollider) {
        FrontLeftWheelCollider->steerAngle = angleDeg;
    }
    if (FrontRightWheelCollider) {
        FrontRightWheelCollider->steerAngle = angleDeg;
    }
    if (wheelModule_) {
        wheelModule_->SetTrafficSteerAngle(FrontLeftWheelCollider.Get(), FrontRightWheelCollider.Get(), angleDeg);
    }
}

}  // namespace zephrin
