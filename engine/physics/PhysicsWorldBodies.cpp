/*
 * Keeps Bullet's objects in line with the colliders, bodies and transforms of the scene, and
 * carries simulated poses back. Add and Remove calls mostly set dirty flags; a later sync finds
 * each collider's owner, builds its shape, and only then rebuilds the compounds that hold those
 * shapes. Solid colliders under a body become children of its compound, while triggers and
 * bodiless colliders get a collision object of their own. Bullet places a body at its centre of
 * mass, so poses are shifted by it on the way in and back on the way out. The last written pose is
 * remembered to tell a Transform write from the simulation's own result.
 */
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelCollider.h"

#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cstring>

namespace engine::detail {
namespace {

Vector3 Abs(Vector3 v) { return {Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z)}; }
Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float MaxOf(Vector3 v) { return std::max({v.x, v.y, v.z}); }
// Bullet calls the contact-added callback, which sets friction and bounce per collider, only for
// objects with this flag.
constexpr int kCustomMaterial = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

// Bullet takes the cylinder's length without the caps. For direction 1, radius 0.5, height 2 and
// scale (1, 2, 3), the wider cross scale gives radius 1.5 and the cylinder is 2 * 2 - 2 * 1.5 = 1.
// A height too short for its caps leaves a cylinder of 0, which is a sphere.
std::unique_ptr<btCollisionShape> CapsuleShape(const ColliderShape& s, Vector3 scale) {
    const int axis = std::clamp(s.direction, 0, 2);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = s.radius * across;
    const float cylinder = std::max(0.0f, s.height * along - 2.0f * radius);
    if (axis == 0) {
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    }
    if (axis == 2) {
        return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    }
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

std::unique_ptr<btCollisionShape> ConvexHullShape(const Mesh& mesh, Vector3 scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vector3& v : mesh.vertices()) {
        // Passing false skips the bounds update for each point; the one recalculation after the
        // loop covers them all.
        hull->addPoint(ToBt(Scale(v, scale)), false);
    }
    hull->recalcLocalAabb();
    return hull;
}

/// Volume used to share mass between a body's colliders, m³.
float Volume(const ColliderShape& s, Vector3 scale) {
    // The results serve as weights, so only their ratios matter. A mesh counts as its bounding
    // box, and a shape without a mesh gives 0, which ComputeMassProperties raises to a tiny
    // positive value.
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 size = Scale(s.size, scale);
            return size.x * size.y * size.z;
        }
        case ColliderShape::Kind::Sphere: {
            // The largest scale component sets the radius, as in MakeConvexShape: radius 0.5 at
            // scale (1, 2, 1) gives r = 1 and a volume of 4.18879.
            const float r = s.radius * MaxOf(scale);
            return 4.18879f * r * r * r;
        }
        case ColliderShape::Kind::Capsule: {
            const float r = s.radius * MaxOf(scale);
            return 4.18879f * r * r * r + Mathf::PI * r * r * std::max(0.0f, s.height - 2.0f * s.radius);
        }
        default: {
            if (!s.mesh) {
                return 0.0f;
            }
            const Vector3 size = Scale(s.mesh->bounds().size(), scale);
            return size.x * size.y * size.z;
        }
    }
}

}  // namespace

// Expects a scale without negative parts, as BuildShape passes it. Null means there is nothing to
// build: no kind, an empty mesh, or a triangle mesh, which is not convex and is handled by
// BuildShape.
std::unique_ptr<btCollisionShape> MakeConvexShape(const ColliderShape& s, Vector3 scale) {
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(ToBt(Scale(Abs(s.size), scale) * 0.5f));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius * MaxOf(scale));
        case ColliderShape::Kind::Capsule:
            return CapsuleShape(s, scale);
        case ColliderShape::Kind::ConvexMesh:
            if (s.mesh && s.mesh->vertexCount() > 0) {
                return ConvexHullShape(*s.mesh, scale);
            }
            return nullptr;
        case ColliderShape::Kind::None:
        case ColliderShape::Kind::TriangleMesh:
            break;
    }
    return nullptr;
}

