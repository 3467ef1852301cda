/*
 * Compares two ways of finding the tree leaves that touch a box: Bullet's own walk of its
 * broadphase trees, and a NearSweepLeaves that is kept from one query to the next. The fixture
 * builds a populated world and steps it, ExpectSameAsBullet makes one comparison, and the wheel
 * helpers turn a car's pose into four boxes for it. Because the kept object lives through a whole
 * test, earlier queries shape what later ones meet, and the order of queries is part of each test.
 * A test that changes the world either raises treeVersion_ itself or leaves it alone on purpose.
 */
#include "engine/physics/PhysicsSweepWalk.h"

#include "RollingGridMesh.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine::detail {
namespace {

/// The leaves a walk tells, in order.
struct Told final : btDbvt::ICollide {
    // Keeps the node's address, so two lists are equal only when they name the same tree nodes in
    // the same order. The addresses are good only until the tree changes, which is why lists are
    // compared right after both walks.
    void Process(const btDbvtNode* leaf) override { leaves.push_back(leaf); }
    std::vector<const btDbvtNode*> leaves;
};

/// Road pieces side by side, a row of kerbs, a scatter of posts and a few cars (compound boxes)
/// dropped on them and stepped, so that the tree is deep and some boxes have moved.
class SweepWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
        mesh_ = std::make_unique<btTriangleMesh>();
        AddRollingGridWithWall(*mesh_, 4);
        meshShape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                AddStatic(meshShape_.get(), btVector3(8.0f * i, 0, 8.0f * j));
            }
        }
        kerb_ = std::make_unique<btBoxShape>(btVector3(0.2f, 0.15f, 2.0f));
        post_ = std::make_unique<btBoxShape>(btVector3(0.1f, 1.0f, 0.1f));
        for (int k = 0; k < 8; ++k) {
            // A kerb is 4 m long and the spacing is 4 m, so the eight lie end to end along z.
            // Their tops are at 0.3 + 0.15 = 0.45 and their outer side at 12 + 0.2 = 12.2, the
            // corner that the table of boxes uses.
            AddStatic(kerb_.get(), btVector3(12.0f, 0.3f, 4.0f * k));
        }
        for (int k = 0; k < 40; ++k) {
            // 7 and 40 share no factor, so k * 7 % 40 takes each value from 0 to 39 once: the
            // posts share no x, yet neighbours in z are far apart in x (k = 0, 1, 2 give 2.0,
            // 7.11, 12.22).
            AddStatic(post_.get(), btVector3(2.0f + 0.73f * static_cast<float>(k * 7 % 40), 1.2f,
                                             1.0f + 0.77f * static_cast<float>(k)));
        }
        carBox_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.6f, 2.2f));
        car_ = std::make_unique<btCompoundShape>();
        car_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0.1f)), carBox_.get());
        AddCar(btVector3(6, 1.5f, 8), btVector3(4, 0, 9));
        AddCar(btVector3(10, 1.5f, 10), btVector3(-3, 0, 6));
        AddCar(btVector3(18, 1.5f, 20), btVector3(-12, 1, 3));
        AddCar(btVector3(24, 1.8f, 10), btVector3(-3, 0, 5));
        for (int step = 0; step < 25; ++step) {
            // With 0 as the maximum of substeps Bullet takes one step of exactly the given time,
            // so the loop advances the world by 25 * 0.02 = 0.5 s without any interpolation.
            world_->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
        }
    }

    // The world holds plain pointers to the objects, while bodies_ and statics_ own them and,
    // being declared after world_, are destroyed before it. Taking everything out here, while all
    // members still exist, keeps the world's destructor from touching freed objects.
    ~SweepWalkTest() override {
        for (auto& body : bodies_) {
            world_->removeRigidBody(body.get());
        }
        for (auto& object : statics_) {
            world_->removeCollisionObject(object.get());
        }
    }

    void AddStatic(btCollisionShape* shape, const btVector3& at) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world_->addCollisionObject(object.get());
        statics_.push_back(std::move(object));
    }

    // The pose is set before the body is added, because adding computes the box that enters the
    // tree. The cars share one compound shape, and the yaw of 0.4 rad keeps them off the world
    // axes.
    void AddCar(const btVector3& at, const btVector3& velocity) {
        btVector3 inertia;
        car_->calculateLocalInertia(1.0f, inertia);
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, car_.get(), inertia);
        body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), at));
        body->setLinearVelocity(velocity);
        body->setAngularVelocity(btVector3(0.2f, 1.0f, -0.3f));
        world_->addRigidBody(body.get());
        bodies_.push_back(std::move(body));
    }

    /// The kept leaves tell the same leaves, in the same order, as Bullet's walk of both trees.
    void ExpectSameAsBullet(const btVector3& low, const btVector3& high) {
        const btDbvtVolume box = btDbvtVolume::FromMM(low, high);
        Told bullet, kept;
        // The broadphase has two trees, one for proxies that moved lately and one for those that
        // have settled. Both are walked into one list, so the kept leaves must match the order
        // across the trees as well as within each.
        for (const btDbvt& set : broadphase_.m_sets) {
            set.collideTVNoStackAlloc(set.m_root, box, stack_, bullet);
        }
        near_.Collide(broadphase_, treeVersion_, box, stack_, kept);
        EXPECT_EQ(kept.leaves, bullet.leaves);
        // Two empty lists are equal too, so the tests check this running total at the end to prove
        // that leaves were really found.
        told_ += bullet.leaves.size();
    }

    /// The four wheels of a car swept down one after another, as a car's wheels are, each a sphere
    /// of 0.35 m dropped 1.5 m.
    void ExpectWheelsSameAsBullet(const btRigidBody& car) {
        const btTransform pose = car.getWorldTransform();
        const btVector3 radius(0.35f, 0.35f, 0.35f);
        for (const float x : {-0.8f, 0.8f}) {
            for (const float z : {1.4f, -1.4f}) {
                const btVector3 top = pose * btVector3(x, 0.4f, z);
                SCOPED_TRACE(x + z);
                // The box encloses the sphere at both ends of its fall along world y, whatever the
                // car's tilt: 0.35 above the top and 1.5 + 0.35 = 1.85 below it, 2.2 high and 0.7
                // wide.
                ExpectSameAsBullet(top - btVector3(0, 1.5f, 0) - radius, top + radius);
            }
        }
    }

    void ExpectEveryCarsWheelsSameAsBullet() {
        for (const auto& car : bodies_) {
            ExpectWheelsSameAsBullet(*car);
        }
    }

    NearSweepLeaves near_;
    uint64_t treeVersion_ = 1;
    std::size_t told_ = 0;
    btAlignedObjectArray<const btDbvtNode*> stack_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btTriangleMesh> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape_;
    std::unique_ptr<btBoxShape> kerb_, post_, carBox_;
    std::unique_ptr<btCompoundShape> car_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

