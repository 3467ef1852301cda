// Distance LOD, freezing, spawn and teleport corrections and the upright torque.

#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace zephrin {

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

// Calls from one LOD evaluation to the next, so a new distance or setting can take up to 16 calls
// to show.
constexpr int kLodSteps = 16;

}  // namespace

void LightweightVehiclePhysics::RefreshLodIfNeeded() {
    if (--lodCountdown_ > 0) {
        return;
    }
    lodCountdown_ = kLodSteps;
    if (!_automaticDistanceLod) {
        // The manual stride takes effect only with automatic LOD off, and this path also thaws a
        // car that distance had frozen.
        stride_ = Mathf::Clamp(_manualSimulationStride, 1, 16);
        SetFrozen(false);
        return;
    }
    float distance = 0.0f;
    // With no distance to measure, the car runs unfrozen at full rate instead of keeping an
    // earlier LOD result.
    if (!DistanceToTarget(distance)) {
        stride_ = 1;
        SetFrozen(false);
        return;
    }
    // Freezing returns before stride_ is touched, so the old stride stays until an evaluation
    // thaws the car and picks 1 or 2.
    if (_freezeBeyondDistance && distance > _freezeDistance) {
        SetFrozen(true);
        return;
    }
    SetFrozen(false);
    stride_ = distance <= _fullRateDistance ? 1 : 2;
}

void LightweightVehiclePhysics::SetFrozen(bool frozen) {
    // Only a change of state gets through. A second freeze would otherwise save the already
    // kinematic, stopped body as its normal state, and thawing would then leave it kinematic.
    if (frozen == frozen_) {
        return;
    }
    frozen_ = frozen;
    // Time gathered before the switch is dropped, so it is not simulated as a catch-up after
    // thawing.
    accumulatedSec_ = 0.0f;
    Rigidbody* b = body_.Get();
    if (!b) {
        return;
    }
    if (frozen) {
        wasKinematic_ = b->isKinematic();
        frozenVelocity_ = b->velocity();
        frozenAngularVelocity_ = b->angularVelocity();
        b->SetIsKinematic(true);
        return;
    }
    // The kinematic flag goes back first, so the saved velocities are written to a body that is
    // dynamic again. A body that was kinematic before the freeze gets no velocity.
    b->SetIsKinematic(wasKinematic_);
    if (!wasKinematic_) {
        b->SetVelocity(frozenVelocity_);
        b->SetAngularVelocity(frozenAngularVelocity_);
    }
    b->WakeUp();
}

void LightweightVehiclePhysics::CaptureSpawnOrientation() {
    const Vector3 up = CarUp();
    // An up vector with a squared length under 0.5 is replaced by world up. Either way
    // referenceUp_ has unit length, which the projection in StabilizeSpawnRotation needs.
    referenceUp_ = up.sqrMagnitude() < 0.5f ? Vector3::up : up.normalized();
    orientationCaptured_ = true;
    // At least one correction tick is granted, even when the setting is zero or negative.
    rotationTicks_ = std::max(1, _spawnRotationHoldTicks);
}

void LightweightVehiclePhysics::StabilizeSpawnRotation() {
    Rigidbody* b = body_.Get();
    // A car of several bodies (a trailer on a joint) would be torn apart by turning one of them.
    if (!_stabilizeSpawnRotation || rotationTicks_ <= 0 || !b || assembly_.size() > 1) {
        return;
    }
    --rotationTicks_;
    const Vector3 bodyUp = b->rotation() * Vector3::up;
    // A near-zero axis has no usable angle, so the tilt counts as 0 and the rotation is left
    // alone.
    const bool degenerate = bodyUp.sqrMagnitude() < 1e-6f || referenceUp_.sqrMagnitude() < 1e-6f;
    const float tilt = degenerate ? 0.0f : Vector3::Angle(bodyUp, referenceUp_);
    if (tilt > _spawnMaxTilt) {
        // The turn is multiplied on the left because both axes are in world space. It carries the
        // body's up onto the reference by the shortest arc, without resetting the heading.
        b->SetRotation(Quaternion::FromToRotation(bodyUp, referenceUp_) * b->rotation());
    }
    // Only spin about the reference axis survives, so the car may yaw but not roll or pitch. This
    // also runs while the tilt is within its limit.
    b->SetAngularVelocity(referenceUp_ * Vector3::Dot(b->angularVelocity(), referenceUp_));
}

