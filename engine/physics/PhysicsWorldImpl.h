#pragma once

// Private to engine/physics.

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsMeshSweep.h"
#include "engine/physics/PhysicsRayWalk.h"
#include "engine/physics/PhysicsSweepWalk.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Transform;
}  // namespace engine

namespace engine::detail {

class PhysicsWorldImpl;
struct BodyState;

enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

/// A collider's Bullet side: its shape, and its own collision object when it is static or a trigger
/// (a collider of a body is a child of the body's compound instead).
struct ColliderState {
    PhysicsWorldImpl* world = nullptr;
    Collider* collider = nullptr;
    int64_t order = 0;
    BodyState* owner = nullptr;
    int childIndex = -1;
    bool ownerDirty = true;
    bool shapeDirty = true;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    /// Kept by the sphere sweeps through the mesh shape; emptied with every rebuild of the shape.
    TriangleDiscs triangleDiscs;
    /// Kept by the sphere sweeps through the mesh shape (the triangles near where they went); cleared
    /// with every rebuild of the shape.
    MeshWalkCache meshWalk;
    /// Kept by the rays through the mesh shape, apart from the sweeps' (so neither pushes out the
    /// other's triangles); cleared with every rebuild of the shape.
    MeshWalkCache rayWalk;
    /// Kept by the sphere sweeps through the mesh shape; emptied with every rebuild of the shape.
    TriangleClearances triangleClearances;
    std::unique_ptr<btCollisionObject> object;
    Vector3 builtScale = Vector3::one;
    /// The mesh the shape was built from, watched for edits (its version) at every sync.
    std::shared_ptr<const Mesh> builtMesh;
    uint32_t builtMeshVersion = 0;
    bool pending = false;  // queued by the sync of the moved transforms
    const Transform* at = nullptr;  // the collider's transform, kept for untracking during teardown
    Vector3 localOffset;
    btTransform lastPose = btTransform::getIdentity();
    /// An ignored pair of this collider changed: its Bullet object is taken out and put back at the
    /// next sync, which drops the pair's cached contacts and finds it again under the new filter.
    bool refilterPending = false;

    bool inCompound() const { return owner && !object; }
};

struct BodyState {
    PhysicsWorldImpl* world = nullptr;
    Rigidbody* body = nullptr;
    int64_t order = 0;
    int64_t listOrder = 0;  // place in the world's list of bodies, ascending
    bool pending = false;
    const Transform* at = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderState*> children;
    bool compoundDirty = true;
    bool inWorld = false;
    Vector3 com;
    /// Velocities as the last step began: contacts report the speed of an impact, not what the solver
    /// left of it.
    btVector3 stepStartLinear{0, 0, 0};
    btVector3 stepStartAngular{0, 0, 0};
    Vector3 force, torque, deltaV, deltaW;
    bool movePosition = false, moveRotation = false;
    Vector3 movePositionTarget;
    Quaternion moveRotationTarget;
    Vector3 writtenPosition;
    Quaternion writtenRotation;

    /// Pose of the object (not the centre of mass) from the Bullet body.
    Vector3 Position() const;
    Quaternion Rotation() const;
    void SetPose(Vector3 position, Quaternion rotation, bool teleport);
    /// A point given in the body's frame, in the world (position + rotation * local).
    Vector3 WorldPoint(Vector3 local) const;

private:
    /// The pose last worked out, with the Bullet transform and centre of mass it came from (bit for
    /// bit): wheels and forces read a body's pose many times between two steps.
    struct ReadPose {
        btTransform from;
        Vector3 com;
        Vector3 position;
        Quaternion rotation;
        bool valid = false;
        /// The last point asked of WorldPoint with this pose (the centre of mass, as a rule).
        Vector3 localPoint, worldPoint;
        bool pointValid = false;
    };
    const ReadPose& Read() const;
    void Reread(const btTransform& pose) const;
    mutable ReadPose read_;
};

struct JointState {
    PhysicsWorldImpl* world = nullptr;
    ConfigurableJoint* joint = nullptr;
    std::unique_ptr<btGeneric6DofConstraint> constraint;
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;
};

/// A touching pair of one step, keyed by the creation order of its two colliders (lower first).
struct ContactRecord {
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<ContactPoint> points;  // normals point from b to a
    Vector3 impulse;
    Vector3 relativeVelocity;          // a's minus b's
};
using PairKey = std::pair<int64_t, int64_t>;

/// A hit a query's caller turned down, with the place it was found in (for ties in the hit order).
struct PassedOver {
    RaycastHit hit;
    int found = 0;
};

class PhysicsWorldImpl {
public:
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();