// Adding a collider twice does nothing. No shape is built here; structureDirty makes the next sync
// do a full pass. The state sits behind a unique_ptr, so the raw pointers given to the collider
// and to the tracking table survive later insertions into the list.
void PhysicsWorldImpl::AddCollider(Collider& collider) {
    if (collider.state()) {
        return;
    }
    auto state = std::make_unique<ColliderState>();
    state->world = this;
    state->collider = &collider;
    state->order = collider.order();
    state->at = &collider.transform();
    collider.SetState(state.get());
    Track(state->at, state.get(), nullptr);
    structureDirty = true;
    meshWatchStale_ = true;
    // Keeps the list sorted by order however late a collider becomes live, since the passes over
    // it must run in the same sequence in equal runs.
    auto at = std::upper_bound(colliders.begin(), colliders.end(), state->order,
                               [](int64_t order, const auto& s) { return order < s->order; });
    colliders.insert(at, std::move(state));
}

void PhysicsWorldImpl::RemoveCollider(Collider& collider) {
    ColliderState* state = collider.state();
    if (!state) {
        return;
    }
    // Pairs and wheels have to let go of the collider while its state still exists.
    DropPairsOf(state->order);
    for (WheelCollider* wheel : wheels) {
        wheel->ForgetGround(collider);
    }
    DropOwnObject(*state);
    if (state->owner) {
        state->owner->compoundDirty = true;
        auto& children = state->owner->children;
        // The place is nulled, not erased, so that the compound's child indices keep matching
        // until the body is rebuilt: removing B from [A, B, C] leaves C at index 2.
        std::replace(children.begin(), children.end(), state, static_cast<ColliderState*>(nullptr));
    }
    Untrack(state->at, state, nullptr);
    structureDirty = true;
    meshWatchStale_ = true;
    collider.SetState(nullptr);
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [state](const auto& s) { return s.get() == state; }));
}

void PhysicsWorldImpl::AddBody(Rigidbody& body) {
    if (body.state()) {
        return;
    }
    auto state = std::make_unique<BodyState>();
    state->world = this;
    state->body = &body;
    state->order = body.GetInstanceID();
    // Rises with each added body and so mirrors the position in the list, which lets SyncMoved
    // sort a few bodies into the order a full pass would use.
    state->listOrder = nextBodyListOrder_++;
    state->at = &body.transform();
    body.SetState(state.get());
    Track(state->at, nullptr, state.get());
    bodies.push_back(std::move(state));
    // Colliders already in the world may sit under this body, so each of them has to look for its
    // owner again.
    ownersDirty = true;
    structureDirty = true;
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& body) {
    BodyState* state = body.state();
    if (!state) {
        return;
    }
    // Constraints hold pointers to the rigid body and must be gone before it is freed.
    for (auto& joint : joints) {
        if (joint->bodyA == state->rigid.get() || joint->bodyB == state->rigid.get()) {
            DropJoint(*joint);
        }
    }
    for (auto& collider : colliders) {
        if (collider->owner == state) {
            DropPairsOf(collider->order);
            DropOwnObject(*collider);
            collider->owner = nullptr;
            collider->ownerDirty = true;
        }
    }
    // The velocities are saved on the component so that RebuildBody can start from them if the
    // body is added again. A body that was never built has none and gets zero.
    body.velocity_ = state->rigid ? FromBt(state->rigid->getLinearVelocity()) : Vector3::zero;
    body.angularVelocity_ = state->rigid ? FromBt(state->rigid->getAngularVelocity()) : Vector3::zero;
    RemoveBodyFromWorld(*state);
    Untrack(state->at, nullptr, state);
    body.SetState(nullptr);
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [state](const auto& s) { return s.get() == state; }));
    ownersDirty = true;
    structureDirty = true;
}

void PhysicsWorldImpl::MarkOwnersDirty() {
    refilter = true;
    structureDirty = true;
}

// Only marks the collider, so several changes before the next sync cost one refilter.
void PhysicsWorldImpl::MarkPairsChanged(ColliderState& state) {
    state.refilterPending = true;
    pairsChanged_ = true;
}

// Bullet asks the overlap filter when a pair is formed, not for pairs it already has, so an object
// is taken out and put back to have its pairs judged again. A compound child cannot be re-added
// alone, so its whole body is, once however many of its colliders are marked.
void PhysicsWorldImpl::RefilterMarked() {
    if (!pairsChanged_) {
        return;
    }
    pairsChanged_ = false;
    std::vector<BodyState*> bodiesToReadd;
    for (auto& state : colliders) {
        if (!state->refilterPending) {
            continue;
        }
        state->refilterPending = false;
        if (state->object) {
            world_->removeCollisionObject(state->object.get());
            world_->addCollisionObject(state->object.get());
            ++treeVersion;
        } else if (state->owner && state->owner->inWorld &&
                   std::find(bodiesToReadd.begin(), bodiesToReadd.end(), state->owner) == bodiesToReadd.end()) {
            bodiesToReadd.push_back(state->owner);
        }
    }
    for (BodyState* body : bodiesToReadd) {
        RemoveBodyFromWorld(*body);
        AddBodyToWorld(*body);
    }
}

