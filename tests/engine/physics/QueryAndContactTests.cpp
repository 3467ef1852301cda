#include "PhysicsFixture.h"

#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine::test {
namespace {

using QueryTest = PhysicsTest;

/// Two triangles of a 2 x 1 strip on the ground plane: x in [0,1] is triangle 0, [1,2] triangle 1.
std::shared_ptr<Mesh> Strip() {
    auto mesh = std::make_shared<Mesh>("Strip");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}});
    mesh->SetTriangles({0, 2, 1, 1, 3, 5, 1, 5, 4});
    return mesh;
}

TEST_F(QueryTest, RaycastOnATriangleMeshReportsTheTriangle) {
    GameObject& road = GameObject::Create("Road");
    MeshCollider& collider = road.AddComponent<MeshCollider>();
    collider.SetSharedMesh(Strip());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.2f, 5, 0.2f}, Vector3::down, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({1.8f, 5, 0.5f}, Vector3::down, hit));
    EXPECT_GE(hit.triangleIndex, 1);
    EXPECT_FALSE(Physics::Raycast({3.0f, 5, 0.5f}, Vector3::down, hit));
}

TEST_F(QueryTest, RaycastAllSortsByDistanceAndNonAllocFillsOnlyTheBuffer) {
    StaticBox({0, 0, 2}, Vector3::one, "Near");
    StaticBox({0, 0, 5}, Vector3::one, "Far");
    const auto hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward, 10.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->name(), "Near");
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
    std::array<RaycastHit, 1> buffer;
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, Vector3::forward, buffer, 10.0f), 1);
    EXPECT_EQ(buffer[0].collider->name(), "Near");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward, 1.0f).size(), 0u);
}

TEST_F(QueryTest, CastsAndOverlapsFindTheShapes) {
    BoxCollider& box = StaticBox({0, 0, 5}, Vector3::one, "Wall");
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {0.25f, 0.25f, 0.25f}, Vector3::forward, hit, Quaternion::identity, 10.0f));
    EXPECT_NEAR(hit.distance, 4.25f, 0.02f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 4.2f}, 1.0f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 2}, Vector3::one).empty());
    EXPECT_TRUE(Physics::CheckSphere({0.4f, 0, 5}, 0.1f));
    EXPECT_NEAR((box.ClosestPoint({0, 3, 5}) - Vector3(0, 0.5f, 5)).magnitude(), 0.0f, 1e-5f);
    EXPECT_EQ(box.bounds().size(), Vector3::one);
}

TEST_F(QueryTest, LayerMaskTriggersAndExcludedLayersFilterQueriesAndContacts) {
    LayerMask::SetLayerName(8, "Road");
    LayerMask::SetLayerName(9, "Car");
    BoxCollider& trigger = StaticBox({0, 0, 2}, Vector3::one, "Trigger");
    trigger.SetIsTrigger(true);
    BoxCollider& road = StaticBox({0, 0, 4}, Vector3::one, "RoadBlock");
    road.gameObject().SetLayer(8);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, &trigger);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &road);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f, ~LayerMask::GetMask("Road"),
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(LayerMask::GetMask("Road", "Car"), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);

    // Contacts: a car-layer box falls through road-layer ground when the matrix says so.
    BoxCollider& ground = StaticBox({0, -10.5f, 0}, {10, 1, 10});
    ground.gameObject().SetLayer(8);
    Rigidbody& ignored = DynamicBox({0, -8, 0}, 1.0f, Vector3::one, "Ignored");
    ignored.gameObject().SetLayer(9);
    Rigidbody& excluded = DynamicBox({3, -8, 0}, 1.0f, Vector3::one, "Excluded");
    excluded.GetComponent<BoxCollider>()->SetExcludeLayers(LayerMask::GetMask("Road"));
    Rigidbody& landing = DynamicBox({-3, -8, 0}, 1.0f, Vector3::one, "Landing");
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(100);
    EXPECT_LT(ignored.position().y, -12.0f);
    EXPECT_LT(excluded.position().y, -12.0f);
    EXPECT_NEAR(landing.position().y, -9.5f, 0.05f);
}

/// Records trigger calls of its object as "<name>.<call>:<other>".
class TriggerProbe : public Component {
public:
    bool destroyOnEnter = false;
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); if (destroyOnEnter) Destroy(gameObject()); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* call, Collider& other) {
        TestWorld::Record(gameObject().name() + "." + call + ":" + other.name());
    }
};

class TriggerTest : public PhysicsTest {
protected:
    /// A box sliding along +X at 5 m/s through a trigger gate at x = 2.
    Rigidbody& Slide() {
        BoxCollider& gate = StaticBox({2, 0, 0}, {0.5f, 2, 2}, "Gate");
        gate.SetIsTrigger(true);
        gate.gameObject().AddComponent<TriggerProbe>();
        Rigidbody& box = DynamicBox({0, 0, 0}, 1.0f, {0.5f, 0.5f, 0.5f}, "Box");
        box.SetUseGravity(false);
        box.SetVelocity({5, 0, 0});
        box.gameObject().AddComponent<TriggerProbe>();
        return box;
    }
};

std::string Collapse(const std::string& joined) {
    std::string out, last;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t end = std::min(joined.find(' ', start), joined.size());
        const std::string word = joined.substr(start, end - start);
        if (!word.empty() && word != last) {
            out += (out.empty() ? "" : " ") + word;
        }
        last = word;
        start = end + 1;
    }
    return out;
}

TEST_F(TriggerTest, EnterStayExitWhileASlidingBoxCrossesTheTrigger) {
    Slide();
    world.Frame(60);
    EXPECT_EQ(Collapse(TestWorld::JoinedWith("Gate.")), "Gate.Enter:Box Gate.Stay:Box Gate.Exit:Box");
    EXPECT_EQ(Collapse(TestWorld::JoinedWith("Box.")), "Box.Enter:Gate Box.Stay:Gate Box.Exit:Gate");
}

TEST_F(TriggerTest, DestroyingTheObjectInsideEnterEndsItsCallsSafely) {
    Rigidbody& box = Slide();
    box.GetComponent<TriggerProbe>()->destroyOnEnter = true;
    world.Frame(60);
    EXPECT_EQ(Collapse(TestWorld::JoinedWith("Box.")), "Box.Enter:Gate");
    EXPECT_EQ(TestWorld::JoinedWith("Gate.Exit"), "");
    EXPECT_EQ(GameObject::Find("Box"), nullptr);
}


class ImpactProbe final : public Component {
public:
    std::vector<Vector3> enterVelocities;
    void OnCollisionEnter(const Collision& collision) override { enterVelocities.push_back(collision.relativeVelocity); }
};

// The solver stops the box within the step it hits; the contact still tells how fast it came in.
TEST_F(PhysicsTest, ANewContactReportsTheSpeedOfTheImpact) {
    StaticBox({3, 0, 0}, {0.5f, 2, 2}, "Wall");
    Rigidbody& box = DynamicBox({0, 0, 0}, 1.0f, {0.5f, 0.5f, 0.5f}, "Box");
    box.SetUseGravity(false);
    box.SetVelocity({12, 0, 0});
    auto& probe = box.gameObject().AddComponent<ImpactProbe>();
    world.Frame(40);
    ASSERT_FALSE(probe.enterVelocities.empty());
    EXPECT_NEAR(probe.enterVelocities.front().x, 12.0f, 0.5f);
    EXPECT_LT(box.velocity().x, 6.0f) << "the wall did stop it";
}

}  // namespace
}  // namespace engine::test