    btBroadphaseInterface& broadphase() { return *broadphase_; }
    btDiscreteDynamicsWorld& dynamics() { return *world_; }

    /// Brings Bullet in line with the components. When only transforms were written since the last
    /// sync, only the colliders and bodies at or below them are looked at.
    void Sync();
    void Step(float dt);
    void CollectContacts();
    void DispatchContacts();

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddJoint(ConfigurableJoint& joint);
    void RemoveJoint(ConfigurableJoint& joint);
    /// The layer matrix changed: every pair is found and filtered again.
    void MarkOwnersDirty();
    /// A pair of this collider was ignored or let touch again: its pairs are found again at the next sync.
    void MarkPairsChanged(ColliderState& state);
    void DropPairsOf(int64_t colliderOrder);

    /// The collider a hit on `object` (compound child `index`, when a compound) belongs to.
    static ColliderState* Resolve(const btCollisionObject* object, int index);
    static ColliderState* FromShape(const btCollisionShape* shape);
    static BodyState* BodyOf(const btCollisionObject* object);
    /// Whether the filter lets a collider through.
    static bool Accepts(const ColliderState& state, const QueryFilter& filter);
    /// How many of the wheels are on `body`: counted once for all the wheels a step simulates.
    int WheelsOn(const Rigidbody* body) const;

    std::vector<std::unique_ptr<ColliderState>> colliders;  // creation order
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<JointState>> joints;
    std::vector<WheelCollider*> wheels;
    std::map<PairKey, ContactRecord> pairs;
    std::map<PairKey, ContactRecord> lastPairs;
    // Reused by the queries that copy into a caller's buffer, so those allocate nothing once warm.
    std::vector<RaycastHit> queryHits;
    std::vector<ColliderState*> queryFound;
    std::vector<PassedOver> queryPassedOver;
    btNodeStack queryNodes;  // the sweeps' walk of the broadphase tree
    std::vector<const btDbvtNode*> rayNodes;  // the nearest-hit rays' walk of it
    NearRayLeaves nearRays;
    NearSweepLeaves nearSweeps;
    /// The rays find a mesh collider's kept triangles in its state.
    struct ColliderMeshWalks final : NearRayLeaves::MeshWalks {
        MeshWalkCache* WalkOf(const btCollisionObject& mesh) const override {
            ColliderState* state = FromShape(mesh.getCollisionShape());
            return state ? &state->rayWalk : nullptr;
        }
    };
    ColliderMeshWalks meshRayWalks;
    /// Moves on with every change of the broadphase trees (the kept leaves of nearRays and
    /// nearSweeps go stale).
    uint64_t treeVersion = 1;
    /// LeafSlack of the world, when not stale: a step moves bodies without working out their boxes.
    btScalar leafSlack = 0.0f;
    bool leafSlackStale = true;
    bool dispatchPending = false;
    bool ownersDirty = false;
    bool refilter = false;
    /// Membership, a shape, the layer matrix or a joint changed: the next sync looks at everything.
    bool structureDirty = true;
    /// A body's settings changed (its compound is marked dirty): the next sync rebuilds it in the order
    /// of a full sync, with no need to look at every collider.
    bool bodiesChanged = false;
    /// Takes the scene's list of moved transforms (the default world); any other world looks at
    /// everything at every sync.
    bool followsMovedTransforms = false;

private:
    /// What sits on one transform.
    struct Tracked {
        std::vector<ColliderState*> colliders;
        std::vector<BodyState*> bodies;
    };
    /// What sits at or below one moved transform, as found with that hierarchy and that tracking: a car
    /// moves every step, its fifty-odd transforms rarely change.
    struct Subtree {
        uint64_t hierarchy = 0;
        uint64_t tracking = 0;
        bool found = false;
        std::vector<const Tracked*> tracked;
    };