void PhysicsWorldImpl::Track(const Transform* transform, ColliderState* collider, BodyState* body) {
    // Makes each cached subtree stale, because it may lack the entry added here.
    ++trackingVersion_;
    Tracked& tracked = tracked_[transform];
    if (collider) {
        tracked.colliders.push_back(collider);
    }
    if (body) {
        tracked.bodies.push_back(body);
    }
}

// Callers pass null for the kind they do not remove; Track stores no nulls, so that erase matches
// nothing. The version must change because cached subtrees hold pointers to table entries, and
// this one may be erased.
void PhysicsWorldImpl::Untrack(const Transform* transform, ColliderState* collider, BodyState* body) {
    auto it = tracked_.find(transform);
    if (it == tracked_.end()) {
        return;
    }
    ++trackingVersion_;
    std::erase(it->second.colliders, collider);
    std::erase(it->second.bodies, body);
    if (it->second.colliders.empty() && it->second.bodies.empty()) {
        tracked_.erase(it);
    }
}

void PhysicsWorldImpl::Sync() {
    if (followsMovedTransforms) {
        World& scene = World::Current();
        // Queries come many to a step, most with nothing written since the one before: a sync of no
        // moved transform, no mesh edit, no pair or body change does nothing.
        if (!structureDirty && !bodiesChanged && !pairsChanged_ && !meshEdits_->edited && !scene.AnyMoved()) {
            return;
        }
        // The list is taken even when a full pass follows; SyncAll then discards it, as it looks
        // at everything.
        scene.TakeMovedTransforms(moved_);
        if (!structureDirty && SyncMoved()) {
            RefilterMarked();
            return;
        }
    }
    // Cleared before SyncAll, which sets it again when a joint could not be built; clearing it
    // afterwards would lose that retry.
    structureDirty = false;
    SyncAll();
    RefilterMarked();
}

// Moving a transform moves all below it, so each moved one contributes its whole subtree. Subtrees
// overlap when a parent and its child both moved, and the pending flag keeps a state from being
// queued twice.
void PhysicsWorldImpl::QueueMoved() {
    pendingColliders_.clear();
    pendingBodies_.clear();
    for (const Transform* top : moved_) {
        for (const Tracked* tracked : SubtreeOf(*top).tracked) {
            for (ColliderState* state : tracked->colliders) {
                if (!state->pending) {
                    state->pending = true;
                    pendingColliders_.push_back(state);
                }
            }
            for (BodyState* body : tracked->bodies) {
                if (!body->pending) {
                    body->pending = true;
                    pendingBodies_.push_back(body);
                }
            }
        }
    }
    moved_.clear();
    // A mesh can be edited without its collider hearing of it.
    if (!meshEdits_->edited) {
        return;
    }
    meshEdits_->edited = false;
    // The watch list holds raw pointers. RemoveCollider sets structureDirty, so a full sync
    // refreshes the list before it can be walked here with a removed state in it.
    for (ColliderState* state : meshWatch_) {
        if (!state->pending && state->builtMesh->version() != state->builtMeshVersion) {
            state->pending = true;
            pendingColliders_.push_back(state);
        }
    }
}

// The result is cached per top transform and reused while neither the hierarchy nor the tracking
// table has changed. With 10 tracked transforms the cache is emptied once it holds more than 4 *
// 10 + 1024 = 1064 entries. The clearing can destroy a returned subtree, so a caller must not keep
// the reference across another call.
const PhysicsWorldImpl::Subtree& PhysicsWorldImpl::SubtreeOf(const Transform& top) {
    const uint64_t hierarchy = World::Current().hierarchyVersion();
    // Keys of transforms gone since stay behind: start over now and then.
    if (subtrees_.size() > 4 * tracked_.size() + 1024) {
        subtrees_.clear();
    }
    Subtree& subtree = subtrees_[&top];
    if (subtree.found && subtree.hierarchy == hierarchy && subtree.tracking == trackingVersion_) {
        return subtree;
    }
    subtree.tracked.clear();
    walk_.assign(1, &top);
    while (!walk_.empty()) {
        const Transform* t = walk_.back();
        walk_.pop_back();
        auto it = tracked_.find(t);
        if (it != tracked_.end()) {
            subtree.tracked.push_back(&it->second);
        }
        walk_.insert(walk_.end(), t->children().begin(), t->children().end());
    }
    subtree.hierarchy = hierarchy;
    subtree.tracking = trackingVersion_;
    subtree.found = true;
    return subtree;
}