void LightweightVehiclePhysics::CorrectSpawnPenetration() {
    Rigidbody* b = body_.Get();
    if (!_correctSpawnPenetration || !b) {
        return;
    }
    float lift = 0.0f;
    for (const auto& wheel : wheels_) {
        float required = 0.0f;
        if (wheel && wheel->TryGetSpawnLift(b, _spawnProbeHeight, required)) {
            // The deepest wheel decides: needs of 0.05 and 0.12 with a clearance of 0.02 raise the
            // whole car by 0.14.
            lift = std::max(lift, required);
        }
    }
    if (lift > 0.0f) {
        TranslateAssemblyUp(lift + _spawnGroundClearance);
        engine::PhysicsWorld::Default().SyncTransforms();
    }
    // Priming comes after the lift and happens even without one, so no wheel keeps a force or
    // contact from before the correction.
    for (const auto& wheel : wheels_) {
        if (wheel) {
            wheel->PrimeSpawnPose();
        }
    }
}

void LightweightVehiclePhysics::CorrectRuntimePenetration() {
    if (!_correctRuntimePenetration || nativeMode_) {
        return;
    }
    float lift = 0.0f;
    for (const auto& wheel : wheels_) {
        float required = 0.0f;
        if (wheel && wheel->TryGetRuntimePenetrationLift(required)) {
            lift = std::max(lift, required);
        }
    }
    if (lift > 0.0f) {
        // The cap spreads a deep correction over several steps: a need of 0.25 with a cap of 0.1
        // moves 0.1 now.
        TranslateAssemblyUp(std::min(lift, _maxRuntimeLiftPerStep));
    }
}

void LightweightVehiclePhysics::TranslateAssemblyUp(float distance) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // distances.
    if (!(distance > 0.0f)) {
        return;
    }
    const Vector3 offset = CarUp() * distance;
    if (assembly_.empty()) {
        if (Rigidbody* own = body_.Get()) {
            own->SetPosition(own->position() + offset);
            ClearDownwardVelocity(own);
        }
        return;
    }
    // Every new position first, then the moves: a body moved first must not shift the others' reads.
    for (AssemblyBody& member : assembly_) {
        if (const Rigidbody* b = member.body.Get()) {
            member.scratchPosition = b->position() + offset;
        }
    }
    for (AssemblyBody& member : assembly_) {
        if (Rigidbody* b = member.body.Get()) {
            b->SetPosition(member.scratchPosition);
            ClearDownwardVelocity(b);
        }
    }
}

void LightweightVehiclePhysics::ClearDownwardVelocity(Rigidbody* body) const {
    if (!body) {
        return;
    }
    const Vector3 up = CarUp();
    const Vector3 velocity = body->velocity();
    const float along = Vector3::Dot(velocity, up);
    // Only motion against the car's up is removed: with up (0,1,0), a velocity of (10,-3,0)
    // becomes (10,0,0), while upward motion is kept.
    if (along < 0.0f) {
        body->SetVelocity(velocity - up * along);
    }
}

void LightweightVehiclePhysics::ApplyLightweightStability() {
    if (!_stabilizeLightweightBody) {
        return;
    }
    for (const AssemblyBody& member : assembly_) {
        Rigidbody* b = member.body.Get();
        if (!b) {
            continue;
        }
        Vector3 normals;
        int grounded = 0;
        for (std::size_t i = 0; i < wheels_.size(); ++i) {
            const LightweightWheelCollider* wheel = wheels_[i].Get();
            // A wheel counts only toward the body that carries it, so the contacts of a trailer do
            // not right the towing car.
            if (wheel && wheel->isGrounded() && GetWheelBody(static_cast<int>(i)) == b) {
                normals = normals + wheel->GroundNormal();
                ++grounded;
            }
        }
        // One contact gives no dependable ground plane, and normals that nearly cancel have no
        // direction to normalize.
        if (grounded < 2 || normals.sqrMagnitude() < 0.01f) {
            continue;
        }
        const Vector3 n = normals.normalized();
        const Vector3 omega = b->angularVelocity();
        const Vector3 tilt = Vector3::Cross(b->rotation() * Vector3::up, n);
        // The cross product is the axis that turns the body's up toward the normal, with the sine
        // of the angle as its length: a 30 degree lean at strength 8 gives 4 rad/s². Damping
        // leaves out spin about the normal, so steering is not slowed.
        const Vector3 torque =
            tilt * _uprightStrength - (omega - n * Vector3::Dot(omega, n)) * _uprightDamping;
        b->AddTorque(torque, engine::ForceMode::Acceleration);
    }
}

}  // namespace zephrin
