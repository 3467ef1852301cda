#include "engine/physics/PhysicsRayWalk.h"

#include "RollingGridMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace engine::detail {
namespace {

/// What a world ray test tells its callback: every object it asks about and every hit, in order.
/// Takes each hit it is told of as the nearest so far, as a nearest-only caller does; with
/// `askOnly`, turns every object down (so nothing narrows the walk).
struct Recorder final : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int part, triangle;
        btScalar fraction;
        btVector3 normal;
    };
    /// With `keepAll`, takes every hit and leaves the closest fraction at one, as an all-hit caller does.
    explicit Recorder(bool askOnly = false, bool keepAll = false) : askOnly_(askOnly), keepAll_(keepAll) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        asked.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return !askOnly_;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override {
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -9;
        const int triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -9;
        hits.push_back({result.m_collisionObject, part, triangle, result.m_hitFraction, result.m_hitNormalLocal});
        if (!keepAll_) {
            m_closestHitFraction = result.m_hitFraction;
        }
        return m_closestHitFraction;
    }

    mutable std::vector<const btCollisionObject*> asked;
    std::vector<Hit> hits;

private:
    bool askOnly_;
    bool keepAll_;
};

void ExpectSameTold(const Recorder& walk, const Recorder& bullet) {
    EXPECT_EQ(walk.asked, bullet.asked);
    ASSERT_EQ(walk.hits.size(), bullet.hits.size());
    for (std::size_t i = 0; i < bullet.hits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(walk.hits[i].object, bullet.hits[i].object);
        EXPECT_EQ(walk.hits[i].part, bullet.hits[i].part);
        EXPECT_EQ(walk.hits[i].triangle, bullet.hits[i].triangle);
        EXPECT_EQ(walk.hits[i].fraction, bullet.hits[i].fraction);
        EXPECT_EQ(walk.hits[i].normal, bullet.hits[i].normal);
    }
}