bool PhysicsWorldImpl::SyncMoved() {
    QueueMoved();
    // The same work as a full sync, in the same order, for the only ones that can have changed.
    std::sort(pendingColliders_.begin(), pendingColliders_.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->order < b->order; });
    std::sort(pendingBodies_.begin(), pendingBodies_.end(),
              [](const BodyState* a, const BodyState* b) { return a->listOrder < b->listOrder; });
    bool rebuilt = false;
    for (ColliderState* state : pendingColliders_) {
        // The call stands on the left of || so that it runs for each collider; the other way
        // round, the first rebuild would skip the rest.
        rebuilt = UpdateOwnerIfNeeded(*state) || rebuilt;
    }
    if (rebuilt || bodiesChanged) {
        // A shape or a body's settings changed: a body elsewhere may need rebuilding, between the others'
        // pose writes as in a full sync. Own objects not listed have not moved, nor have their shapes.
        bodiesChanged = false;
        // The loop below visits all bodies, pending or not, so here only the flags are reset. Left
        // set, they would keep these bodies out of the next queue.
        for (BodyState* body : pendingBodies_) {
            body->pending = false;
        }
        if (meshWatchStale_) {
            RefreshMeshWatch();
        }
        for (auto& body : bodies) {
            if (body->compoundDirty) {
                RebuildBody(*body);
            }
            SyncBodyPose(*body);
        }
    } else {
        for (BodyState* body : pendingBodies_) {
            body->pending = false;
            SyncBodyPose(*body);
        }
    }
    for (ColliderState* state : pendingColliders_) {
        state->pending = false;
        if (state->object) {
            SyncOwnObject(*state);
        }
    }
    return true;
}

void PhysicsWorldImpl::RefreshMeshWatch() {
    meshWatchStale_ = false;
    meshWatch_.clear();
    for (auto& state : colliders) {
        if (state->builtMesh) {
            meshWatch_.push_back(state.get());
            state->builtMesh->NotifyEdits(meshEdits_);
        }
    }
    // An edit made before the subscription went unreported, so the next sync is made to compare
    // the versions once.
    meshEdits_->edited = true;
}

// The order matters: owners and shapes first, because compounds are built from them, then bodies,
// then own objects, and joints last, because they connect rigid bodies that have to exist by then.
void PhysicsWorldImpl::SyncAll() {
    moved_.clear();
    bodiesChanged = false;
    UpdateOwners();
    if (meshWatchStale_) {
        RefreshMeshWatch();
    }
    for (auto& body : bodies) {
        if (body->compoundDirty) {
            RebuildBody(*body);
        }
        SyncBodyPose(*body);
    }
    for (auto& state : colliders) {
        if (state->object) {
            SyncOwnObject(*state);
        }
    }
    for (auto& joint : joints) {
        if (!joint->constraint) {
            BuildJoint(*joint);
        }
        // One that could not be built yet is tried again at every sync.
        structureDirty = structureDirty || !joint->constraint;
    }
}

// Returns true when the shape was rebuilt or the owner changed, which tells SyncMoved that some
// body may need a new compound. The search for an owner is skipped unless a flag, a mesh edit or a
// new scale asks for it.
bool PhysicsWorldImpl::UpdateOwnerIfNeeded(ColliderState& state) {
    const Vector3 scale = Abs(state.collider->transform().lossyScale());
    const ColliderShape s = state.collider->shape();
    const bool meshEdited = s.mesh && s.mesh->version() != state.builtMeshVersion;
    const bool reshape = state.shapeDirty || meshEdited || !(scale == state.builtScale);
    if (!(ownersDirty || state.ownerDirty || reshape)) {
        return false;
    }
    BodyState* owner = FindOwner(state);
    state.ownerDirty = false;
    if (owner != state.owner || reshape) {
        UpdateOwner(state, owner);
        return true;
    }
    return false;
}

void PhysicsWorldImpl::UpdateOwners() {
    for (auto& state : colliders) {
        UpdateOwnerIfNeeded(*state);
    }
    // Cleared only after the loop, because UpdateOwnerIfNeeded reads it for each collider.
    ownersDirty = false;
    if (refilter) {
        Refilter();
    }
}

