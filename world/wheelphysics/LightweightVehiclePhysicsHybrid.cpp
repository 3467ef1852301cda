// The hand-over between the lightweight wheels and the engine's wheel colliders.

#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include "engine/level/LaneRunner.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace zephrin {

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using engine::WheelCollider;
namespace Mathf = engine::Mathf;

namespace {

// Physics steps between two looks at the traffic driver; a collision shortens the wait to the next
// step.
constexpr int kTrafficCheckSteps = 4;
constexpr int kHybridDecisionSteps = 8;
// 60 / (2 * pi); the constant below is its inverse.
constexpr float kRadPerSecToRpm = 9.549296f;
constexpr float kRpmToRadPerSec = 0.10471976f;
constexpr const char* kMainCameraTag = "MainCamera";

// Works on a copy, so the remembered curve keeps its stiffness. The slip points do not move; only
// the height of the curve changes.
engine::WheelFrictionCurve Scaled(engine::WheelFrictionCurve curve, float k) {
    curve.stiffness *= k;
    return curve;
}

// Removes the part along `up`, which must have unit length: (10, 3, 0) with up (0, 1, 0) gives
// (10, 0, 0).
Vector3 Planar(Vector3 velocity, Vector3 up) {
    return velocity - up * Vector3::Dot(velocity, up);
}

}  // namespace

void LightweightVehiclePhysics::FindLodTarget() {
    // A configured target wins and is read again on each call, so changing it takes effect at the
    // next distance decision.
    if (engine::Transform* target = _lodTarget.Get()) {
        lodTargetInUse_ = target;
        return;
    }
    // Looking the camera up is a scene search: keep the one found while it stays the main camera.
    if (const engine::Transform* found = lodTargetInUse_.Get()) {
        const engine::GameObject& object = found->gameObject();
        if (object.activeInHierarchy() && object.CompareTag(kMainCameraTag)) {
            return;
        }
    }
    engine::GameObject* camera = engine::GameObject::FindWithTag(kMainCameraTag);
    // Without a camera the target becomes null, DistanceToTarget fails and the car stays on its
    // lightweight wheels.
    lodTargetInUse_ = camera ? &camera->transform() : nullptr;
}

bool LightweightVehiclePhysics::DistanceToTarget(float& distance) const {
    const engine::Transform* target = lodTargetInUse_.Get();
    if (!target) {
        return false;
    }
    const Rigidbody* b = body_.Get();
    distance = Vector3::Distance(b ? b->position() : transform().position(), target->position());
    return true;
}

bool LightweightVehiclePhysics::HasCompleteNativeWheelSet() const {
    if (entries_.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // One live wheel without a native partner keeps the whole car lightweight. Wheels that no
        // longer exist are ignored.
        if (wheels_[i] && !entries_[i].native) {
            return false;
        }
    }
    return true;
}

bool LightweightVehiclePhysics::IsTrafficDriverReleased() const {
    const engine::LaneRunner* driver = trafficDriver_.Get();
    if (!driver) {
        // A car without a driver does not count as released, so it is left to the distance
        // decision and not forced native.
        return false;
    }
    if (!driver->isActiveAndEnabled()) {
        return true;
    }
    return !driver->follow;
}

void LightweightVehiclePhysics::RefreshHybridMode(bool force) {
    --trafficCountdown_;
    if (force || trafficCountdown_ <= 0) {
        trafficCountdown_ = kTrafficCheckSteps;
        const engine::LaneRunner* driver = trafficDriver_.Get();
        if (!driver) {
            released_ = releaseCheck_ = false;
        } else if (!driver->isActiveAndEnabled()) {
            // Leaves the check armed, so a driver that is enabled again must also be following
            // before the release ends.
            released_ = releaseCheck_ = true;
        } else if (releaseCheck_) {
            // An enabled driver is asked only after a hit or after having been disabled. The check
            // stays armed while the answer is yes, and ends once the driver follows again.
            released_ = IsTrafficDriverReleased();
            releaseCheck_ = released_;
        } else {
            released_ = false;
        }
    }
    // The choices rank by order: lightweight-only beats a released driver, which beats the
    // distance. Both early returns skip the distance countdown.
    if (lightweightWheelsOnly) {
        SetNativeWheelMode(false, force);
        return;
    }
    if (_forceNativeWhenTrafficReleased && released_ && HasCompleteNativeWheelSet()) {
        // Makes the distance decision due in the first call after the release ends, instead of up
        // to eight steps later.
        hybridCountdown_ = 1;
        SetNativeWheelMode(true, force);
        return;
    }
    --hybridCountdown_;
    if (force || hybridCountdown_ <= 0) {
        hybridCountdown_ = kHybridDecisionSteps;
        DecideByDistance(force);
    }
}