/// A rolling road mesh with a wall, a row of kerb boxes and a scatter of posts (so that both
/// broadphase trees are deep), a few dynamic bodies (a compound box as the cars are, a car of
/// several parts, a sphere, a capsule) dropped on it and stepped, so that some have moved out of
/// their tree boxes.
class RayWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
        mesh_ = std::make_unique<btTriangleMesh>();
        AddRollingGridWithWall(*mesh_, 16);
        meshShape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
        meshWalks_.shape = meshShape_.get();
        AddStatic(meshShape_.get(), btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(-8, 0, -4)));
        kerb_ = std::make_unique<btBoxShape>(btVector3(0.2f, 0.15f, 2.0f));
        post_ = std::make_unique<btBoxShape>(btVector3(0.1f, 1.0f, 0.1f));
        for (int k = 0; k < 8; ++k) {
            AddStatic(kerb_.get(), btTransform(btQuaternion::getIdentity(), btVector3(12.0f, 0.3f, 4.0f * k)));
        }
        for (int k = 0; k < 40; ++k) {
            const btVector3 at(2.0f + 0.73f * static_cast<float>(k * 7 % 40), 1.2f, 1.0f + 0.77f * static_cast<float>(k));
            AddStatic(post_.get(), btTransform(btQuaternion(btVector3(0, 1, 0), 0.1f * k), at));
        }
        carBox_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.6f, 2.2f));
        car_ = std::make_unique<btCompoundShape>();
        car_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0.1f)), carBox_.get());
        // Chassis, cabin, bumpers and wheels: a ray through it meets several parts' boxes.
        chassis_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.35f, 2.2f));
        cabin_ = std::make_unique<btBoxShape>(btVector3(0.7f, 0.3f, 1.0f));
        bumper_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.1f, 0.1f));
        wheel_ = std::make_unique<btSphereShape>(0.33f);
        parts_ = std::make_unique<btCompoundShape>();
        parts_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)), chassis_.get());
        parts_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, -0.2f)), cabin_.get());
        for (const float z : {-2.3f, 2.3f}) {
            parts_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.1f, z)), bumper_.get());
        }
        for (const float x : {-0.8f, 0.8f}) {
            for (const float z : {-1.4f, 1.4f}) {
                parts_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(x, -0.3f, z)), wheel_.get());
            }
        }
        ball_ = std::make_unique<btSphereShape>(0.4f);
        capsule_ = std::make_unique<btCapsuleShape>(0.3f, 1.0f);
        AddBody(car_.get(), btVector3(6, 2.0f, 8), btVector3(4, 0, 9));
        AddBody(car_.get(), btVector3(18, 1.5f, 20), btVector3(-12, 1, 3));
        AddBody(parts_.get(), btVector3(24, 1.8f, 10), btVector3(-3, 0, 5));
        AddBody(ball_.get(), btVector3(9, 3.0f, 14), btVector3(0, -6, 12));
        AddBody(capsule_.get(), btVector3(15, 2.5f, 6), btVector3(9, -3, -4));
        for (int step = 0; step < 25; ++step) {
            world_->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
        }
    }

    void AddStatic(btCollisionShape* shape, const btTransform& pose) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(pose);
        world_->addCollisionObject(object.get());
        statics_.push_back(std::move(object));
    }

    void AddBody(btCollisionShape* shape, const btVector3& at, const btVector3& velocity) {
        btVector3 inertia;
        shape->calculateLocalInertia(1.0f, inertia);
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, shape, inertia);
        body->setWorldTransform(btTransform(btQuaternion(btVector3(0.1f, 1, 0).normalized(), 0.4f), at));
        body->setLinearVelocity(velocity);
        body->setAngularVelocity(btVector3(0.5f, 2.0f, -1.0f));
        world_->addRigidBody(body.get());
        bodies_.push_back(std::move(body));
    }

    /// Bullet's own ray test and the walk that leaves out what lies beyond the nearest hit tell a
    /// nearest-only callback the same hits in the same order; with every object turned down (nothing
    /// to narrow the walk), they ask about the same objects in the same order.
    void ExpectSameAsBullet(const btVector3& from, const btVector3& to) {
        Recorder bullet, walk, bulletAsked(true), walkAsked(true);
        world_->rayTest(from, to, bullet);
        NearestRayTest(*world_, from, to, walk, LeafSlack(*world_), stack_);
        ASSERT_EQ(walk.hits.size(), bullet.hits.size());
        for (std::size_t i = 0; i < bullet.hits.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(walk.hits[i].object, bullet.hits[i].object);
            EXPECT_EQ(walk.hits[i].part, bullet.hits[i].part);
            EXPECT_EQ(walk.hits[i].triangle, bullet.hits[i].triangle);
            EXPECT_EQ(walk.hits[i].fraction, bullet.hits[i].fraction);
            EXPECT_EQ(walk.hits[i].normal, bullet.hits[i].normal);
        }
        EXPECT_LE(walk.asked.size(), bullet.asked.size());
        world_->rayTest(from, to, bulletAsked);
        NearestRayTest(*world_, from, to, walkAsked, LeafSlack(*world_), stack_);
        EXPECT_EQ(walkAsked.asked, bulletAsked.asked);
        hits_ += bullet.hits.size();
        left_ += bullet.asked.size() - walk.asked.size();
    }

    /// A ray through kept leaves tells every kind of callback what Bullet's own ray test tells it:
    /// a nearest-only one the same hits, an all-hit one every hit in the same order, and one that
    /// turns every object down the same objects asked about.
    void ExpectKeptLeavesSameAsBullet(const btVector3& from, const btVector3& to) {
        // Both with the mesh's triangles from its own tree and from the kept ones.
        for (const NearRayLeaves::MeshWalks* walks : {static_cast<const NearRayLeaves::MeshWalks*>(nullptr),
                                                      static_cast<const NearRayLeaves::MeshWalks*>(&meshWalks_)}) {
            SCOPED_TRACE(walks ? "kept triangles" : "the mesh's tree");
            ExpectKeptLeavesSameAsBullet(from, to, walks);
        }
    }

    void ExpectKeptLeavesSameAsBullet(const btVector3& from, const btVector3& to,
                                      const NearRayLeaves::MeshWalks* walks) {
        {
            Recorder bullet, kept;
            world_->rayTest(from, to, bullet);
            nearRays_.RayTest(*world_, from, to, kept, LeafSlack(*world_), treeVersion_, stack_, walks);
            ASSERT_EQ(kept.hits.size(), bullet.hits.size());
            for (std::size_t i = 0; i < bullet.hits.size(); ++i) {
                EXPECT_EQ(kept.hits[i].object, bullet.hits[i].object);
                // A compound's part tells its index as the triangle.
                EXPECT_EQ(kept.hits[i].part, bullet.hits[i].part);
                EXPECT_EQ(kept.hits[i].triangle, bullet.hits[i].triangle);
                EXPECT_EQ(kept.hits[i].fraction, bullet.hits[i].fraction);
                EXPECT_EQ(kept.hits[i].normal, bullet.hits[i].normal);
            }
            EXPECT_LE(kept.asked.size(), bullet.asked.size());
            hits_ += bullet.hits.size();
        }
        {
            Recorder bullet(false, true), kept(false, true);
            world_->rayTest(from, to, bullet);
            nearRays_.RayTest(*world_, from, to, kept, LeafSlack(*world_), treeVersion_, stack_, walks);
            ExpectSameTold(kept, bullet);
        }
        {
            Recorder bullet(true), kept(true);
            world_->rayTest(from, to, bullet);
            nearRays_.RayTest(*world_, from, to, kept, LeafSlack(*world_), treeVersion_, stack_, walks);
            ExpectSameTold(kept, bullet);
            asked_ += bullet.asked.size();
        }
    }

    /// Rays all round a body and across it, from its side as a car's rays are cast, then one too long
    /// for kept leaves, which walks the trees.
    void ExpectKeptLeavesSameAsBulletRoundBody(const btRigidBody& body) {
        const btVector3 centre = body.getWorldTransform().getOrigin();
        for (int k = 0; k < 24; ++k) {
            const float angle = 0.27f * static_cast<float>(k);
            const btVector3 side(std::cos(angle), 0.05f * static_cast<float>(k % 3), std::sin(angle));
            const btVector3 from = centre + btVector3(0, 0.1f * static_cast<float>(k % 4), 0) - side * 1.5f;
            const float reach = k % 5 == 0 ? 30.0f : 3.0f + static_cast<float>(k % 4);
            SCOPED_TRACE(k);
            ExpectKeptLeavesSameAsBullet(from, from + side * reach);
        }
        ExpectKeptLeavesSameAsBullet(centre + btVector3(-40, 0.2f, 0), centre + btVector3(40, 0.2f, 0.5f));
    }

    /// The road mesh's kept triangles for rays; the other meshes have none.
    struct FixtureMeshWalks final : NearRayLeaves::MeshWalks {
        MeshWalkCache* WalkOf(const btCollisionObject& mesh) const override {
            return mesh.getCollisionShape() == shape ? &walk : nullptr;
        }
        const btCollisionShape* shape = nullptr;
        mutable MeshWalkCache walk;
    };

    NearRayLeaves nearRays_;
    FixtureMeshWalks meshWalks_;
    uint64_t treeVersion_ = 1;
    std::size_t asked_ = 0;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btTriangleMesh> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape_;
    std::unique_ptr<btBoxShape> kerb_, post_, carBox_, chassis_, cabin_, bumper_;
    std::unique_ptr<btCompoundShape> car_, parts_;
    std::unique_ptr<btSphereShape> ball_, wheel_;
    std::unique_ptr<btCapsuleShape> capsule_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<const btDbvtNode*> stack_;
    std::size_t hits_ = 0;
    std::size_t left_ = 0;

