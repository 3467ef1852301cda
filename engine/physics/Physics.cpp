/*
 * Static front of the default physics world, plus the layer name table and the rule for combining
 * surface values. Queries pack the layer mask and trigger choice into one filter and hand the work
 * to the default world, adding no checks of their own. Settings live in the shared PhysicsSettings
 * object; setters whose value the world also holds, or whose change affects contacts already
 * found, must tell the world as well. Layer names sit in a separate table, which resetting the
 * physics settings leaves alone.
 */
#include "engine/physics/Physics.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

using detail::PhysicsSettings;

// Builds a fresh table each time, so that first use and ResetNames start from the same names.
// Slots not set here, such as 3 and 6 to 31, stay empty strings, which mean unnamed.
std::array<std::string, 32> BuiltInLayerNames() {
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

// The table is built on the first call, so code running during static initialisation can already
// look names up. It is returned by reference because SetLayerName and ResetNames write through it.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = BuiltInLayerNames();
    return names;
}

QueryFilter Filter(int32_t layerMask, QueryTriggerInteraction triggers) { return {layerMask, triggers, nullptr}; }
PhysicsWorld& World() { return PhysicsWorld::Default(); }

// Relies on the order in which PhysicMaterialCombine declares its values; reordering them changes
// which mode wins in Combine.
int Rank(PhysicMaterialCombine mode) { return static_cast<int>(mode); }

}  // namespace

// Null when the hit holds no collider, so callers must test the result before using it.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = LayerNames();
    for (int i = 0; i < 32; ++i) {
        // Unnamed slots are empty strings, so without the empty test a lookup of an empty name
        // would return the first unnamed layer (3 with the built-in names). If two layers share a
        // name, the lowest one is returned.
        if (!name.empty() && names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? LayerNames()[static_cast<std::size_t>(layer)] : std::string();
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Gathered unsigned so that layer 31 can set the top bit without shifting into a sign bit.
    // "Default" and "UI" give 1 | 32 = 33; if no name is known the mask is 0.
    uint32_t bits = 0;
    for (std::string_view name : names) {
        if (const int layer = NameToLayer(name); layer >= 0) {
            bits |= 1u << layer;
        }
    }
    return static_cast<int32_t>(bits);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        Log::Error(Format("Layer {0} is out of range 0..31", layer));
        return;
    }
    // Replaces the old name without looking for duplicates; storing an empty name makes the layer
    // unnamed again.
    LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetNames() { LayerNames() = BuiltInLayerNames(); }

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB) {
    // Only the winning mode is applied, and to both values: 0.6 with Average against 0.2 with
    // Multiply gives 0.12, not the mean 0.4.
    switch (Rank(modeA) >= Rank(modeB) ? modeA : modeB) {
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
        // Average leaves the switch for the mean below, so a value outside the enum also ends
        // there.
        case PhysicMaterialCombine::Average:
            break;
    }
    return (a + b) * 0.5f;
}

Vector3 Physics::gravity() { return PhysicsSettings::Get().gravity; }
// Written in two places: gravity() reads the setting, while the world is given its own value.
// Setting one without the other would let them disagree.
void Physics::SetGravity(Vector3 gravity) {
    PhysicsSettings::Get().gravity = gravity;
    World().SetGravity(gravity);
}
bool Physics::queriesHitTriggers() { return PhysicsSettings::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsSettings::Get().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // Both numbers are checked before anything is written, as each serves as a row index and as a
    // shift count.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error(Format("Layer collision {0}/{1} is out of range 0..31", layerA, layerB));
        return;
    }
    auto& matrix = PhysicsSettings::Get().ignoreMatrix;
    // Each row holds one bit per other layer, and a set bit means the two do not touch. Ignoring
    // layers 4 and 5 sets bit 5 (32) in row 4 and bit 4 (16) in row 5; both rows are written so
    // that the answer does not depend on argument order.
    const auto setBit = [ignore](uint32_t& row, int bit) { row = ignore ? row | (1u << bit) : row & ~(1u << bit); };
    setBit(matrix[layerA], layerB);
    setBit(matrix[layerB], layerA);
    // Pairs already found keep touching until refiltered; the owners rebuild drops them.
    World().impl().MarkOwnersDirty();
}