    void SyncAll();
    void RefilterMarked();
    /// Counts the wheels on each body, for WheelsOn while the step simulates them.
    void CountWheels();
    /// Whether only the colliders and bodies under the moved transforms needed a look (done then).
    bool SyncMoved();
    void QueueMoved();
    const Subtree& SubtreeOf(const Transform& top);
    void Track(const Transform* transform, ColliderState* collider, BodyState* body);
    /// `transform` may be gone already (a collider destroyed after its object's transform).
    void Untrack(const Transform* transform, ColliderState* collider, BodyState* body);
    void RefreshMeshWatch();
    /// The owner and shape checks of one collider; true when it was rebuilt.
    bool UpdateOwnerIfNeeded(ColliderState& state);
    void UpdateOwners();
    void UpdateOwner(ColliderState& state, BodyState* owner);
    static BodyState* FindOwner(const ColliderState& state);
    void Refilter();
    void BuildShape(ColliderState& state);
    void BuildOwnObject(ColliderState& state);
    void DropOwnObject(ColliderState& state);
    void RebuildBody(BodyState& body);
    void ComputeMassProperties(BodyState& body);
    void SyncBodyPose(BodyState& body);
    void SyncOwnObject(ColliderState& state);
    void BuildJoint(JointState& joint);
    void DropJoint(JointState& joint);
    void ApplyAccumulated(BodyState& body, float dt);
    void AfterStep(BodyState& body, float dt);
    void AddBodyToWorld(BodyState& body);
    void RemoveBodyFromWorld(BodyState& body);
    void DispatchPair(const ContactRecord& record, int phase);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::unordered_map<const Transform*, Tracked> tracked_;
    /// Counts the changes of tracked_, whose entries the subtrees point to.
    uint64_t trackingVersion_ = 0;
    std::unordered_map<const Transform*, Subtree> subtrees_;
    std::vector<Transform*> moved_;
    std::vector<const Transform*> walk_;
    std::vector<ColliderState*> pendingColliders_;
    std::vector<BodyState*> pendingBodies_;
    std::vector<ColliderState*> meshWatch_;
    /// Raised by an edit of any watched mesh: until then the watch has nothing to find.
    std::shared_ptr<MeshEditNotice> meshEdits_ = std::make_shared<MeshEditNotice>();
    bool meshWatchStale_ = true;
    bool pairsChanged_ = false;
    int64_t nextBodyListOrder_ = 0;
    /// The wheels on each body, as CountWheels found them, while wheelsCounted_.
    std::vector<std::pair<const Rigidbody*, int>> wheelsOn_;
    bool wheelsCounted_ = false;
    std::size_t wheelsCountedOf_ = 0;  // the number of wheels then
};

/// The shape of a box, sphere, capsule or convex mesh at that (absolute) scale; null for a triangle
/// mesh, an empty mesh or no shape.
std::unique_ptr<btCollisionShape> MakeConvexShape(const ColliderShape& s, Vector3 scale);

/// Layer matrix, ignored collider pairs and trigger setting shared by every world.
struct PhysicsSettings {
    uint32_t ignoreMatrix[32] = {};
    bool queriesHitTriggers = true;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Both ways: each collider's creation order to the orders it must not touch.
    std::map<int64_t, std::set<int64_t>> ignoredPairs;
    static PhysicsSettings& Get();
    bool Collide(int a, int b) const;
    /// The layers `a` collides with, as bits: bit b set exactly when Collide(a, b).
    uint32_t CollidingLayers(int a) const;
    bool PairIgnored(int64_t a, int64_t b) const;
    /// Whether anything changed.
    bool SetPairIgnored(int64_t a, int64_t b, bool ignore);
    /// A collider is gone: its pairs with it.
    void ForgetPairsOf(int64_t order);
};

/// Whether two colliders may touch: the matrix, both sides' excluded layers and the ignored pairs.
bool CollidersMayTouch(const Collider& a, const Collider& b);

}  // namespace engine::detail