public:
    ~RayWalkTest() override {
        for (auto& body : bodies_) {
            world_->removeRigidBody(body.get());
        }
        for (auto& object : statics_) {
            world_->removeCollisionObject(object.get());
        }
    }
};

TEST_F(RayWalkTest, SameAsBulletOverTableOfRays) {
    struct Ray {
        const char* what;
        btVector3 from, to;
    };
    const btVector3 car = bodies_[0]->getWorldTransform().getOrigin();
    const btTransform parts = bodies_[2]->getWorldTransform();
    const Ray rays[] = {
        {"straight down onto the road", {5, 4, 5}, {5, -2, 5}},
        {"down at a post's top", {2.05f, 4, 1.05f}, {2.05f, -2, 1.05f}},
        {"along the kerbs", {12, 0.3f, -3}, {12, 0.3f, 40}},
        {"grazing a kerb's side", {12.2f, 0.3f, -3}, {12.21f, 0.31f, 40}},
        {"through the posts, low", {0, 0.8f, 0}, {32, 1.0f, 31}},
        {"through the posts, back", {32, 1.0f, 31}, {0, 0.8f, 0}},
        {"at the wall", {10, 1, 6}, {-20, 1, 5}},
        {"along the road surface", {-2, 0.35f, 7}, {30, 0.35f, 7.2f}},
        {"at the first car", car + btVector3(-15, 0.1f, 0.3f), car + btVector3(15, 0.1f, 0.3f)},
        {"grazing the first car's top", car + btVector3(-15, 0.85f, -0.2f), car + btVector3(15, 0.86f, 0.2f)},
        {"from inside the first car", car, car + btVector3(0, -5, 0)},
        {"along the car of parts", parts * btVector3(0.1f, 0.1f, -9), parts * btVector3(0.1f, 0.1f, 9)},
        {"along it, back", parts * btVector3(0.1f, 0.1f, 9), parts * btVector3(0.1f, 0.1f, -9)},
        {"across its wheels", parts * btVector3(-6, -0.3f, 1.4f), parts * btVector3(6, -0.3f, 1.4f)},
        {"grazing its cabin's top", parts * btVector3(0.2f, 0.9f, -8), parts * btVector3(-0.2f, 0.91f, 8)},
        {"down through cabin and chassis", parts * btVector3(0.3f, 4, -0.5f), parts * btVector3(0.3f, -4, -0.5f)},
        {"long, over everything", {-50, 3, -50}, {80, 0.2f, 90}},
        {"axis-aligned x", {-10, 1.1f, 9}, {40, 1.1f, 9}},
        {"axis-aligned z", {9, 1.1f, -10}, {9, 1.1f, 40}},
        {"missing everything", {0, 30, 0}, {30, 31, 30}},
        {"short, in the air", {6, 5, 6}, {6.5f, 5, 6}},
    };
    for (const Ray& ray : rays) {
        SCOPED_TRACE(ray.what);
        ExpectSameAsBullet(ray.from, ray.to);
    }
    EXPECT_GT(hits_, 10u);
}

