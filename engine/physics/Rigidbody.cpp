/*
 * Holds a physics body's settings and passes reads and writes on to the Bullet body in its
 * BodyState. Enabling registers it with the default world, but the Bullet body may not exist until
 * a sync has built it, so readers fall back on the transform and the stored fields. Settings such
 * as mass are stored and reported through BodyChanged, while pose and velocity writes go straight
 * to an existing Bullet body. Forces, torques and move targets gather in the state for the world's
 * step to use.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

btMatrix3x3 InverseInertiaWorld(const btRigidBody& rigid) { return rigid.getInvInertiaTensorWorld(); }

// Gets the inertia by inverting Bullet's world-space inverse tensor, so that tensor must be
// invertible: an axis with zero inverse inertia has no finite answer.
Vector3 InertiaTimes(const btRigidBody& rigid, Vector3 v) {
    const btMatrix3x3& inverse = InverseInertiaWorld(rigid);
    return detail::FromBt(inverse.inverse() * detail::ToBt(v));
}

Vector3 InverseInertiaTimes(const btRigidBody& rigid, Vector3 v) {
    return detail::FromBt(InverseInertiaWorld(rigid) * detail::ToBt(v));
}

}  // namespace

// state_ and the two stored velocities are left out: a BodyState points back to one Rigidbody, so
// a copy has to be registered for itself.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      detectCollisions_(o.detectCollisions_),
      neverSleep_(o.neverSleep_),
      customCenterOfMass_(o.customCenterOfMass_),
      customInertia_(o.customInertia_),
      centerOfMass_(o.centerOfMass_),
      inertia_(o.inertia_),
      interpolation_(o.interpolation_) {}

Rigidbody::~Rigidbody() {
    if (state_) {
        // Goes through the world that holds the state, which need not be the default one.
        state_->world->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() { PhysicsWorld::Default().AddBody(*this); }
void Rigidbody::OnDisable() {
    if (state_) {
        state_->world->RemoveBody(*this);
    }
}

Vector3 Rigidbody::position() const {
    return state_ && state_->rigid ? state_->Position() : transform().position();
}

void Rigidbody::SetPosition(Vector3 position) {
    transform().SetPosition(position);
    if (state_ && state_->rigid) {
        // The pose is read back from the transform just written, so Bullet gets the unchanged
        // rotation along with the new position.
        state_->SetPose(transform().position(), transform().rotation(), true);
    }
}

Quaternion Rigidbody::rotation() const {
    return state_ && state_->rigid ? state_->Rotation() : transform().rotation();
}

void Rigidbody::SetRotation(Quaternion rotation) {
    transform().SetRotation(rotation);
    if (state_ && state_->rigid) {
        state_->SetPose(transform().position(), transform().rotation(), true);
    }
}

Vector3 Rigidbody::velocity() const {
    return state_ && state_->rigid ? detail::FromBt(state_->rigid->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    // Stored even when Bullet is not told, so velocity() has a value to give while there is no
    // Bullet body.
    velocity_ = velocity;
    if (state_ && state_->rigid && !isKinematic_) {
        state_->rigid->setLinearVelocity(detail::ToBt(velocity));
        // A sleeping body is not moved by the solver, so the new velocity would have no effect
        // without waking it.
        state_->rigid->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return state_ && state_->rigid ? detail::FromBt(state_->rigid->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 radPerSec) {
    angularVelocity_ = radPerSec;
    if (state_ && state_->rigid && !isKinematic_) {
        state_->rigid->setAngularVelocity(detail::ToBt(radPerSec));
        state_->rigid->activate(true);
    }
}

void Rigidbody::SetMass(float kg) {
    // Written as a negation so that NaN is refused along with zero and negatives; the old mass
    // stays.
    if (!(kg > 0.0f)) {
        Log::Error("Rigidbody mass must be above zero");
        return;
    }
    mass_ = kg;
    PhysicsWorld::Default().BodyChanged(*this);
}

// Without a custom centre this is the one last worked out for the state, so a change of colliders
// shows after the next sync.
Vector3 Rigidbody::centerOfMass() const { return state_ && !customCenterOfMass_ ? state_->com : centerOfMass_; }

void Rigidbody::SetCenterOfMass(Vector3 local) {
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    PhysicsWorld::Default().BodyChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    PhysicsWorld::Default().BodyChanged(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (state_ && !state_->rigid) {
        // The Bullet body and its centre of mass are made by a sync, so this const getter can
        // trigger one.
        state_->world->Sync();
    }
    if (state_ && state_->rigid) {
        return state_->WorldPoint(centerOfMass());
    }
    return position() + rotation() * centerOfMass();
}

Vector3 Rigidbody::inertiaTensor() const { return inertia_; }

void Rigidbody::SetInertiaTensor(Vector3 diagonal) {
    customInertia_ = true;
    inertia_ = diagonal;
    PhysicsWorld::Default().BodyChanged(*this);
}

void Rigidbody::ResetInertiaTensor() {
    customInertia_ = false;
    PhysicsWorld::Default().BodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) { drag_ = std::max(drag, 0.0f); }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = std::max(drag, 0.0f); }
void Rigidbody::SetMaxAngularVelocity(float radPerSec) { maxAngularVelocity_ = std::max(radPerSec, 0.0f); }

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    PhysicsWorld::Default().BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    PhysicsWorld::Default().BodyChanged(*this);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    detectCollisions_ = detect;
    if (state_) {
        // Contact filtering changes for pairs that already exist, so pairs are found again instead
        // of just rebuilding this body.
        state_->world->MarkOwnersDirty();
    }
}

void Rigidbody::SetNeverSleep(bool never) {
    neverSleep_ = never;
    PhysicsWorld::Default().BodyChanged(*this);
}

void Rigidbody::WakeUp() {
    if (state_ && state_->rigid) {
        state_->rigid->activate(true);
    }
}

void Rigidbody::Sleep() {
    if (state_ && state_->rigid && !neverSleep_) {
        // Cleared before sleeping, or the body would carry on with its old speed once woken.
        state_->rigid->setLinearVelocity(btVector3(0, 0, 0));
        state_->rigid->setAngularVelocity(btVector3(0, 0, 0));
        state_->rigid->setActivationState(ISLAND_SLEEPING);
    }
}

bool Rigidbody::IsSleeping() const { return state_ && state_->rigid && !state_->rigid->isActive(); }

// Reduces the four modes to two sums, a force and a velocity change, using the mass at the time of
// the call. With mass 2, an Acceleration of 3 adds a force of 6, and an Impulse of 10 adds 5 to
// the velocity. Calls on a kinematic or unregistered body are dropped, not kept for later.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!state_ || isKinematic_) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            state_->force += force;
            break;
        case ForceMode::Acceleration:
            state_->force += force * mass_;
            break;
        case ForceMode::Impulse:
            state_->deltaV += force / mass_;
            break;
        case ForceMode::VelocityChange:
            state_->deltaV += force;
            break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!state_ || isKinematic_) {
        return;
    }
    if (!state_->rigid) {
        state_->world->Sync();  // a body added in this step: its inertia is needed now
    }
    const btRigidBody& rigid = *state_->rigid;
    switch (mode) {
        case ForceMode::Force:
            state_->torque += torque;
            break;
        case ForceMode::Acceleration:
            // Mass alone does not settle a turn, so the world-space tensor stands in for it: with
            // an inverse inertia of 0.5 about the axis, an Acceleration of 3 adds a torque of 6,
            // and an Impulse of 4 adds 2 to the angular velocity.
            state_->torque += InertiaTimes(rigid, torque);
            break;
        case ForceMode::Impulse:
            state_->deltaW += InverseInertiaTimes(rigid, torque);
            break;
        case ForceMode::VelocityChange:
            state_->deltaW += torque;
            break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    AddForce(force, mode);
    // The arm starts at the centre of mass, not the object's origin, so a push through that centre
    // gives no torque.
    const Vector3 arm = position - worldCenterOfMass();
    const Vector3 torque = Vector3::Cross(arm, force);
    if (mode == ForceMode::Force || mode == ForceMode::Impulse) {
        AddTorque(torque, mode);
    } else {
        // Mass-free modes turn like the same push on this body's mass would.
        AddTorque(torque * mass_, mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse);
    }
}

// Adds the turn about the centre of mass to the linear velocity: moving at (1, 0, 0) and turning
// at (0, 2, 0), a point 3 along z from the centre moves at (7, 0, 0).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::MovePosition(Vector3 position) {
    if (state_) {
        // Just records a target, so position() does not change here and a later call before the
        // step replaces it. Rotation has its own flag, so either can be moved alone.
        state_->movePosition = true;
        state_->movePositionTarget = position;
    } else {
        transform().SetPosition(position);
    }
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (state_) {
        state_->moveRotation = true;
        state_->moveRotationTarget = rotation;
    } else {
        transform().SetRotation(rotation);
    }
}

}  // namespace engine