TEST_F(SweepWalkTest, SameLeavesAsBulletOverTableOfBoxes) {
    struct Box {
        const char* what;
        btVector3 low, high;
    };
    const btVector3 kerbTop(12.2f, 0.45f, 2.0f);  // a kerb's corner: its box is a little larger
    // The rows run in this order against the same kept leaves, and some are placed relative to the
    // first one, so moving a row changes what it exercises. Equal low and high corners make a box
    // of no size.
    const Box boxes[] = {
        {"a wheel's sweep onto the road", {4.65f, -1.0f, 4.65f}, {5.35f, 1.2f, 5.35f}},
        {"a wheel's sweep, a little along", {4.85f, -1.0f, 4.7f}, {5.55f, 1.2f, 5.4f}},
        {"on the seam of four road pieces", {7.6f, -1.0f, 7.6f}, {8.4f, 1.0f, 8.4f}},
        {"a kerb's corner, from outside", kerbTop, kerbTop + btVector3(0.5f, 0.5f, 0.5f)},
        {"a kerb's corner, just past its box", kerbTop + btVector3(0.2f, 0.2f, 0.2f), kerbTop + btVector3(1, 1, 1)},
        {"a point on a post", {2.0f, 2.2f, 1.0f}, {2.0f, 2.2f, 1.0f}},
        {"a point in the air", {5.0f, 9.0f, 5.0f}, {5.0f, 9.0f, 5.0f}},
        {"beside the first, just inside its region", {7.4f, -1.0f, 7.4f}, {8.3f, 1.2f, 8.3f}},
        {"beside it, just outside", {8.4f, -1.0f, 8.4f}, {8.4f, 1.2f, 8.4f}},
        {"just under the size limit", {0.0f, -1.0f, 0.0f}, {7.99f, 1.0f, 1.0f}},
        {"just over it", {0.0f, -1.0f, 0.0f}, {8.01f, 1.0f, 1.0f}},
        {"a long sweep over everything", {-5.0f, -2.0f, -5.0f}, {40.0f, 4.0f, 40.0f}},
        {"missing everything", {60.0f, 0.0f, 60.0f}, {61.0f, 1.0f, 61.0f}},
    };
    // Each box twice, the second time through the leaves kept for it.
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.what);
        ExpectSameAsBullet(box.low, box.high);
        ExpectSameAsBullet(box.low, box.high);
    }
    EXPECT_GT(told_, 40u);
}

