/*
 * Builds the Bullet world, decides which shapes may touch, and drives one step from component
 * state to collected contacts. The layer matrix and the ignored pairs live in one process-wide
 * settings object, which the broadphase filter, the child-shape callbacks and the query filter
 * consult, so a rule set there holds in each of them. Bullet objects and shapes lead back to their
 * states through user pointers, and the user index tells which type an object's pointer has. A
 * step syncs first, then runs wheels, forces, Bullet, write-back and contacts in that order; the
 * public class mostly forwards to the implementation.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/runtime/Engine.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

namespace engine {
namespace detail {
namespace {

// The shape that made the contact may be a mesh triangle that carries no state, so the walk goes
// up the parents until a shape has one. Null means that no shape in the chain belongs to a
// collider.
const Collider* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper) {
    for (; wrapper; wrapper = wrapper->m_parent) {
        if (ColliderState* state = PhysicsWorldImpl::FromShape(wrapper->getCollisionShape())) {
            return state->collider;
        }
    }
    return nullptr;
}

bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    static const PhysicMaterial kDefault;
    const Collider* c0 = ColliderOfWrapper(w0);
    const Collider* c1 = ColliderOfWrapper(w1);
    // A missing collider or material falls back to the shared default, whose static lifetime keeps
    // these references valid.
    const PhysicMaterial& m0 = c0 && c0->sharedMaterial() ? *c0->sharedMaterial() : kDefault;
    const PhysicMaterial& m1 = c1 && c1->sharedMaterial() ? *c1->sharedMaterial() : kDefault;
    point.m_combinedFriction =
        PhysicMaterial::Combine(m0.dynamicFriction, m1.dynamicFriction, m0.frictionCombine, m1.frictionCombine);
    point.m_combinedRestitution =
        PhysicMaterial::Combine(m0.bounciness, m1.bounciness, m0.bounceCombine, m1.bounceCombine);
    return true;
}

// The broadphase sees a body's compound as one object, so its colliders with different layers are
// told apart only here. A shape without a state is let through.
bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderState* a = PhysicsWorldImpl::FromShape(s0);
    const ColliderState* b = PhysicsWorldImpl::FromShape(s1);
    return !a || !b || CollidersMayTouch(*a->collider, *b->collider);
}

BodyState* OwnerBody(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject) {
        return static_cast<BodyState*>(object->getUserPointer());
    }
    if (object->getUserIndex() == kColliderObject) {
        return static_cast<ColliderState*>(object->getUserPointer())->owner;
    }
    return nullptr;
}

/// Pairs need a body on at least one side, never two parts of one body, and pass the layers.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        BodyState* ba = OwnerBody(a);
        BodyState* bb = OwnerBody(b);
        // Two bodiless objects both yield null and are refused, as are a body's compound and its
        // own trigger object, which share an owner.
        if ((!ba && !bb) || ba == bb) {
            return false;
        }
        if ((ba && !ba->body->detectCollisions()) || (bb && !bb->body->detectCollisions())) {
            return false;
        }
        // Only two own objects can be judged by collider here. Once a compound is involved its
        // children may differ in layer, so the pair passes and ChildShapesMayTouch decides per
        // child.
        if (a->getUserIndex() == kColliderObject && b->getUserIndex() == kColliderObject) {
            return CollidersMayTouch(*static_cast<ColliderState*>(a->getUserPointer())->collider,
                                     *static_cast<ColliderState*>(b->getUserPointer())->collider);
        }
        return true;
    }
};

}  // namespace

PhysicsSettings& PhysicsSettings::Get() {
    static PhysicsSettings settings;
    return settings;
}

// A set bit b in row a means the pair is ignored: with ignoreMatrix[3] = 16, Collide(3, 4)
// computes 16 >> 4 & 1 = 1 and returns false. Only row a is read, so both rows must be kept alike.
// Layers outside 0 to 31 collide.
bool PhysicsSettings::Collide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return true;
    }
    return (ignoreMatrix[a] >> b & 1u) == 0;
}

uint32_t PhysicsSettings::CollidingLayers(int a) const {
    if (a < 0 || a > 31) {
        return ~0u;
    }
    return ~ignoreMatrix[a];
}

// One lookup is enough because SetPairIgnored records the pair under both keys.
bool PhysicsSettings::PairIgnored(int64_t a, int64_t b) const {
    if (ignoredPairs.empty()) {
        return false;
    }
    const auto it = ignoredPairs.find(a);
    return it != ignoredPairs.end() && it->second.count(b) != 0;
}

// Returns whether the pair's state changed, so ignoring the same pair twice gives true and then
// false.
bool PhysicsSettings::SetPairIgnored(int64_t a, int64_t b, bool ignore) {
    if (ignore) {
        const bool added = ignoredPairs[a].insert(b).second;
        ignoredPairs[b].insert(a);
        return added;
    }
    const auto drop = [this](int64_t from, int64_t to) {
        const auto it = ignoredPairs.find(from);
        if (it == ignoredPairs.end() || it->second.erase(to) == 0) {
            return false;
        }
        // Emptied sets are erased so that PairIgnored can take its early return once no pair is
        // left.
        if (it->second.empty()) {
            ignoredPairs.erase(it);
        }
        return true;
    };
    const bool removed = drop(a, b);
    drop(b, a);
    return removed;
}

void PhysicsSettings::ForgetPairsOf(int64_t order) {
    const auto it = ignoredPairs.find(order);
    if (it == ignoredPairs.end()) {
        return;
    }
    // The set is moved out and its entry erased before the loop, because SetPairIgnored erases
    // from both sides and would otherwise change the set being walked. For 5 with partners 7 and
    // 9, the loop takes 5 out of the sets of 7 and 9.
    const std::set<int64_t> others = std::move(it->second);
    ignoredPairs.erase(it);
    for (int64_t other : others) {
        SetPairIgnored(other, order, false);
    }
}

bool CollidersMayTouch(const Collider& a, const Collider& b) {
    const int la = a.gameObject().layer();
    const int lb = b.gameObject().layer();
    return PhysicsSettings::Get().Collide(la, lb) && !a.excludeLayers().Contains(lb) &&
           !b.excludeLayers().Contains(la) && !PhysicsSettings::Get().PairIgnored(a.order(), b.order());
}

PhysicsWorldImpl::PhysicsWorldImpl()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      filter_(std::make_unique<LayerFilter>()) {
    // The pair cache keeps a bare pointer, so filter_ has to live as long as the world uses it.
    // The callback replaces Bullet's own group and mask test.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBt(PhysicsSettings::Get().gravity));
    // Process-wide in Bullet; every world installs the same functions. Two bodies meet as two
    // compounds, whose child pairs only the compound-compound callback sees.
    gContactAddedCallback = &CombineMaterials;
    gCompoundChildShapePairCallback = &ChildShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
}

// Joints go first since their constraints refer to the bodies, and bodies before colliders since
// their compounds point at shapes the collider states own. With its state cleared, a component
// that outlives the world makes RemoveBody or RemoveCollider return early.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (auto& joint : joints) {
        DropJoint(*joint);
        joint->joint->SetState(nullptr);
    }
    for (auto& body : bodies) {
        RemoveBodyFromWorld(*body);
        body->body->SetState(nullptr);
    }
    for (auto& state : colliders) {
        DropOwnObject(*state);
        state->collider->SetState(nullptr);
    }
}

ColliderState* PhysicsWorldImpl::FromShape(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderState*>(shape->getUserPointer()) : nullptr;
}

BodyState* PhysicsWorldImpl::BodyOf(const btCollisionObject* object) { return OwnerBody(object); }

// A body with one child resolves to it whatever the index. Otherwise the index is the child's
// place in the compound, and the result can be null even within range, because RemoveCollider
// leaves a null in that place until the body is rebuilt.
ColliderState* PhysicsWorldImpl::Resolve(const btCollisionObject* object, int index) {
    if (object->getUserIndex() == kColliderObject) {
        return static_cast<ColliderState*>(object->getUserPointer());
    }
    if (object->getUserIndex() != kBodyObject) {
        return nullptr;
    }
    const auto* body = static_cast<BodyState*>(object->getUserPointer());
    if (body->children.size() == 1) {
        return body->children.front();
    }
    if (index < 0 || static_cast<std::size_t>(index) >= body->children.size()) {
        return nullptr;
    }
    return body->children[static_cast<std::size_t>(index)];
}

bool PhysicsWorldImpl::Accepts(const ColliderState& state, const QueryFilter& filter) {
    const Collider& collider = *state.collider;
    if (!LayerMask(filter.layerMask).Contains(collider.gameObject().layer())) {
        return false;
    }
    if (filter.ignoreBody && state.owner && state.owner->body == filter.ignoreBody) {
        return false;
    }
    if (filter.ignoredWith && PhysicsSettings::Get().PairIgnored(filter.ignoredWith->order(), collider.order())) {
        return false;
    }
    // UseGlobal defers to the settings, Collide accepts the trigger, and another value refuses it.
    if (collider.isTrigger()) {
        const bool hit = filter.triggers == QueryTriggerInteraction::UseGlobal
                             ? PhysicsSettings::Get().queriesHitTriggers
                             : filter.triggers == QueryTriggerInteraction::Collide;
        return hit;
    }
    return true;
}

void PhysicsWorldImpl::CountWheels() {
    wheelsOn_.clear();
    for (const WheelCollider* wheel : wheels) {
        const Rigidbody* body = wheel->attachedRigidbody();
        auto it = std::find_if(wheelsOn_.begin(), wheelsOn_.end(), [body](const auto& on) { return on.first == body; });
        if (it == wheelsOn_.end()) {
            wheelsOn_.emplace_back(body, 1);
        } else {
            ++it->second;
        }
    }
    wheelsCounted_ = true;
    wheelsCountedOf_ = wheels.size();
}

// Outside a step, or once the number of wheels differs from the tallied one, the wheels are
// counted afresh instead of read from the tally.
int PhysicsWorldImpl::WheelsOn(const Rigidbody* body) const {
    if (!wheelsCounted_ || wheelsCountedOf_ != wheels.size()) {
        return static_cast<int>(std::count_if(wheels.begin(), wheels.end(), [body](const WheelCollider* wheel) {
            return wheel->attachedRigidbody() == body;
        }));
    }
    for (const auto& [on, count] : wheelsOn_) {
        if (on == body) {
            return count;
        }
    }
    return 0;
}

void PhysicsWorldImpl::Step(float dt) {
    Sync();
    // Every wheel asks how many share its body; nothing a wheel does moves a wheel to another body.
    CountWheels();
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        wheels[i]->Simulate(dt);
    }
    wheelsCounted_ = false;
    // Runs after the wheels so that forces they add to a body are consumed in this step.
    for (auto& body : bodies) {
        ApplyAccumulated(*body, dt);
    }
    for (auto& body : bodies) {
        if (body->rigid) {
            // Taken after the accumulated velocity changes but before Bullet integrates forces and
            // gravity or solves contacts.
            body->stepStartLinear = body->rigid->getLinearVelocity();
            body->stepStartAngular = body->rigid->getAngularVelocity();
        }
    }
    // With zero sub-steps Bullet advances by exactly dt instead of collecting time into fixed
    // slices. A dt of zero skips Bullet and leaves the tree version alone.
    if (dt > 0.0f) {
        world_->stepSimulation(dt, 0, dt);
        leafSlackStale = true;
        ++treeVersion;
    }
    for (auto& body : bodies) {
        AfterStep(*body, dt);
    }
    CollectContacts();
}

}  // namespace detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::PhysicsWorldImpl>()) {}
// Defaulted here rather than in the header because unique_ptr needs the complete implementation
// type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Default() {
    static PhysicsWorld world;
    // The scene's list of moved transforms has one taker: this world.
    world.impl_->followsMovedTransforms = true;
    // The hooks are set as a pair and only while the step hook is empty, so one installed earlier
    // stays in place.
    EngineHooks& hooks = Engine::hooks();
    if (!hooks.physicsStep) {
        hooks.physicsStep = [](float dt) { PhysicsWorld::Default().Step(dt); };
        hooks.dispatchContacts = [] { PhysicsWorld::Default().DispatchContacts(); };
    }
    return world;
}

Vector3 PhysicsWorld::gravity() const { return detail::FromBt(impl_->dynamics().getGravity()); }
void PhysicsWorld::SetGravity(Vector3 gravity) { impl_->dynamics().setGravity(detail::ToBt(gravity)); }
void PhysicsWorld::Step(float dtSec) { impl_->Step(dtSec); }
void PhysicsWorld::DispatchContacts() { impl_->DispatchContacts(); }
void PhysicsWorld::SyncTransforms() { impl_->Sync(); }
void PhysicsWorld::AddCollider(Collider& collider) { impl_->AddCollider(collider); }
void PhysicsWorld::RemoveCollider(Collider& collider) { impl_->RemoveCollider(collider); }
// Only marks the work; the shape is rebuilt by the next sync. The flags go to the world that holds
// the collider, which need not be this one.
void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (collider.state()) {
        collider.state()->shapeDirty = true;
        collider.state()->world->structureDirty = true;
    }
}
void PhysicsWorld::AddBody(Rigidbody& body) { impl_->AddBody(body); }
void PhysicsWorld::RemoveBody(Rigidbody& body) { impl_->RemoveBody(body); }
void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (body.state()) {
        body.state()->compoundDirty = true;
        // Setting bodiesChanged instead of structureDirty lets the next sync stay on the shorter
        // path for moved transforms.
        body.state()->world->bodiesChanged = true;
    }
}
void PhysicsWorld::AddWheel(WheelCollider& wheel) { impl_->wheels.push_back(&wheel); }
void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
    auto& wheels = impl_->wheels;
    wheels.erase(std::remove(wheels.begin(), wheels.end(), &wheel), wheels.end());
}
void PhysicsWorld::AddJoint(ConfigurableJoint& joint) { impl_->AddJoint(joint); }
void PhysicsWorld::RemoveJoint(ConfigurableJoint& joint) { impl_->RemoveJoint(joint); }

}  // namespace engine