TEST_F(RayWalkTest, SameAsBulletOverFanOfRaysAtTheBodies) {
    // Rays from all round at each body, from near and far, some grazing: the walk left
    // objects out for a good share of them.
    for (const auto& body : bodies_) {
        const btVector3 centre = body->getWorldTransform().getOrigin();
        for (int k = 0; k < 48; ++k) {
            const float angle = 0.13f * static_cast<float>(k);
            const float reach = 3.0f + 2.0f * static_cast<float>(k % 7);
            const btVector3 from = centre + btVector3(reach * std::cos(angle), 0.2f * static_cast<float>(k % 5),
                                                      reach * std::sin(angle));
            const btVector3 aim(0.3f * static_cast<float>(k % 3) - 0.3f, 0.1f * static_cast<float>(k % 4) - 0.1f, 0);
            SCOPED_TRACE(k);
            ExpectSameAsBullet(from, from + (centre + aim - from) * 3.0f);
        }
    }
    EXPECT_GT(hits_, 100u);
    EXPECT_GT(left_, 50u);
}

TEST_F(RayWalkTest, RaysThroughKeptLeavesSameAsBullet) {
    struct Ray {
        const char* what;
        btVector3 from, to;
    };
    const btVector3 car = bodies_[0]->getWorldTransform().getOrigin();
    const btTransform parts = bodies_[2]->getWorldTransform();
    const Ray rays[] = {
        {"straight down onto the road", {5, 4, 5}, {5, -2, 5}},
        {"down at a post's top", {2.05f, 4, 1.05f}, {2.05f, -2, 1.05f}},
        {"grazing a kerb's side", {12.2f, 0.3f, 3}, {12.201f, 0.301f, 15}},
        {"at the first car", car + btVector3(-6, 0.1f, 0.3f), car + btVector3(6, 0.1f, 0.3f)},
        {"grazing the first car's top", car + btVector3(-6, 0.85f, -0.2f), car + btVector3(6, 0.86f, 0.2f)},
        {"grazing its side", car + btVector3(0.95f, 0, -6), car + btVector3(0.95f, 0, 6)},
        {"from inside the first car", car, car + btVector3(0, -5, 0)},
        {"across the car of parts' wheels", parts * btVector3(-4, -0.3f, 1.4f), parts * btVector3(4, -0.3f, 1.4f)},
        {"down through its cabin", parts * btVector3(0.3f, 4, -0.5f), parts * btVector3(0.3f, -4, -0.5f)},
        {"axis-aligned, between posts", {9, 1.1f, 4}, {9, 1.1f, 19}},
        {"a centimetre, in the air", {6, 5, 6}, {6.01f, 5, 6}},
        {"across the posts, low", {0, 0.8f, 0}, {31, 1.0f, 30}},
        {"just under the near limit", {-30, 0.8f, 3}, {33.99f, 0.8f, 3.1f}},
        {"just over it", {-30, 0.8f, 3}, {34.01f, 0.8f, 3.1f}},
    };
    // Each ray twice: once gathering leaves round itself, once through leaves another ray gathered.
    for (const Ray& ray : rays) {
        SCOPED_TRACE(ray.what);
        ExpectKeptLeavesSameAsBullet(ray.from, ray.to);
        ExpectKeptLeavesSameAsBullet(ray.to, ray.from);
    }
    EXPECT_GT(hits_, 10u);
}