TEST_F(SweepWalkTest, KeptLeavesFollowEveryChangeOfTheTrees) {
    btRigidBody& moved = *bodies_[0];
    const auto moveNextTo = [&](const btRigidBody& other, const btVector3& offset) {
        btTransform pose = other.getWorldTransform();
        pose.setOrigin(pose.getOrigin() + offset);
        moved.setWorldTransform(pose);
        // Setting the transform alone leaves the old box in the broadphase; this call brings the
        // tree up to date. The offset is along world axes, and the other car's rotation is taken
        // over with its position.
        world_->updateSingleAabb(&moved);
    };
    // The wheels of every car, a change, the same wheels again (through leaves kept from before the
    // change, unless they are found stale).
    {
        SCOPED_TRACE("a car moved next to another");
        ExpectWheelsSameAsBullet(*bodies_[1]);
        moveNextTo(*bodies_[1], btVector3(1.9f, 0, 0));
        ++treeVersion_;
        ExpectWheelsSameAsBullet(*bodies_[1]);
    }
    {
        SCOPED_TRACE("a post added under a wheel, then taken away");
        ExpectWheelsSameAsBullet(*bodies_[2]);
        AddStatic(post_.get(), bodies_[2]->getWorldTransform() * btVector3(0.8f, -0.5f, 1.4f));
        ++treeVersion_;
        ExpectWheelsSameAsBullet(*bodies_[2]);
        // The world has to let go of the post before pop_back destroys it. The check after this
        // would then show any kept leaf that still stood for the removed post.
        world_->removeCollisionObject(statics_.back().get());
        statics_.pop_back();
        ++treeVersion_;
        ExpectWheelsSameAsBullet(*bodies_[2]);
    }
    {
        SCOPED_TRACE("a step");
        ExpectEveryCarsWheelsSameAsBullet();
        world_->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
        ++treeVersion_;
        ExpectEveryCarsWheelsSameAsBullet();
    }
    // Bullet's own counts of its trees catch a change the version was not told of.
    {
        SCOPED_TRACE("a car moved, the version not told");
        ExpectWheelsSameAsBullet(*bodies_[3]);
        moveNextTo(*bodies_[3], btVector3(-1.9f, 0.1f, 0));
        ExpectWheelsSameAsBullet(*bodies_[3]);
    }
    {
        SCOPED_TRACE("a post added, the version not told");
        ExpectWheelsSameAsBullet(*bodies_[2]);
        AddStatic(post_.get(), bodies_[2]->getWorldTransform() * btVector3(-0.8f, -0.5f, -1.4f));
        ExpectWheelsSameAsBullet(*bodies_[2]);
    }
    {
        SCOPED_TRACE("steps, the version not told");
        for (int step = 0; step < 5; ++step) {
            world_->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
            ExpectEveryCarsWheelsSameAsBullet();
        }
    }
    EXPECT_GT(told_, 200u);
}

}  // namespace
}  // namespace engine::detail
