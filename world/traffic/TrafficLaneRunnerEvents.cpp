/*
 * Handles what follows a hit, and the wheels' look and sound. OnCollisionEnter first offers the
 * vehicle for removal and otherwise may start StunRoutine, which stops lane following, steers
 * along an escape direction and then puts the vehicle back on the road where it now is. While that
 * task runs, isSpinning() keeps further hits from starting another one. Wheel data comes from the
 * lightweight wheels when they are in charge and from the native colliders otherwise, with one
 * wheel index shared by the arrays.
 */
#include "world/traffic/TrafficLaneRunner.h"

#include "car/wheels/Skidmarks.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/traffic/TrafficCollisionSparks.h"
#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include <cmath>

namespace zephrin {

namespace {

constexpr float kSkidSlip = 0.105f;
constexpr float kSpinOutSteerGain = 0.5f;

}  // namespace

// --- collisions and the spin-out ---

void TrafficLaneRunner::OnCollisionEnter(const engine::Collision& collision) {
    if (frozen_ || collisionsHeld_ || vehicleCollisionsOff_) {
        return;
    }
    // Comes before the removal question and the spin-out check, so hits that free the vehicle or
    // land during a spin-out spark too.
    TrafficCollisionSparks::Spawn(gameObject().GetInstanceID(), collision);
    if (isSpinning() || TryDespawnAfterCollision()) {
        return;
    }
    const engine::GameObject* other = collision.gameObject();
    if (other != nullptr && layer.Contains(other->layer()) && collision.impulse.magnitude() >= collisionStun) {
        stunRoutine_ = StartTask(StunRoutine(), "StunRoutine");
    }
}

bool TrafficLaneRunner::TryDespawnAfterCollision() {
    if (!isActiveAndEnabled() || frozen_ || collisionsHeld_ || vehicleCollisionsOff_ || isSpinning()) {
        return false;
    }
    // The empty test must come first: calling an empty std::function throws.
    if (!onCollision || !onCollision(*this)) {
        return false;
    }
    Free();
    return true;
}

engine::Task TrafficLaneRunner::StunRoutine() {
    // Stays false when the vehicle tips over, which is what leaves a wreck standing.
    follow = false;
    PickEscapeDirection();
    float elapsed = 0.0f;
    bool tipped = false;
    // Each pass checks for tipping, draws marks, waits a frame and then steers. Time is added
    // after the wait, so the spin-out can overrun its duration by part of a frame. A duration of 0
    // skips the loop and goes straight to the reprojection.
    while (elapsed < afterCollisionDuration) {
        if (IsTippedOver()) {
            tipped = true;
            wrecked_ = true;  // stays a wreck, no longer following, until it is freed
            break;
        }
        DrawSkidMarks();
        co_await engine::NextFrame{};
        if (body_ && body_->velocity().sqrMagnitude() > 0.0f) {
            SteerAlongPath(kSpinOutSteerGain);
        }
        elapsed += engine::Time::deltaTime();
    }
    if (!tipped) {
        // Must precede follow = true, so that following resumes from the present place and not
        // from where the hit happened. If no road is found, the old sample stays in use.
        ReprojectOnRoad();
        follow = true;
        wrecked_ = false;  // a wreck knocked back onto its wheels drives on
    }
    ClearSkidIndices();
}

void TrafficLaneRunner::PickEscapeDirection() {
    const float side = engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
    const float angle = static_cast<float>(engine::Random::Range(0, 90));
    // Read before escaping_ is set: the first spin-out turns the path direction, a later one turns
    // the escape direction already in use. Side -1 with angle 30 rotates it by -30 degrees about
    // the up axis.
    escapeDirection_ = engine::Quaternion::AngleAxis(side * angle, engine::Vector3::up) * SteerDirection();
    escaping_ = true;
}

void TrafficLaneRunner::ReprojectOnRoad() {
    engine::LevelGenerator* owner = generator.Get();
    engine::SplineSample onLevel;
    if (owner == nullptr || !owner->Project(transform().position(), onLevel)) {
        return;
    }
    int32_t index = 0;
    double local = 0.0;
    // The projection gives a percent of the whole level; this splits it into a segment index and a
    // percent within that segment, which Evaluate needs.
    owner->GlobalToLocalPercent(onLevel.percent, index, local);
    engine::LevelSegment* found = owner->GetSegment(index);
    if (found == nullptr) {
        return;
    }
    // Taken before the switch, since listeners are told both segments.
    engine::LevelSegment* left = currentSegment();
    SetCurrentSegment(found);
    if (found != left) {
        // Keep the per-segment counts of whoever listens in step with where the vehicle is now.
        onChangedSegment.Raise(found, left, *this);
    }
    Evaluate(local, sample);
}

void TrafficLaneRunner::StopStun() {
    if (stunRoutine_.IsRunning()) {
        StopTask(stunRoutine_);
    }
    // Cleared even when the task had already ended, so no old handle remains.
    stunRoutine_ = {};
}

void TrafficLaneRunner::ClearSkidIndices() {
    // -1 means the wheel has no earlier mark to continue.
    skidIndices_.fill(-1);
}

// --- wheels, skid marks and sound ---

std::array<engine::WheelCollider*, 4> TrafficLaneRunner::NativeWheels() const {
    // The order front left, front right, rear left, rear right is shared with lightWheels_,
    // spinAngles_, skidIndices_ and the wheel models; changing it here alone would mix up wheels.
    return {FrontLeftWheelCollider.Get(), FrontRightWheelCollider.Get(), RearLeftWheelCollider.Get(),
            RearRightWheelCollider.Get()};
}

bool TrafficLaneRunner::LightweightInCharge() const {
    return wheelModule_ && !wheelModule_->usingNativeWheelColliders();
}

float TrafficLaneRunner::WheelRpm(std::size_t wheel) const {
    // A wheel without a lightweight partner falls back to its native collider, and one with
    // neither reads 0.
    if (LightweightInCharge() && lightWheels_[wheel]) {
        return lightWheels_[wheel]->rpm();
    }
    const engine::WheelCollider* native = NativeWheels()[wheel];
    return native ? native->rpm() : 0.0f;
}

bool TrafficLaneRunner::WheelGroundHit(std::size_t wheel, engine::WheelHit& hit) const {
    if (LightweightInCharge() && lightWheels_[wheel]) {
        return lightWheels_[wheel]->GetGroundHit(hit);
    }
    const engine::WheelCollider* native = NativeWheels()[wheel];
    return native != nullptr && native->GetGroundHit(hit);
}

void TrafficLaneRunner::DrawSkidMarks() {
    Skidmarks* marks = skidmarks.Get();
    const engine::Vector3 velocity = body_ ? body_->velocity() : engine::Vector3::zero;
    for (std::size_t wheel = 0; wheel < skidIndices_.size(); ++wheel) {
        engine::WheelHit hit;
        const bool grounded = WheelGroundHit(wheel, hit);
        const float sideways = std::abs(hit.sidewaysSlip);
        const float forward = std::abs(hit.forwardSlip);
        if (marks != nullptr && grounded && (sideways > kSkidSlip || forward > kSkidSlip) &&
            velocity.sqrMagnitude() > 1.0f) {
            // The mark is set two frames of travel ahead of the contact: 0.8 m at 20 m/s and 0.02
            // s. Slips of 0.2 and 0.1 give a strength of 0.255. The returned index is handed back
            // on the next call, which links the marks of one wheel.
            skidIndices_[wheel] = marks->AddSkidMark(hit.point + velocity * (2.0f * engine::Time::deltaTime()),
                                                     hit.normal, (sideways + forward) * 0.85f, skidIndices_[wheel]);
        } else {
            skidIndices_[wheel] = -1;
        }
    }
}

void TrafficLaneRunner::UpdateWheels(float dtSec) {
    UpdateWheelPoses();
    for (std::size_t wheel = 0; wheel < spinAngles_.size(); ++wheel) {
        // One turn per minute is 6 degrees per second, so 100 rpm over 0.02 s adds 12 degrees. The
        // poses are set first and show the angle from before this step.
        spinAngles_[wheel] += WheelRpm(wheel) * 6.0f * dtSec;
    }
}

void TrafficLaneRunner::UpdateWheelPoses() {
    const std::array<engine::Transform*, 4> models = {FrontLeftWheelTransform.Get(), FrontRightWheelTransform.Get(),
                                                      RearLeftWheelTransform.Get(), RearRightWheelTransform.Get()};
    const std::array<engine::WheelCollider*, 4> wheels = NativeWheels();
    const float verticalScale = transform().lossyScale().y;
    for (std::size_t i = 0; i < models.size(); ++i) {
        engine::Transform* model = models[i];
        const engine::WheelCollider* wheel = wheels[i];
        if (model == nullptr || wheel == nullptr) {
            continue;
        }
        const engine::Transform& at = wheel->transform();
        const engine::Vector3 position =
            at.TransformPoint(wheel->center) - at.up() * (wheel->suspensionDistance * verticalScale);
        // No roll term: the wheels stay upright on the model.
        const engine::Quaternion rotation = at.rotation() * engine::Quaternion::Euler(spinAngles_[i], wheel->steerAngle, 0.0f);
        model->SetPositionAndRotation(position, rotation);
    }
}

void TrafficLaneRunner::Update() {
    engine::AudioSource* source = audioSource_.Get();
    if (source == nullptr) {
        return;
    }
    // The sound curve is read at squared speed, so 20 m/s looks up 400. A frozen puppet uses the
    // speed kept for the replay instead of its body's velocity.
    const float sqrSpeed = frozen_ ? replaySpeedSq_ : (body_ ? body_->velocity().sqrMagnitude() : 0.0f);
    source->volume = settings().soundCurve.Evaluate(sqrSpeed);
}

}  // namespace zephrin
