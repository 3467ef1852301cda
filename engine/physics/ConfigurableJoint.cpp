/*
 * Connects the joint component to Bullet's six-degree-of-freedom constraint. Enabling a joint only
 * registers a JointState and marks the structure dirty; BuildJoint creates the constraint
 * separately, as it needs the rigid bodies to exist. The world owns the state and the component
 * holds a plain pointer to it, so removal must clear that pointer. Disabling, destroying and
 * rebuilding all go through RemoveJoint.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace engine {
namespace detail {
namespace {

/// Lower and upper limit of one axis; lower above upper frees it.
btVector3 Lower(ConfigurableJointMotion x, ConfigurableJointMotion y, ConfigurableJointMotion z, float limit) {
    // With a limit of 0.2, Locked gives 0 to 0, Limited gives -0.2 to 0.2, and Free gives 1 to -1,
    // the reversed range Bullet reads as unrestricted.
    const auto low = [limit](ConfigurableJointMotion m) {
        return m == ConfigurableJointMotion::Locked ? 0.0f : (m == ConfigurableJointMotion::Limited ? -limit : 1.0f);
    };
    return {low(x), low(y), low(z)};
}

btVector3 Upper(ConfigurableJointMotion x, ConfigurableJointMotion y, ConfigurableJointMotion z, float limit) {
    const auto high = [limit](ConfigurableJointMotion m) {
        return m == ConfigurableJointMotion::Locked ? 0.0f : (m == ConfigurableJointMotion::Limited ? limit : -1.0f);
    };
    return {high(x), high(y), high(z)};
}

}  // namespace

void PhysicsWorldImpl::AddJoint(ConfigurableJoint& joint) {
    auto state = std::make_unique<JointState>();
    state->world = this;
    state->joint = &joint;
    joint.SetState(state.get());
    joints.push_back(std::move(state));
    structureDirty = true;
}

// Does nothing without a state, so a repeated call is harmless. The constraint leaves the Bullet
// world first and the component's pointer is cleared next, because erase destroys the state.
void PhysicsWorldImpl::RemoveJoint(ConfigurableJoint& joint) {
    JointState* state = joint.state();
    if (!state) {
        return;
    }
    DropJoint(*state);
    joint.SetState(nullptr);
    joints.erase(std::find_if(joints.begin(), joints.end(), [state](const auto& j) { return j.get() == state; }));
}

// Returns with no constraint made unless the joint's own body, and the connected one if set,
// already have a Bullet rigid body.
void PhysicsWorldImpl::BuildJoint(JointState& state) {
    ConfigurableJoint& joint = *state.joint;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    if (!own || !own->state() || !own->state()->rigid) {
        return;
    }
    Rigidbody* other = joint.connectedBody.Get();
    if (other && (!other->state() || !other->state()->rigid)) {
        return;
    }
    BodyState& a = *own->state();
    // Bullet places a body's origin at its centre of mass, so the anchor is shifted by com: anchor
    // (0, 1, 0) with com (0, 0.4, 0) becomes (0, 0.6, 0).
    const btTransform frameA(btQuaternion::getIdentity(), ToBt(joint.anchor - a.com));
    const btTransform worldFrame = a.rigid->getWorldTransform() * frameA;
    if (other) {
        // Expresses the same world frame in the other body's space, so both frames coincide now
        // and the limits count from the pose at build time.
        const btTransform frameB = other->state()->rigid->getWorldTransform().inverse() * worldFrame;
        state.constraint = std::make_unique<btGeneric6DofConstraint>(*a.rigid, *other->state()->rigid, frameA, frameB, true);
        state.bodyB = other->state()->rigid.get();
    } else {
        // With no connected body, the joint holds its body to a fixed frame in the world.
        state.constraint = std::make_unique<btGeneric6DofConstraint>(*a.rigid, frameA, true);
        state.bodyB = nullptr;
    }
    state.bodyA = a.rigid.get();
    // Bullet takes angular limits in radians.
    const float angle = joint.angularLimitDeg * Mathf::Deg2Rad;
    state.constraint->setLinearLowerLimit(Lower(joint.xMotion, joint.yMotion, joint.zMotion, joint.linearLimit));
    state.constraint->setLinearUpperLimit(Upper(joint.xMotion, joint.yMotion, joint.zMotion, joint.linearLimit));
    state.constraint->setAngularLowerLimit(
        Lower(joint.angularXMotion, joint.angularYMotion, joint.angularZMotion, angle));
    state.constraint->setAngularUpperLimit(
        Upper(joint.angularXMotion, joint.angularYMotion, joint.angularZMotion, angle));
    // The true turns off collisions between the two linked bodies.
    world_->addConstraint(state.constraint.get(), true);
}

void PhysicsWorldImpl::DropJoint(JointState& state) {
    if (state.constraint) {
        // Bullet keeps a raw pointer to the constraint, so it must be removed from the world
        // before being freed.
        world_->removeConstraint(state.constraint.get());
        state.constraint.reset();
    }
    state.bodyA = state.bodyB = nullptr;
    structureDirty = true;
}

}  // namespace detail

// Copies the settings but not state_, so the copy registers on its own when enabled.
ConfigurableJoint::ConfigurableJoint(const ConfigurableJoint& o)
    : Component(o),
      connectedBody(o.connectedBody),
      anchor(o.anchor),
      xMotion(o.xMotion),
      yMotion(o.yMotion),
      zMotion(o.zMotion),
      angularXMotion(o.angularXMotion),
      angularYMotion(o.angularYMotion),
      angularZMotion(o.angularZMotion),
      linearLimit(o.linearLimit),
      angularLimitDeg(o.angularLimitDeg) {}

ConfigurableJoint::~ConfigurableJoint() {
    if (state_) {
        state_->world->RemoveJoint(*this);
    }
}

void ConfigurableJoint::OnEnable() {
    if (!GetComponent<Rigidbody>()) {
        Log::Error("ConfigurableJoint needs a Rigidbody on its object");
    }
    // Registers even after the error; BuildJoint then returns early for as long as the Rigidbody
    // is missing.
    PhysicsWorld::Default().AddJoint(*this);
}

void ConfigurableJoint::OnDisable() {
    if (state_) {
        state_->world->RemoveJoint(*this);
    }
}

// Swaps the state for a new one so the constraint is made again from the current fields. A
// disabled joint is only removed.
void ConfigurableJoint::Rebuild() {
    if (state_) {
        state_->world->RemoveJoint(*this);
    }
    if (isActiveAndEnabled()) {
        PhysicsWorld::Default().AddJoint(*this);
    }
}

}  // namespace engine