void Physics::IgnoreCollision(Collider& colliderA, Collider& colliderB, bool ignore) {
    if (&colliderA == &colliderB) {
        return;
    }
    // Pairs are kept by the colliders' order numbers, not their addresses. When this returns
    // false, neither the flags nor any contacts are touched.
    if (!PhysicsSettings::Get().SetPairIgnored(colliderA.order(), colliderB.order(), ignore)) {
        return;
    }
    // The flag is only raised here: letting a pair touch again leaves it true, since the collider
    // may have other ignored pairs. Read it as "may have ignored pairs", not as a count.
    colliderA.hasIgnoredPairs_ = colliderA.hasIgnoredPairs_ || ignore;
    colliderB.hasIgnoredPairs_ = colliderB.hasIgnoredPairs_ || ignore;
    // Contacts Bullet already keeps for the pair are dropped, or a pair let touch again is found.
    if (detail::ColliderState* state = colliderA.state()) {
        // One notice is enough for the pair, so colliderB is asked only when colliderA has no
        // state. With neither live, just the stored setting changes.
        state->world->MarkPairsChanged(*state);
    } else if (detail::ColliderState* other = colliderB.state()) {
        other->world->MarkPairsChanged(*other);
    }
}

bool Physics::GetIgnoreCollision(const Collider& colliderA, const Collider& colliderB) {
    return PhysicsSettings::Get().PairIgnored(colliderA.order(), colliderB.order());
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return !LayersCollide(layerA, layerB); }
bool Physics::LayersCollide(int layerA, int layerB) { return PhysicsSettings::Get().Collide(layerA, layerB); }

// Replacing the whole settings object does not reach the value held by the world, so the default
// gravity is passed on as in SetGravity.
void Physics::ResetSettings() {
    PhysicsSettings::Get() = PhysicsSettings{};
    World().SetGravity(PhysicsSettings::Get().gravity);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, QTI triggers) {
    // The world's query needs somewhere to write its hit; this overload drops it and keeps the yes
    // or no.
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, Filter(layerMask, triggers));
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QTI triggers) {
    return World().Raycast(origin, direction, hit, maxDistance, Filter(layerMask, triggers));
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask, QTI triggers) {
    return World().Raycast(ray.origin, ray.direction, hit, maxDistance, Filter(layerMask, triggers));
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                            QTI triggers) {
    return World().RaycastAll(origin, direction, maxDistance, Filter(layerMask, triggers));
}

// The results go into the caller's span, so its size bounds how many can be stored; the NonAlloc
// queries below work the same way.
int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             int32_t layerMask, QTI triggers) {
    return World().RaycastNonAlloc(origin, direction, results, maxDistance, Filter(layerMask, triggers));
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int32_t layerMask, QTI triggers) {
    return World().SphereCast(origin, radius, direction, hit, maxDistance, Filter(layerMask, triggers));
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance, int32_t layerMask, QTI triggers) {
    return World().SphereCastNonAlloc(origin, radius, direction, results, maxDistance, Filter(layerMask, triggers));
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit, Quaternion orientation,
                      float maxDistance, int32_t layerMask, QTI triggers) {
    return World().BoxCast(center, halfExtents, direction, hit, orientation, maxDistance, Filter(layerMask, triggers));
}

int Physics::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results,
                             Quaternion orientation, float maxDistance, int32_t layerMask, QTI triggers) {
    return World().BoxCastNonAlloc(center, halfExtents, direction, results, orientation, maxDistance,
                                   Filter(layerMask, triggers));
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           int32_t layerMask, QTI triggers) {
    return World().OverlapBox(center, halfExtents, orientation, Filter(layerMask, triggers));
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, int32_t layerMask, QTI triggers) {
    return World().OverlapBoxNonAlloc(center, halfExtents, results, orientation, Filter(layerMask, triggers));
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask, QTI triggers) {
    return World().OverlapSphere(position, radius, Filter(layerMask, triggers));
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int32_t layerMask,
                                   QTI triggers) {
    return World().OverlapSphereNonAlloc(position, radius, results, Filter(layerMask, triggers));
}

// With the default masks this leaves out layer 2 while OverlapSphere covers all layers, so the two
// can disagree about the same sphere unless a mask is passed.
bool Physics::CheckSphere(Vector3 position, float radius, int32_t layerMask, QTI triggers) {
    return World().CheckSphere(position, radius, Filter(layerMask, triggers));
}

}  // namespace engine