// The callback returns false as soon as a body is found. A body that is not in a physics world has
// no state and is passed over, so a collider below it can belong to one further up.
BodyState* PhysicsWorldImpl::FindOwner(const ColliderState& state) {
    BodyState* owner = nullptr;
    // Only a body of the same world: a box in a private scene under a car stays a static box there.
    const PhysicsWorldImpl* world = state.world;
    state.collider->gameObject().ForEachInParents(true, [&owner, world](GameObject& object) {
        Rigidbody* body = object.GetComponent<Rigidbody>();
        if (body && body->state() && body->state()->world == world) {
            owner = body->state();
        }
        return owner == nullptr;
    });
    return owner;
}

// Re-adds each object that is in the world, so that the overlap filter judges all pairs anew under
// the current layers and settings.
void PhysicsWorldImpl::Refilter() {
    refilter = false;
    for (auto& body : bodies) {
        if (body->inWorld) {
            RemoveBodyFromWorld(*body);
            AddBodyToWorld(*body);
        }
    }
    for (auto& state : colliders) {
        if (state->object) {
            world_->removeCollisionObject(state->object.get());
            world_->addCollisionObject(state->object.get());
            ++treeVersion;
        }
    }
}

void PhysicsWorldImpl::UpdateOwner(ColliderState& state, BodyState* owner) {
    // The old body's compound still points at the shape that BuildShape is about to free, so it
    // has to be rebuilt later in this sync.
    if (state.owner) {
        state.owner->compoundDirty = true;
    }
    DropOwnObject(state);
    // Set before BuildOwnObject, which reads the owner to choose between a kinematic and a static
    // object.
    state.owner = owner;
    BuildShape(state);
    state.shapeDirty = false;
    if (!state.shape) {
        return;
    }
    // A trigger gets its own object even under a body, because Bullet switches off contact
    // response for a whole object, not for one child of a compound.
    if (!owner || state.collider->isTrigger()) {
        BuildOwnObject(state);
    } else {
        owner->compoundDirty = true;
    }
}

void PhysicsWorldImpl::BuildShape(ColliderState& state) {
    const ColliderShape s = state.collider->shape();
    const Vector3 scale = Abs(state.collider->transform().lossyScale());
    state.builtScale = scale;
    state.builtMeshVersion = s.mesh ? s.mesh->version() : 0;
    if (state.builtMesh != s.mesh) {
        state.builtMesh = s.mesh;
        meshWatchStale_ = true;
    }
    // The signed scale is used here, unlike for the shape's size, so that mirroring a collider
    // also mirrors its centre.
    state.localOffset = Scale(s.center, state.collider->transform().lossyScale());
    // The shape goes before the arrays, because a triangle mesh shape refers to them. The data
    // derived from the old shape is cleared with it.
    state.shape.reset();
    state.meshArrays.reset();
    state.triangleDiscs.clear();
    state.meshWalk.Clear();
    state.rayWalk.Clear();
    state.triangleClearances.clear();
    switch (s.kind) {
        case ColliderShape::Kind::None:
            break;
        case ColliderShape::Kind::Box:
        case ColliderShape::Kind::Sphere:
        case ColliderShape::Kind::Capsule:
        case ColliderShape::Kind::ConvexMesh:
            state.shape = MakeConvexShape(s, scale);
            break;
        case ColliderShape::Kind::TriangleMesh:
            if (s.mesh && s.mesh->triangleCount() > 0) {
                state.meshVertices.clear();
                for (const Vector3& v : s.mesh->vertices()) {
                    const Vector3 p = Scale(v, state.collider->transform().lossyScale());
                    state.meshVertices.insert(state.meshVertices.end(), {p.x, p.y, p.z});
                }
                state.meshIndices.assign(s.mesh->triangles().begin(), s.mesh->triangles().end());
                // Bullet reads the vertices and indices in place instead of copying them, so both
                // vectors must stay unchanged while this shape lives. Each stride covers three
                // values, one vertex or one triangle.
                state.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(s.mesh->triangleCount()), state.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                    static_cast<int>(s.mesh->vertexCount()), state.meshVertices.data(),
                    3 * static_cast<int>(sizeof(btScalar)));
                state.shape = std::make_unique<btBvhTriangleMeshShape>(state.meshArrays.get(), true);
            }
            break;
    }
    if (state.shape) {
        // Lets contacts, child filters and queries find the collider from a bare shape through
        // FromShape.
        state.shape->setUserPointer(&state);
    }
}

