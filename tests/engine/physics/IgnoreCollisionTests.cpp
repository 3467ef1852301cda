/*
 * Checks which collider pairs the physics step leaves out, by letting boxes fall onto a floor and
 * probing a road with a wheel. A test marks a pair or two layers as ignored, runs steps, then
 * reads heights, recorded contact names or the wheel's hit. A height near 0.5 means a 1 m box
 * rests on the floor's top at y = 0; one well below zero means it fell through.
 */
#include "PhysicsFixture.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Instantiate.h"

#include <vector>

namespace engine::test {
namespace {

/// Counts the collision calls of its object, by the other collider's name.
class ContactCounter : public Component {
public:
    std::vector<std::string> touched;
    // Enter and stay both append, so a lasting contact keeps adding names and an empty list after
    // a clear means no contact was reported since.
    void OnCollisionEnter(const Collision& collision) override { touched.push_back(collision.collider->name()); }
    void OnCollisionStay(const Collision& collision) override { touched.push_back(collision.collider->name()); }
};

class IgnoreCollisionTest : public PhysicsTest {
protected:
    /// A 1 m box of the given kind, its top at y = 0.
    static BoxCollider& Floor(const std::string& kind) {
        // Any kind other than "static" gives the kinematic body.
        if (kind == "static") {
            return StaticBox({0, -0.5f, 0}, {4, 1, 4}, "Floor");
        }
        Rigidbody& body = DynamicBox({0, -0.5f, 0}, 50.0f, {4, 1, 4}, "Floor");
        // Kinematic, the floor stays put under gravity despite its mass, yet still meets the box
        // as a second body.
        body.SetIsKinematic(true);
        return *body.GetComponent<BoxCollider>();
    }
    static BoxCollider& ColliderOf(Rigidbody& body) { return *body.GetComponent<BoxCollider>(); }
};

TEST_F(IgnoreCollisionTest, AnIgnoredPairPassesThroughWhateverCarriesTheOtherCollider) {
    for (const std::string kind : {"static", "kinematic body"}) {
        BoxCollider& floor = Floor(kind);
        Rigidbody& ignored = DynamicBox({-1, 1, 0}, 1.0f, Vector3::one, "Ignored");
        // The control: it spans x 0.5 to 1.5, clear of the ignored box at -1.5 to -0.5, and both
        // lie over the floor's -2 to 2.
        Rigidbody& landing = DynamicBox({1, 1, 0}, 1.0f, Vector3::one, "Landing");
        Physics::IgnoreCollision(ColliderOf(ignored), floor);
        // The pair was set as box then floor and is asked for the other way round.
        EXPECT_TRUE(Physics::GetIgnoreCollision(floor, ColliderOf(ignored))) << "both ways";
        EXPECT_FALSE(Physics::GetIgnoreCollision(floor, ColliderOf(landing)));
        Steps(60);
        EXPECT_LT(ignored.position().y, -2.0f) << kind;
        EXPECT_NEAR(landing.position().y, 0.5f, 0.05f) << kind;
        // Both rounds share one scene. A floor left from the first would hold up the second
        // round's box, which ignores only its own floor.
        for (GameObject* object : {&floor.gameObject(), &ignored.gameObject(), &landing.gameObject()}) {
            DestroyImmediate(*object);
        }
    }
}

// Two bodies meet as two compound shapes; the collision matrix holds there as well as against a
// static collider.
TEST_F(IgnoreCollisionTest, IgnoredLayersAlsoPassThroughAnotherBody) {
    BoxCollider& floor = Floor("kinematic body");
    floor.gameObject().SetLayer(9);
    Rigidbody& ignored = DynamicBox({0, 1, 0});
    ignored.gameObject().SetLayer(8);
    Physics::IgnoreLayerCollision(8, 9);
    Steps(60);
    EXPECT_LT(ignored.position().y, -2.0f);
}

TEST_F(IgnoreCollisionTest, IgnoringAPairAlreadyTouchingDropsItsContactAndLettingItGoTouchesAgain) {
    // Its top is at -20, far enough down that the falling box does not touch it while the contact
    // list must stay empty.
    StaticBox({0, -20.5f, 0}, {10, 1, 10}, "Deep");
    BoxCollider& floor = Floor("kinematic body");
    Rigidbody& box = DynamicBox({0, 0.5f, 0});
    auto& counter = box.gameObject().AddComponent<ContactCounter>();
    Steps(30);
    ASSERT_NEAR(box.position().y, 0.5f, 0.05f);
    ASSERT_FALSE(counter.touched.empty());
    Physics::IgnoreCollision(floor, ColliderOf(box));
    // Drops the names gathered while resting, so that only calls from the following steps count.
    counter.touched.clear();
    Steps(20);
    EXPECT_LT(box.position().y, -0.1f) << "the cached contact no longer holds it";
    EXPECT_TRUE(counter.touched.empty()) << "and no contact call tells of the floor";

    Physics::IgnoreCollision(floor, ColliderOf(box), false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(floor, ColliderOf(box)));
    Steps(3);
    EXPECT_FALSE(counter.touched.empty()) << "half inside the floor, the pair touches again";
    Steps(100);
    // The floor's underside is at -1, so a box centred at -1.5 would have just left it below.
    EXPECT_GT(box.position().y, -1.5f) << "and it is pushed out rather than falling on";
}

TEST_F(IgnoreCollisionTest, ThePairIsKeptWhileACollidersIsOffAndCopiesDoNotInheritIt) {
    BoxCollider& floor = Floor("static");
    Rigidbody& box = DynamicBox({0, 1, 0});
    Physics::IgnoreCollision(floor, ColliderOf(box));
    floor.gameObject().SetActive(false);
    ColliderOf(box).SetEnabled(false);
    // Steps run while both are off, so the pair has to outlast them before it is asked for again.
    Steps(2);
    floor.gameObject().SetActive(true);
    ColliderOf(box).SetEnabled(true);
    EXPECT_TRUE(Physics::GetIgnoreCollision(floor, ColliderOf(box)));
    GameObject& copy = Instantiate(box.gameObject());
    // At x = 1.5 the copy spans 1 to 2, clear of the original's -0.5 to 0.5 and still over the
    // floor.
    copy.transform().SetPosition({1.5f, 1, 0});
    EXPECT_FALSE(Physics::GetIgnoreCollision(floor, *copy.GetComponent<BoxCollider>()));
    Steps(60);
    EXPECT_LT(box.position().y, -2.0f);
    EXPECT_NEAR(copy.transform().position().y, 0.5f, 0.05f);
}

TEST_F(IgnoreCollisionTest, DestroyingAColliderForgetsItsPairs) {
    BoxCollider& floor = Floor("static");
    Rigidbody& box = DynamicBox({0, 1, 0});
    Physics::IgnoreCollision(floor, ColliderOf(box));
    DestroyImmediate(box.gameObject());
    // Another collider later must not meet a stale entry; the floor's list is empty again.
    Rigidbody& next = DynamicBox({0, 1, 0});
    EXPECT_FALSE(Physics::GetIgnoreCollision(floor, ColliderOf(next)));
    Steps(60);
    EXPECT_NEAR(next.position().y, 0.5f, 0.05f);
}

TEST_F(IgnoreCollisionTest, AWheelRayPassesThroughAColliderIgnoredWithIt) {
    StaticBox();
    BoxCollider& road = StaticBox({0, 0.05f, 0}, {10, 0.3f, 10}, "Road");  // top at 0.2, over the ground
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({0, 0.6f, 0});
    Rigidbody& body = car.AddComponent<Rigidbody>();
    // Holds the car at 0.6, so both probes start from the same height.
    body.SetIsKinematic(true);
    GameObject& w = GameObject::Create("Wheel", car.transform());
    WheelCollider& wheel = w.AddComponent<WheelCollider>();
    wheel.radius = 0.35f;
    // The wheel reaches down to 0.6 - 0.3 - 0.35 = -0.05, past the road's top at 0.2, so the
    // ground can be found once the road is ignored.
    wheel.suspensionDistance = 0.3f;
    Steps(1);
    WheelHit hit;
    ASSERT_TRUE(wheel.GetGroundHit(hit));
    EXPECT_EQ(hit.collider, &road);
    Physics::IgnoreCollision(wheel, road);
    Steps(1);
    ASSERT_TRUE(wheel.GetGroundHit(hit));
    EXPECT_EQ(hit.collider->name(), "Ground");
}

}  // namespace
}  // namespace engine::test