void LightweightVehiclePhysics::DecideByDistance(bool force) {
    FindLodTarget();
    float distance = 0.0f;
    if (!_useNativeWheelCollidersNearTarget || !DistanceToTarget(distance) || !HasCompleteNativeWheelSet()) {
        SetNativeWheelMode(false, force);
        return;
    }
    // Two distances keep a car near the boundary from switching back and forth.
    const bool native = nativeMode_ ? distance < _nativeDisableDistance : distance <= _nativeEnableDistance;
    // With 60 m and 75 m, a car at 70 m keeps the mode it is in: native when driving away,
    // lightweight when coming closer.
    SetNativeWheelMode(native, force);
}

void LightweightVehiclePhysics::SetNativeWheelMode(bool useNative, bool force) {
    if (useNative == nativeMode_ && !force) {
        return;
    }
    // Time gathered before the switch must not enter the first wheel simulation after it.
    accumulatedSec_ = 0.0f;
    nativeMode_ = useNative;
    if (useNative) {
        SwitchToNative();
    } else {
        SwitchToLightweight();
    }
}

void LightweightVehiclePhysics::SwitchToNative() {
    // Comes first, to record the speed before any wheel changes.
    BeginVelocityGuard();
    handover_ = true;
    stableTicks_ = 0;
    gripBlend_ = 0.0f;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        WheelEntry& entry = entries_[i];
        WheelCollider* native = entry.native.Get();
        LightweightWheelCollider* wheel = wheels_[i].Get();
        if (!native || !wheel) {
            continue;
        }
        wheel->ResetSimulationState();
        wheel->SetEnabled(false);
        // Must be stored before the grip is lowered, because SetNativeTireGrip scales these
        // copies. They have to show full grip, so this must not run again during a hand-over.
        entry.rememberedForward = native->forwardFriction;
        entry.rememberedSideways = native->sidewaysFriction;
        entry.rememberedMotor = native->motorTorque;
        entry.rememberedBrake = native->brakeTorque;
        SetNativeTireGrip(static_cast<int>(i), _nativeHandoverGrip);
        // A brake left on would work against the spin-up. The motor torque is replaced by
        // UpdateNativeHandover.
        native->brakeTorque = 0.0f;
        native->SetEnabled(true);
    }
}

void LightweightVehiclePhysics::SwitchToLightweight() {
    // Must come before the copy below: it puts the remembered torques back on the native wheels,
    // which would otherwise pass on the torque used to match their rpm.
    CancelNativeHandover();
    const bool fromNative = EffectiveControlSource() == HybridControlSource::NativeWheelCollider;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        WheelCollider* native = entries_[i].native.Get();
        LightweightWheelCollider* wheel = wheels_[i].Get();
        if (!wheel) {
            continue;
        }
        if (native) {
            if (fromNative) {
                CopyRuntimeControls(*native, *wheel);
            }
            native->SetEnabled(false);
        }
        wheel->SetEnabled(true);
        wheel->ResetSimulationState();
    }
}

void LightweightVehiclePhysics::SetNativeTireGrip(int index, float multiplier) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        return;
    }
    WheelEntry& entry = entries_[static_cast<std::size_t>(index)];
    WheelCollider* native = entry.native.Get();
    if (!native) {
        return;
    }
    const float k = Mathf::Clamp01(multiplier);
    // Scales the remembered curve, not the current one, so repeated calls do not multiply: 0.002
    // followed by 0.5 gives half the grip, and 1 restores it fully. The curves must have been
    // remembered by SwitchToNative.
    native->forwardFriction = Scaled(entry.rememberedForward, k);
    native->sidewaysFriction = Scaled(entry.rememberedSideways, k);
}

void LightweightVehiclePhysics::UpdateNativeHandover(float stepSec) {
    if (!handover_ || !nativeMode_) {
        return;
    }
    const float dt = std::max(stepSec, 0.001f);
    float largestError = 0.0f;
    for (const WheelEntry& entry : entries_) {
        WheelCollider* native = entry.native.Get();
        if (!native) {
            continue;
        }
        const engine::Transform& t = native->transform();
        // Road speed is measured along the steered rolling direction, so sideways motion does not
        // count as wheel speed.
        const Vector3 forward = Quaternion::AngleAxis(native->steerAngle, t.up()) * t.forward();
        const Rigidbody* wheelBody = native->attachedBody();
        if (!wheelBody) {
            wheelBody = entry.body.Get();
        }
        const float roadSpeed =
            wheelBody ? Vector3::Dot(forward, wheelBody->GetPointVelocity(t.position())) : 0.0f;
        const float radius = std::max(native->radius, 0.001f);
        // At 20 m/s a wheel of 0.35 m radius should turn at about 546 rpm, which is the whole
        // error if it stands still.
        const float error = roadSpeed / radius * kRadPerSecToRpm - native->rpm();
        // The torque that brings the wheel to road speed within this step.
        const float torque =
            error * kRpmToRadPerSec * 0.5f * native->mass * native->radius * native->radius / dt;
        native->motorTorque = Mathf::Clamp(torque, -_nativeRpmSyncTorque, _nativeRpmSyncTorque);
        native->brakeTorque = 0.0f;
        largestError = std::max(largestError, Mathf::Abs(error));
    }
    float grip = _nativeHandoverGrip;
    // The worst wheel decides for all. An error above the tolerance drops the grip back to the
    // hand-over value but keeps the blend, which goes on from there after two matched steps in a
    // row.
    if (largestError > _nativeRpmTolerance) {
        stableTicks_ = 0;
    } else if (++stableTicks_ >= 2) {
        // With 0.25 s and 0.02 s steps the blend grows by 0.08 and is full after 13 steps.
        gripBlend_ =
            Mathf::MoveTowards(gripBlend_, 1.0f, stepSec / std::max(_nativeGripRestoreDuration, 0.02f));
        const float b = Mathf::Clamp01(gripBlend_);
        // Smoothstep starts and ends with zero slope. A blend of 0.5 gives 0.5 and a grip of
        // 0.501; at 1 the grip is exactly 1, so completing causes no jump.
        const float smooth = 3.0f * b * b - 2.0f * b * b * b;
        grip = smooth + _nativeHandoverGrip * (1.0f - smooth);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        SetNativeTireGrip(static_cast<int>(i), grip);
    }
    if (gripBlend_ >= 1.0f) {
        CompleteNativeHandover();
    }
}

