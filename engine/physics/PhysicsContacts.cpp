/*
 * Turns Bullet's contact points into enter, stay and exit calls on components. CollectContacts
 * moves the previous pairs aside and fills a new map, merging the points of two colliders into one
 * record under an order-independent key. DispatchContacts later compares the two maps to pick each
 * pair's phase, then tells both colliders' objects and their bodies' objects. It should run after
 * each collect: a second collect first would replace the older map, and a new pair would be
 * reported as staying. Handlers may destroy or disable things, so references are tested again
 * between calls.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/scene/GameObject.h"
#include "engine/tasks/CallGuard.h"

#include <iterator>

namespace engine::detail {
namespace {

// Bullet keeps points a little apart; closer than this counts as touching, m.
constexpr float kTouchDistance = 0.01f;

enum Phase { kEnter, kStay, kExit };

// Velocity of the body's material at a world point: linear plus angular cross arm. Turning at (0,
// 2, 0) rad/s with an arm of (1, 0, 0) adds (0, 0, -2). It uses the velocities stored for the
// step's start instead of the body's present ones; a collider without a rigid body counts as
// still.
Vector3 PointVelocity(const ColliderState& state, const btVector3& point) {
    if (!state.owner || !state.owner->rigid) {
        return Vector3::zero;
    }
    const btRigidBody& rigid = *state.owner->rigid;
    const btVector3 arm = point - rigid.getCenterOfMassPosition();
    return FromBt(state.owner->stepStartLinear + state.owner->stepStartAngular.cross(arm));
}

// The lower order number becomes side a, whichever way round Bullet lists the bodies: orders 7 and
// 3 give key {3, 7} with swapped true. Without this the same pair could change key between steps
// and be reported as an exit and an enter.
ContactRecord& RecordFor(std::map<PairKey, ContactRecord>& pairs, ColliderState& a, ColliderState& b, bool& swapped) {
    swapped = b.order < a.order;
    ColliderState& low = swapped ? b : a;
    ColliderState& high = swapped ? a : b;
    auto [it, added] = pairs.try_emplace(PairKey{low.order, high.order});
    // Sides and trigger state are set by the pair's first point and shared by its later ones; one
    // trigger collider makes the whole pair a trigger pair.
    if (added) {
        it->second.a = Ref<Collider>(low.collider);
        it->second.b = Ref<Collider>(high.collider);
        it->second.trigger = low.collider->isTrigger() || high.collider->isTrigger();
    }
    return it->second;
}

void AddPoint(ContactRecord& record, const btManifoldPoint& point, bool swapped, ColliderState& s0, ColliderState& s1) {
    // Bullet's normal on B points from B to A; the record's normals point from b to a.
    const btVector3 onA = point.getPositionWorldOnA();
    const btVector3 onB = point.getPositionWorldOnB();
    ContactPoint contact;
    contact.point = FromBt((onA + onB) * 0.5f);
    contact.normal = FromBt(point.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
    contact.separation = point.getDistance();
    contact.thisCollider = record.a.Get();
    contact.otherCollider = record.b.Get();
    // Only the first point sets the relative velocity, as side a's minus side b's, while impulses
    // add up over all points.
    if (record.points.empty()) {
        const Vector3 v = PointVelocity(s0, onA) - PointVelocity(s1, onB);
        record.relativeVelocity = swapped ? -v : v;
    }
    record.impulse += contact.normal * point.getAppliedImpulse();
    record.points.push_back(contact);
}

void CallOn(GameObject& object, const std::function<void(Component&)>& call) {
    // The list is copied first because a handler may add or remove components. Ones added during
    // the calls are not called, and ones switched off by an earlier handler are skipped.
    std::vector<Ref<Component>> targets;
    targets.reserve(object.componentCount());  // a car's root holds many: one allocation, not five
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        targets.emplace_back(&object.GetComponentAt(i));
    }
    for (const Ref<Component>& target : targets) {
        if (Component* component = target.Get(); component && component->isActiveAndEnabled()) {
            CallGuard::Run("contact call", [&] { call(*component); });
        }
    }
}

/// The objects that hear about a collider's contacts: its own and its body's.
std::vector<Ref<GameObject>> Listeners(Collider& collider) {
    std::vector<Ref<GameObject>> objects{Ref<GameObject>(&collider.gameObject())};
    // A body on the collider's own object is left out, or that object's components would be called
    // twice.
    if (Rigidbody* body = collider.attachedRigidbody(); body && &body->gameObject() != &collider.gameObject()) {
        objects.emplace_back(&body->gameObject());
    }
    return objects;
}

// Records are stored as side a sees them, so side b gets the opposite signs: an impulse of (0, 5,
// 0) on a reads (0, -5, 0) on b. The points are a copy, so flipping them leaves the record intact
// for the other side.
Collision SideOf(const ContactRecord& record, bool firstSide) {
    Collision collision;
    Collider* other = firstSide ? record.b.Get() : record.a.Get();
    collision.collider = other;
    collision.rigidbody = other ? other->attachedRigidbody() : nullptr;
    collision.relativeVelocity = firstSide ? record.relativeVelocity : -record.relativeVelocity;
    collision.impulse = firstSide ? record.impulse : -record.impulse;
    collision.contacts = record.points;
    if (!firstSide) {
        for (ContactPoint& point : collision.contacts) {
            point.normal = -point.normal;
            std::swap(point.thisCollider, point.otherCollider);
        }
    }
    return collision;
}

void CallTrigger(Collider& self, Collider& other, int phase) {
    Ref<Collider> otherRef(&other);
    for (const Ref<GameObject>& object : Listeners(self)) {
        if (!object || !otherRef) {
            continue;
        }
        CallOn(*object, [&](Component& c) {
            // Tested again for each component, since the one called before may have destroyed the
            // other collider.
            if (!otherRef) {
                return;
            }
            if (phase == kEnter) {
                c.OnTriggerEnter(*otherRef);
            } else if (phase == kStay) {
                c.OnTriggerStay(*otherRef);
            } else {
                c.OnTriggerExit(*otherRef);
            }
        });
    }
}

void CallCollision(Collider& self, const Collision& collision, int phase) {
    for (const Ref<GameObject>& object : Listeners(self)) {
        if (!object) {
            continue;
        }
        CallOn(*object, [&](Component& c) {
            if (phase == kEnter) {
                c.OnCollisionEnter(collision);
            } else if (phase == kStay) {
                c.OnCollisionStay(collision);
            } else {
                c.OnCollisionExit(collision);
            }
        });
    }
}

}  // namespace

void PhysicsWorldImpl::CollectContacts() {
    lastPairs = std::move(pairs);
    // A moved-from map has no guaranteed content, so it is emptied explicitly before refilling.
    pairs.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold& manifold = *dispatcher_->getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // Distance is negative when the shapes overlap, so those points pass; at 0.005 a point
            // counts as touching, at 0.02 it is skipped.
            if (point.getDistance() > kTouchDistance) {
                continue;
            }
            // The point's index is resolved along with its body, so points of one manifold may
            // belong to different collider pairs.
            ColliderState* s0 = Resolve(manifold.getBody0(), point.m_index0);
            ColliderState* s1 = Resolve(manifold.getBody1(), point.m_index1);
            if (!s0 || !s1 || s0 == s1) {
                continue;
            }
            bool swapped = false;
            ContactRecord& record = RecordFor(pairs, *s0, *s1, swapped);
            AddPoint(record, point, swapped, *s0, *s1);
        }
    }
    dispatchPending = true;
}

// Removes the collider from both maps, so the next comparison yields no exit for its pairs, and a
// pair found again later starts with an enter.
void PhysicsWorldImpl::DropPairsOf(int64_t colliderOrder) {
    for (auto* map : {&pairs, &lastPairs}) {
        for (auto it = map->begin(); it != map->end();) {
            it = (it->first.first == colliderOrder || it->first.second == colliderOrder) ? map->erase(it) : std::next(it);
        }
    }
}

void PhysicsWorldImpl::DispatchContacts() {
    if (!dispatchPending) {
        return;
    }
    // Cleared before any handler runs, so a nested call from a handler returns at once instead of
    // sending the events twice.
    dispatchPending = false;
    // Copies: handlers may add or remove colliders, which edits the maps.
    std::vector<std::pair<ContactRecord, int>> events;
    for (const auto& [key, record] : pairs) {
        // In both maps means stay, only in the new one enter; pairs left only in the old map
        // become exits below, carrying their last recorded points and impulse.
        events.emplace_back(record, lastPairs.count(key) ? kStay : kEnter);
    }
    for (const auto& [key, record] : lastPairs) {
        if (!pairs.count(key)) {
            events.emplace_back(record, kExit);
        }
    }
    for (const auto& [record, phase] : events) {
        DispatchPair(record, phase);
    }
}

void PhysicsWorldImpl::DispatchPair(const ContactRecord& record, int phase) {
    // A collider switched off by an earlier handler of this step hears nothing more.
    if (!record.a || !record.b || (phase != kExit && (!record.a->state() || !record.b->state()))) {
        return;
    }
    if (record.trigger) {
        CallTrigger(*record.a, *record.b, phase);
        // The first side's handlers may have destroyed either collider, so both are tested again
        // before the second side is told.
        if (record.a && record.b) {
            CallTrigger(*record.b, *record.a, phase);
        }
        return;
    }
    // Each side's view is built just before its calls, so the second reads the other collider's
    // attached body as the first side's handlers left it.
    CallCollision(*record.a, SideOf(record, true), phase);
    if (record.a && record.b) {
        CallCollision(*record.b, SideOf(record, false), phase);
    }
}

}  // namespace engine::detail