void PhysicsWorldImpl::BuildOwnObject(ColliderState& state) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(state.shape.get());
    object->setUserPointer(&state);
    object->setUserIndex(kColliderObject);
    int flags = kCustomMaterial;
    // An owned object follows its body and so is kinematic; one without a body is static.
    flags |= state.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (state.collider->isTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setActivationState(DISABLE_DEACTIVATION);
    const Transform& t = state.collider->transform();
    // The offset is already scaled, so it only needs rotating: a centre of (0, 2, 0) at scale (1,
    // 2, 1) is (0, 4, 0), and an unrotated collider at (1, 0, 0) puts the object at (1, 4, 0).
    state.lastPose = btTransform(ToBt(t.rotation()), ToBt(t.position() + t.rotation() * state.localOffset));
    object->setWorldTransform(state.lastPose);
    world_->addCollisionObject(object.get());
    ++treeVersion;
    state.object = std::move(object);
}

void PhysicsWorldImpl::DropOwnObject(ColliderState& state) {
    if (state.object) {
        world_->removeCollisionObject(state.object.get());
        ++treeVersion;
        state.object.reset();
    }
}

// Needs an existing object. The exact comparison spares unmoved objects the bounds update and
// leaves treeVersion as it was.
void PhysicsWorldImpl::SyncOwnObject(ColliderState& state) {
    const Transform& t = state.collider->transform();
    const Quaternion rotation = t.rotation();
    const btTransform pose(ToBt(rotation), ToBt(t.position() + rotation * state.localOffset));
    if (pose == state.lastPose) {
        return;
    }
    state.lastPose = pose;
    state.object->setWorldTransform(pose);
    world_->updateSingleAabb(state.object.get());
    ++treeVersion;
}

// The inWorld flag guards against adding a body twice; the rigid body must have been built before.
void PhysicsWorldImpl::AddBodyToWorld(BodyState& body) {
    if (!body.inWorld) {
        world_->addRigidBody(body.rigid.get());
        ++treeVersion;
        body.inWorld = true;
    }
}

void PhysicsWorldImpl::RemoveBodyFromWorld(BodyState& body) {
    if (body.inWorld) {
        world_->removeRigidBody(body.rigid.get());
        ++treeVersion;
        body.inWorld = false;
    }
}