TEST_F(RayWalkTest, KeptLeavesSameAsBulletInEveryOctant) {
    // A box's near and far sides hang on which way the ray runs along each axis: rays through the
    // first car and the car of parts from all eight octants, straight through and grazing, each cast
    // there and back.
    for (const std::size_t body : {std::size_t{0}, std::size_t{2}}) {
        const btVector3 centre = bodies_[body]->getWorldTransform().getOrigin();
        for (int octant = 0; octant < 8; ++octant) {
            const btVector3 offset((octant & 1) ? -5.0f : 5.0f, (octant & 2) ? -2.0f : 2.5f,
                                   (octant & 4) ? -4.0f : 4.5f);
            for (const float graze : {0.0f, 0.85f}) {
                SCOPED_TRACE(testing::Message() << "body " << body << " octant " << octant << " graze " << graze);
                const btVector3 aside(0, graze, 0);
                ExpectKeptLeavesSameAsBullet(centre + offset + aside, centre - offset + aside);
                ExpectKeptLeavesSameAsBullet(centre - offset + aside, centre + offset + aside);
            }
        }
    }
    EXPECT_GT(hits_, 32u);
}

TEST_F(RayWalkTest, ShortRaysAtTheMeshSameAsBulletThroughKeptTriangles) {
    // Short rays as a car casts at the road round itself: down onto cells, onto a shared edge and a
    // shared corner of the grid (two or more triangles tie), along the ground and into the wall's
    // foot, in the mesh's own frame and then placed as the mesh is; nearby rays reuse the triangles
    // gathered for the first.
    const btTransform mesh = statics_[0]->getWorldTransform();
    struct Ray {
        const char* what;
        btVector3 from, to;  // in the mesh's frame
    };
    const Ray rays[] = {
        {"down onto a cell", {5.3f, 1.5f, 7.1f}, {5.3f, -0.5f, 7.1f}},
        {"down onto a shared edge", {6.0f, 1.5f, 7.1f}, {6.0f, -0.5f, 7.1f}},
        {"down onto the cell's diagonal", {5.0f, 1.5f, 7.0f}, {5.0f, -0.5f, 7.0f}},
        {"down onto a shared corner", {6.0f, 1.5f, 8.0f}, {6.0f, -0.5f, 8.0f}},
        {"slanting across an edge", {5.2f, 1.0f, 7.5f}, {6.6f, -0.4f, 7.9f}},
        {"along the ground", {4.0f, 0.05f, 9.0f}, {5.9f, 0.05f, 9.3f}},
        {"into the wall's foot", {1.5f, 0.4f, 11.0f}, {-0.5f, 0.2f, 11.2f}},
        {"up from under the ground", {7.1f, -1.0f, 6.3f}, {7.1f, 1.0f, 6.3f}},
        {"missing, above", {8.0f, 2.0f, 8.0f}, {9.0f, 2.5f, 8.0f}},
    };
    for (const float shift : {0.0f, 0.4f, 9.0f}) {
        for (const Ray& ray : rays) {
            SCOPED_TRACE(testing::Message() << ray.what << ", shifted " << shift);
            const btVector3 along(shift, 0, shift * 0.5f);
            ExpectKeptLeavesSameAsBullet(mesh * (ray.from + along), mesh * (ray.to + along));
        }
    }
    EXPECT_GT(hits_, 20u);
    EXPECT_GT(meshWalks_.walk.reuses(), 20);
}

