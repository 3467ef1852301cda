/*
 * Checks that a PhysicsScene and the main world stay apart: scene queries find what was added to
 * the scene, while main-world queries and bodies pass it by. The fixture creates a static box and
 * hands it to a private scene before each test. Tests then move, resize, disable, remove or
 * destroy colliders and ask one or both worlds what they see.
 */
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsScene.h"

#include <array>
#include <memory>

namespace engine::test {
namespace {

/// A private scene with one stand-in box, 1 m across, 5 m ahead of the origin.
class PhysicsSceneTest : public PhysicsTest {
protected:
    // StaticBox makes an ordinary main-world collider first; Add then moves it to the scene. Both
    // members are initialized before this body runs, so scene is there to take it.
    PhysicsSceneTest() : proxy(StaticBox({0, 0, 5}, Vector3::one, "Proxy")) { scene->Add(proxy); }

    std::unique_ptr<PhysicsScene> scene = std::make_unique<PhysicsScene>();
    // A reference only: the object belongs to the running world, so it can outlive the scene.
    BoxCollider& proxy;
};

TEST_F(PhysicsSceneTest, AProxyIsSeenOnlyByItsOwnScenesQueries) {
    RaycastHit hit;
    ASSERT_TRUE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    EXPECT_EQ(hit.collider, &proxy);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The near face of a 1 m box centred at z = 5 is at 4.5, which is also why the 4 m ray below
    // misses.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 4.0f));

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 5}, Vector3::one).empty());
    std::array<Collider*, 4> found{};
    EXPECT_EQ(scene->OverlapBoxNonAlloc({0, 0, 5}, Vector3::one, found), 1);
    EXPECT_EQ(found[0], &proxy);
    EXPECT_TRUE(scene->Contains(proxy));
    EXPECT_EQ(proxy.privateScene(), scene.get());
}

TEST_F(PhysicsSceneTest, MainWorldCollidersAreNotSeenByTheScene) {
    BoxCollider& wall = StaticBox({0, 0, 2}, Vector3::one, "Wall");
    Rigidbody& car = DynamicBox({0, 0, 3}, 1.0f, Vector3::one, "Car");
    car.SetUseGravity(false);
    RaycastHit hit;
    ASSERT_TRUE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    EXPECT_EQ(hit.collider, &proxy) << "the wall and the car stand in front of it in the main world";
    std::array<Collider*, 4> found{};
    // This box around z = 2.5 takes in parts of both the wall and the car, while the proxy starts
    // only at z = 4.5.
    EXPECT_EQ(scene->OverlapBoxNonAlloc({0, 0, 2.5f}, {0.6f, 0.6f, 1.0f}, found), 0);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    EXPECT_EQ(hit.collider, &wall);
}

TEST_F(PhysicsSceneTest, AProxyNeverTouchesMainWorldBodies) {
    // A body dropped onto the proxy falls through it; one on the ground beside it lands.
    proxy.transform().SetPosition({0, -0.5f, 0});
    // The proxy's top is now at y = 0, level with the ground beside it, and the two do not meet (x
    // up to 5 against x from 15). Only scene membership can make the two bodies behave
    // differently.
    proxy.SetSize({10, 1, 10});
    StaticBox({20, -0.5f, 0}, {10, 1, 10}, "Ground");
    Rigidbody& through = DynamicBox({0, 2, 0});
    Rigidbody& landing = DynamicBox({20, 2, 0});
    // 2 s is enough for the one body to drop past y = -5 and for the other to settle with its
    // centre half a box above the ground.
    Steps(100);
    EXPECT_LT(through.position().y, -5.0f);
    EXPECT_NEAR(landing.position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsSceneTest, QueriesFollowTheBoxAndItsEnabledFlag) {
    RaycastHit hit;
    // The scene gets no second Add and no explicit sync after a change; the next query must notice
    // by itself. The near face goes to 8 - 0.5 = 7.5, then with a depth of 3 to 8 - 1.5 = 6.5.
    proxy.transform().SetPosition({0, 0, 8});
    ASSERT_TRUE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    proxy.SetSize({1, 1, 3});
    ASSERT_TRUE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);

    // Disabling takes the box out of queries but keeps its membership, so enabling must return it
    // to the scene and not to the main world.
    proxy.SetEnabled(false);
    EXPECT_FALSE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    proxy.SetEnabled(true);
    EXPECT_TRUE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f)) << "enabled again, back in its scene";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));

    // Under a body of the main world the box stays a static box of the scene, and the body's own.
    Rigidbody& car = DynamicBox({0, 0, -20}, 1.0f, Vector3::one, "Car");
    car.SetUseGravity(false);
    GameObject& child = GameObject::Create("Child proxy", car.transform());
    // The child is inactive while its collider is added, so the box already belongs to the scene
    // when it first becomes active and does not join the car's body on the way.
    child.SetActive(false);
    BoxCollider& carried = child.AddComponent<BoxCollider>();
    scene->Add(carried);
    child.SetActive(true);
    ASSERT_TRUE(scene->Raycast({0, 0, -30}, Vector3::forward, hit, 20.0f));
    EXPECT_EQ(hit.collider, &carried);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(carried.attachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast({0, 0, -30}, Vector3::forward, hit, 20.0f));
    // The carried box sits exactly where the car's own box is, so the main world has to report the
    // car's.
    EXPECT_NE(hit.collider, &carried);
    carried.SetEnabled(false);
    // Disabling must not link the box to the body above it either.
    EXPECT_EQ(carried.attachedRigidbody(), nullptr);
}

TEST_F(PhysicsSceneTest, BoxesLeaveTheSceneSafely) {
    RaycastHit hit;
    scene->Remove(proxy);
    EXPECT_FALSE(scene->Contains(proxy));
    EXPECT_FALSE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f)) << "an ordinary collider again";
    EXPECT_EQ(hit.collider, &proxy);

    // A second scene takes a box from the first.
    scene->Add(proxy);
    PhysicsScene other;
    // Added without a Remove first: the box leaves the old scene by itself, since a collider
    // belongs to one scene at a time.
    other.Add(proxy);
    EXPECT_EQ(scene->boxCount(), 0);
    EXPECT_FALSE(scene->Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    EXPECT_TRUE(other.Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
    // The box goes back to the fixture's scene, so that it is the one box counted after the doomed
    // one is gone.
    other.Remove(proxy);
    scene->Add(proxy);

    // A destroyed box is forgotten; a box outliving its scene joins no world.
    BoxCollider& doomed = StaticBox({0, 0, 20}, Vector3::one, "Doomed");
    scene->Add(doomed);
    Destroy(doomed.gameObject());
    // Destroy takes effect later, so a frame has to run before the scene is expected to have
    // forgotten the box.
    world.Frame();
    EXPECT_EQ(scene->boxCount(), 1);
    // Unlike Remove, which makes the box an ordinary collider again, the end of the scene leaves
    // it in no world, and its scene pointer must read null.
    scene.reset();
    EXPECT_EQ(proxy.privateScene(), nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f));
}

}  // namespace
}  // namespace engine::test