// Makes a new compound from the body's current colliders but keeps an existing btRigidBody, so its
// velocities and the joints' pointers to it survive.
void PhysicsWorldImpl::RebuildBody(BodyState& body) {
    Rigidbody& rb = *body.body;
    body.children.clear();
    for (auto& state : colliders) {
        // Colliders with an object of their own, such as triggers, stay out of the compound. The
        // index stored here equals the compound's child index, which Resolve relies on.
        if (state->owner == &body && state->shape && !state->object) {
            state->childIndex = static_cast<int>(body.children.size());
            body.children.push_back(state.get());
        }
    }
    // Has to come before the compound, because each child is placed relative to the centre of mass
    // computed here.
    ComputeMassProperties(body);
    const Transform& t = rb.transform();
    const Quaternion inverse = Quaternion::Inverse(t.rotation());
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.children.size()));
    for (ColliderState* child : body.children) {
        const Transform& ct = child->collider->transform();
        // Child position in the body's frame, before the shift by the centre of mass: for an
        // unrotated body at x = 10, a child at x = 12 and a centre of mass at x = 1, local is 2
        // and the child is added at 1.
        const Vector3 local = inverse * (ct.position() + ct.rotation() * child->localOffset - t.position());
        compound->addChildShape(btTransform(ToBt(inverse * ct.rotation()), ToBt(local - body.com)), child->shape.get());
    }
    const bool kinematic = rb.isKinematic();
    const btScalar mass = kinematic ? 0.0f : rb.mass();
    const btVector3 inertia = kinematic ? btVector3(0, 0, 0) : ToBt(rb.inertiaTensor());
    if (!body.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        // Bullet's damping stays off because AfterStep applies drag itself; otherwise it would
        // count twice.
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = 0.0f;
        info.m_friction = 0.6f;
        body.rigid = std::make_unique<btRigidBody>(info);
        body.rigid->setUserPointer(&body);
        body.rigid->setUserIndex(kBodyObject);
        body.rigid->setLinearVelocity(ToBt(rb.velocity_));
        body.rigid->setAngularVelocity(ToBt(rb.angularVelocity_));
    } else {
        // Bullet sorts a body as static or dynamic when it is added, so it has to be out of the
        // world while its mass and flags change.
        RemoveBodyFromWorld(body);
        body.rigid->setCollisionShape(compound.get());
        body.rigid->setMassProps(mass, inertia);
    }
    // The old compound is freed only here, after the rigid body has been given the new one.
    body.compound = std::move(compound);
    body.rigid->setCollisionFlags(kCustomMaterial | (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
    body.rigid->setActivationState(rb.neverSleep() || kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Set before the body is added, since Bullet gives an added body the world's gravity unless
    // this flag is present.
    body.rigid->setFlags(rb.useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.rigid->updateInertiaTensor();
    // Written even if the transform has not moved, because a new centre of mass changes Bullet's
    // pose for the same position.
    body.SetPose(t.position(), t.rotation(), true);
    AddBodyToWorld(body);
    // The flag only stops later assignments; gravity left from when the body still used it has to
    // be cleared too.
    if (!rb.useGravity()) {
        body.rigid->setGravity(btVector3(0, 0, 0));
    }
    body.compoundDirty = false;
}

void PhysicsWorldImpl::ComputeMassProperties(BodyState& body) {
    Rigidbody& rb = *body.body;
    float total = 0.0f;
    Vector3 weighted;
    std::vector<float> volumes;
    const Transform& t = rb.transform();
    const Quaternion inverse = Quaternion::Inverse(t.rotation());
    std::vector<Vector3> centres;
    for (ColliderState* child : body.children) {
        const Transform& ct = child->collider->transform();
        // The floor keeps the total above zero whenever there is a child, so the division by it
        // below is defined.
        const float volume = std::max(Volume(child->collider->shape(), child->builtScale), 1e-9f);
        const Vector3 centre = inverse * (ct.position() + ct.rotation() * child->localOffset - t.position());
        volumes.push_back(volume);
        centres.push_back(centre);
        weighted += centre * volume;
        total += volume;
    }
    const Vector3 automaticCom = total > 0.0f ? weighted / total : Vector3::zero;
    // Average of the child centres weighted by volume: volumes 1 and 3 at x = 0 and x = 4 give 12
    // / 4 = 3. A custom centre replaces it.
    body.com = rb.customCenterOfMass_ ? rb.centerOfMass_ : automaticCom;
    if (rb.customInertia_) {
        return;
    }
    Vector3 inertia;
    for (std::size_t i = 0; i < body.children.size(); ++i) {
        const float m = rb.mass() * volumes[i] / total;
        btVector3 local;
        body.children[i]->shape->calculateLocalInertia(m, local);
        const Vector3 d = centres[i] - body.com;
        // Parallel axis rule, moving each child's inertia to the body's centre of mass. With mass
        // 8 shared as 2 and 6 by those volumes, the offsets -3 and 1 add 2 * 9 + 6 * 1 = 24 about
        // y and z.
        inertia += FromBt(local) + Vector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y) * m;
    }
    // Without children the loop yields zero inertia, so mass / 6 is used per axis: 0.5 for a mass
    // of 3.
    rb.inertia_ = body.children.empty() ? Vector3::one * (rb.mass() / 6.0f) : inertia;
}

// Converts Bullet's pose only when it or the centre of mass differs from the kept one. The
// comparison is by bytes, so a differently signed zero merely costs another conversion. Needs a
// built rigid body.
const BodyState::ReadPose& BodyState::Read() const {
    const btTransform& pose = rigid->getWorldTransform();
    if (!read_.valid || std::memcmp(&read_.from, &pose, sizeof(btTransform)) != 0 ||
        std::memcmp(&read_.com, &com, sizeof(Vector3)) != 0) {
        Reread(pose);
    }
    return read_;
}

// Kept out of Read, so that the far more common read of a kept pose costs no register saves.
[[gnu::noinline]] void BodyState::Reread(const btTransform& pose) const {
    read_.rotation = FromBt(pose.getRotation());
    // Undoes the shift made by SetPose: with Bullet's origin at (5, 3, 0), no rotation and com (0,
    // 1, 0), the position is (5, 2, 0).
    read_.position = FromBt(pose.getOrigin()) - read_.rotation * com;
    read_.from = pose;
    read_.com = com;
    read_.valid = true;
    // The kept world point was computed from the previous pose.
    read_.pointValid = false;
}

Vector3 BodyState::WorldPoint(Vector3 local) const {
    // Must come before the test below, since a reread clears pointValid. Just one point is kept,
    // so repeated calls for the same local point are cheap and alternating ones recompute.
    const ReadPose& read = Read();
    if (!read_.pointValid || std::memcmp(&read_.localPoint, &local, sizeof(Vector3)) != 0) {
        read_.worldPoint = read.position + read.rotation * local;
        read_.localPoint = local;
        read_.pointValid = true;
    }
    return read_.worldPoint;
}

Vector3 BodyState::Position() const { return Read().position; }

Quaternion BodyState::Rotation() const { return Read().rotation; }

void BodyState::SetPose(Vector3 position, Quaternion rotation, bool teleport) {
    const btTransform pose(ToBt(rotation), ToBt(position + rotation * com));
    rigid->setWorldTransform(pose);
    if (teleport) {
        // Bullet derives a kinematic body's velocity from the distance between this transform and
        // the world transform. Callers therefore pass teleport as false for kinematic moves, and
        // true where the jump must not count as motion.
        rigid->setInterpolationWorldTransform(pose);
    }
    if (inWorld) {
        world->dynamics().updateSingleAabb(rigid.get());
        ++world->treeVersion;
    }
    writtenPosition = position;
    writtenRotation = rotation;
}

void PhysicsWorldImpl::SyncBodyPose(BodyState& body) {
    const Transform& t = body.body->transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    // Compares with the pose last written, not with Bullet's, so a body moved by the simulation is
    // not reset; only a Transform write gets past this test.
    if (position == body.writtenPosition && rotation == body.writtenRotation) {
        return;
    }
    body.SetPose(position, rotation, !body.body->isKinematic());
    body.rigid->activate(true);
}

void PhysicsWorldImpl::ApplyAccumulated(BodyState& body, float dt) {
    btRigidBody& rigid = *body.rigid;
    if (body.movePosition || body.moveRotation) {
        // If only one of position and rotation was requested, the other is taken from the current
        // pose.
        const Vector3 position = body.movePosition ? body.movePositionTarget : body.Position();
        const Quaternion rotation = body.moveRotation ? body.moveRotationTarget : body.Rotation();
        body.SetPose(position, rotation, !body.body->isKinematic());
        body.body->transform().SetPositionAndRotation(position, rotation);
        // Read back because the transform may round the values through its parents; otherwise the
        // next sync would take the difference for a new write.
        body.writtenPosition = body.body->transform().position();
        body.writtenRotation = body.body->transform().rotation();
        body.movePosition = body.moveRotation = false;
        rigid.activate(true);
    }
    if (body.body->isKinematic()) {
        // Forces do not act on a kinematic body, and dropping them keeps them from firing later
        // when it turns dynamic.
        body.force = body.torque = body.deltaV = body.deltaW = Vector3::zero;
        return;
    }
    const bool pushed = !(body.force == Vector3::zero && body.torque == Vector3::zero && body.deltaV == Vector3::zero &&
                          body.deltaW == Vector3::zero);
    // Only a real push wakes the body, so one without input can stay asleep. Velocity changes take
    // effect at once, while force and torque are integrated by the Bullet step.
    if (pushed) {
        rigid.activate(true);
        rigid.setLinearVelocity(rigid.getLinearVelocity() + ToBt(body.deltaV));
        rigid.setAngularVelocity(rigid.getAngularVelocity() + ToBt(body.deltaW));
        rigid.applyCentralForce(ToBt(body.force));
        rigid.applyTorque(ToBt(body.torque));
    }
    body.force = body.torque = body.deltaV = body.deltaW = Vector3::zero;
    (void)dt;
}

void PhysicsWorldImpl::AfterStep(BodyState& body, float dt) {
    Rigidbody& rb = *body.body;
    // A sleeping body has not moved, so its transform is left unwritten.
    if (rb.isKinematic() || !body.rigid->isActive()) {
        return;
    }
    btRigidBody& rigid = *body.rigid;
    // The divisor form slows without reversing, however large the drag: dt 0.02 and drag 0.5 give
    // 1 / 1.01, about 0.99.
    btVector3 w = rigid.getAngularVelocity() * (1.0f / (1.0f + dt * rb.angularDrag()));
    const float limit = rb.maxAngularVelocity();
    if (w.length2() > limit * limit) {
        // Scales the length down to the limit and keeps the axis: a speed of 14 with a limit of 7
        // is halved.
        w *= limit / w.length();
    }
    rigid.setLinearVelocity(rigid.getLinearVelocity() * (1.0f / (1.0f + dt * rb.drag())));
    rigid.setAngularVelocity(w);
    const Vector3 position = body.Position();
    const Quaternion rotation = body.Rotation();
    rb.transform().SetPositionAndRotation(position, rotation);
    // Read back, so that the parent chain's rounding does not count as a Transform write.
    body.writtenPosition = rb.transform().position();
    body.writtenRotation = rb.transform().rotation();
}

}  // namespace engine::detail