TEST_F(RayWalkTest, KeptLeavesFollowEveryChangeOfTheTrees) {
    // Rays round a body, a change right there, the same rays again (through leaves kept from before
    // the change, unless they are found stale).
    const auto round = [&](std::size_t body) { ExpectKeptLeavesSameAsBulletRoundBody(*bodies_[body]); };
    const auto beside = [&](std::size_t body, const btVector3& offset) {
        return btTransform(btQuaternion::getIdentity(), bodies_[body]->getWorldTransform().getOrigin() + offset);
    };
    // And a ray across the very place of the change, before and after it.
    const auto across = [&](std::size_t body, const btVector3& offset) {
        const btVector3 at = bodies_[body]->getWorldTransform().getOrigin() + offset;
        ExpectKeptLeavesSameAsBullet(at + btVector3(0.05f, 0, -4), at + btVector3(-0.05f, 0, 4));
    };
    btRigidBody& moved = *bodies_[0];
    {
        SCOPED_TRACE("a body moved next to another");
        round(3);
        across(3, btVector3(2.5f, 0.2f, 0));
        moved.setWorldTransform(beside(3, btVector3(2.5f, 0.2f, 0)));
        world_->updateSingleAabb(&moved);
        ++treeVersion_;
        across(3, btVector3(2.5f, 0.2f, 0));
        round(3);
    }
    {
        SCOPED_TRACE("a post added next to a body, then taken away");
        round(1);
        across(1, btVector3(1.5f, 0, 0));
        AddStatic(post_.get(), beside(1, btVector3(1.5f, 0, 0)));
        ++treeVersion_;
        across(1, btVector3(1.5f, 0, 0));
        round(1);
        across(1, btVector3(1.5f, 0, 0));
        world_->removeCollisionObject(statics_.back().get());
        statics_.pop_back();
        ++treeVersion_;
        across(1, btVector3(1.5f, 0, 0));
        round(1);
    }
    {
        SCOPED_TRACE("a step");
        round(4);
        world_->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
        ++treeVersion_;
        round(4);
    }
    {
        // Bullet's own counts of its trees catch a change the version was not told of.
        SCOPED_TRACE("a body moved, the version not told");
        round(2);
        across(2, btVector3(-2.5f, 0.3f, 0));
        moved.setWorldTransform(beside(2, btVector3(-2.5f, 0.3f, 0)));
        world_->updateSingleAabb(&moved);
        across(2, btVector3(-2.5f, 0.3f, 0));
        round(2);
    }
    {
        SCOPED_TRACE("a post added, the version not told");
        round(4);
        across(4, btVector3(1.5f, 0, 0));
        AddStatic(post_.get(), beside(4, btVector3(1.5f, 0, 0)));
        across(4, btVector3(1.5f, 0, 0));
        round(4);
    }
    {
        SCOPED_TRACE("steps, the version not told");
        for (int step = 0; step < 5; ++step) {
            world_->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
            round(step % 5);
        }
    }
    EXPECT_GT(hits_, 100u);
    EXPECT_GT(asked_, 200u);
}

TEST_F(RayWalkTest, BodyOutsideItsTreeBoxStillFound) {
    // A body moved without its box being worked out again (as Bullet's step leaves a body it has
    // moved), beyond a post the walk comes to first: the body's hit lies before its box, nearer
    // than the post's, and is found only because the walk is told how far out of its box it lies.
    world_->setForceUpdateAllAabbs(false);
    btRigidBody& moved = *bodies_[1];
    moved.setActivationState(ISLAND_SLEEPING);
    btTransform pose(btQuaternion::getIdentity(), btVector3(40, 5, 40));
    moved.setWorldTransform(pose);
    moved.setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(&moved);
    for (int k = 0; k < 3; ++k) {
        world_->performDiscreteCollisionDetection();
    }
    pose.setOrigin(btVector3(41.5f, 5, 40));
    moved.setWorldTransform(pose);
    AddStatic(post_.get(), btTransform(btQuaternion::getIdentity(), btVector3(42.0f, 5, 40)));
    EXPECT_GT(LeafSlack(*world_), 1.0f);
    const btVector3 from(50, 5.1f, 40.05f), to(30, 5.1f, 40.05f);
    Recorder bullet, unaware;
    world_->rayTest(from, to, bullet);
    ASSERT_FALSE(bullet.hits.empty());
    EXPECT_EQ(bullet.hits.back().object, &moved);
    NearestRayTest(*world_, from, to, unaware, 0.0f, stack_);
    ASSERT_FALSE(unaware.hits.empty());
    EXPECT_NE(unaware.hits.back().object, &moved) << "the fixture no longer needs the slack";
    ExpectSameAsBullet(from, to);
}

}  // namespace
}  // namespace engine::detail