void LightweightVehiclePhysics::RestoreNativeHandoverControls() {
    const bool fromNative = EffectiveControlSource() == HybridControlSource::NativeWheelCollider;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const WheelEntry& entry = entries_[i];
        WheelCollider* native = entry.native.Get();
        if (!native) {
            continue;
        }
        // Undoes the grip factor in either case; only the controls depend on the source. The steer
        // angle needs no restoring for a native source, as the hand-over does not change it.
        SetNativeTireGrip(static_cast<int>(i), 1.0f);
        if (fromNative) {
            native->motorTorque = entry.rememberedMotor;
            native->brakeTorque = entry.rememberedBrake;
        } else if (const LightweightWheelCollider* wheel = wheels_[i].Get()) {
            CopyRuntimeControls(*wheel, *native);
        }
    }
}

void LightweightVehiclePhysics::CancelNativeHandover() {
    // Without a hand-over the remembered values may be old or never set, and restoring them would
    // overwrite valid friction and controls.
    if (!handover_) {
        return;
    }
    CompleteNativeHandover();
}

void LightweightVehiclePhysics::CompleteNativeHandover() {
    RestoreNativeHandoverControls();
    handover_ = false;
    stableTicks_ = 0;
    gripBlend_ = 0.0f;
}

// --- velocity guard ---

void LightweightVehiclePhysics::BeginVelocityGuard() {
    guardSecLeft_ = _velocityGuardDuration;
    const Vector3 up = CarUp();
    const Rigidbody* own = body_.Get();
    protectedVelocity_ = own ? Planar(own->velocity(), up) : Vector3::zero;
    // Each body keeps its own velocity, since a trailer may move differently from the car. The
    // vertical part is left out, so the guard does not restore a fall or a bounce.
    for (AssemblyBody& member : assembly_) {
        const Rigidbody* b = member.body.Get();
        member.protectedVelocity = b ? Planar(b->velocity(), up) : Vector3::zero;
    }
}

void LightweightVehiclePhysics::ApplyVelocityGuard(float frameSec) {
    if (!(guardSecLeft_ > 0.0f) || !nativeMode_) {
        return;
    }
    // Reduced before use, so the guard still acts in the frame in which its time runs out.
    guardSecLeft_ = std::max(0.0f, guardSecLeft_ - frameSec);
    if (assembly_.empty()) {
        if (Rigidbody* own = body_.Get()) {
            PreservePlanarVelocity(*own, protectedVelocity_);
        }
        return;
    }
    for (const AssemblyBody& member : assembly_) {
        if (Rigidbody* b = member.body.Get()) {
            PreservePlanarVelocity(*b, member.protectedVelocity);
        }
    }
}

void LightweightVehiclePhysics::PreservePlanarVelocity(Rigidbody& body, Vector3 protectedVelocity) const {
    // Below 0.1 m/s the direction means little, and at zero the division below would fail.
    if (protectedVelocity.sqrMagnitude() < 0.01f) {
        return;
    }
    const float speed = protectedVelocity.magnitude();
    const Vector3 direction = protectedVelocity / speed;
    const Vector3 velocity = body.velocity();
    const float along = Vector3::Dot(velocity, direction);
    // With 20 m/s protected and a trigger of 0.99, a body at 19.9 is left alone and one at 15
    // gains 5 m/s along the old direction. Sideways and vertical motion and any higher speed stay
    // as they are.
    if (along < speed * _velocityGuardTrigger) {
        body.SetVelocity(velocity + direction * (speed - along));
    }
}

}  // namespace zephrin
