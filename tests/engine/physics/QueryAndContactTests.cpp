/*
 * Checks raycasts, shape casts, overlaps and closest points, then layer filtering and the trigger
 * and collision calls that components receive. Query checks place colliders and ask at once, while
 * contact checks advance the world and look at the outcome. TriggerProbe writes to the record
 * shared through TestWorld, which the trigger tests select by prefix and shorten with Collapse;
 * ImpactProbe keeps a list of its own.
 */
#include "PhysicsFixture.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

namespace engine::test {
namespace {

using QueryTest = PhysicsTest;

/// Two triangles of a 2 x 1 strip on the ground plane: x in [0,1] is triangle 0, [1,2] triangle 1.
std::shared_ptr<Mesh> Strip() {
    auto mesh = std::make_shared<Mesh>("Strip");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}});
    // Index 0 covers the half of the first square where x + z is below 1; indices 1 and 2 split
    // the second square along its diagonal. The winding makes each face look up, which the normal
    // check relies on.
    mesh->SetTriangles({0, 2, 1, 1, 3, 5, 1, 5, 4});
    return mesh;
}

TEST_F(QueryTest, RaycastOnATriangleMeshReportsTheTriangle) {
    GameObject& road = GameObject::Create("Road");
    MeshCollider& collider = road.AddComponent<MeshCollider>();
    collider.SetSharedMesh(Strip());
    RaycastHit hit;
    // 0.2 + 0.2 is below 1, so this ray lands inside triangle 0.
    ASSERT_TRUE(Physics::Raycast({0.2f, 5, 0.2f}, Vector3::down, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({1.8f, 5, 0.5f}, Vector3::down, hit));
    // Either triangle of the second square is accepted here.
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
    // Room for one hit with two boxes on the ray: the count must stop at the buffer's size, and
    // the hit kept must be the nearer box.
    std::array<RaycastHit, 1> buffer;
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, Vector3::forward, buffer, 10.0f), 1);
    EXPECT_EQ(buffer[0].collider->name(), "Near");
    // The near box begins at 1.5 m, beyond this ray's end.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward, 1.0f).size(), 0u);
}

TEST_F(QueryTest, RaysWithAnIgnoredBodyFindWhatTheyFindWithoutItLessThatBodysHits) {
    // Three bodies in a row (one of two boxes) and a wall; rays from inside the first, from between
    // them and from outside, each with every body ignored in turn: the nearest hit and the hit list
    // are those of the same ray ignoring nothing, that body's hits left out.
    Rigidbody& first = DynamicBox({0, 1, 0}, 1.0f, {1.6f, 1, 1}, "First");
    Rigidbody& second = DynamicBox({3, 1, 0.1f}, 1.0f, {1, 1.2f, 1}, "Second");
    Rigidbody& third = DynamicBox({6, 1, -0.1f}, 1.0f, {1, 1, 1.4f}, "Third");
    GameObject& cabin = GameObject::Create("Cabin");
    cabin.transform().SetParent(&third.transform());
    // Set after SetParent, since the position is relative to the new parent. The cabin has no
    // Rigidbody of its own, so its box counts as part of the third body, spanning y from 1.5 to
    // 2.1.
    cabin.transform().SetLocalPosition({0, 0.8f, 0});
    cabin.AddComponent<BoxCollider>().SetSize({0.8f, 0.6f, 0.8f});
    StaticBox({9.5f, 1, 0}, {1, 4, 4}, "Wall");
    for (Rigidbody* body : {&first, &second, &third}) {
        body->SetUseGravity(false);
    }
    struct Ray {
        const char* what;
        Vector3 origin, direction;
        float length;
    };
    // The ray through the cabin starts at y = 1.9 and sinks 0.02 per metre. It is at about 1.78
    // over the second body, whose top is 1.6, and at about 1.72 at the cabin, so it clears the
    // first two bodies and meets the cabin.
    const Ray rays[] = {
        {"from inside the first, along the row", {0.1f, 1.05f, 0.02f}, {1, 0.01f, 0}, 20.0f},
        {"from inside the first, short", {0.2f, 1.1f, 0}, {1, 0, 0.02f}, 3.5f},
        {"from between, back along the row", {4.5f, 1.0f, 0}, {-1, 0, 0.01f}, 20.0f},
        {"from outside, through the cabin", {-3, 1.9f, 0}, {1, -0.02f, 0}, 20.0f},
        {"from inside the third, up through its cabin", {6, 1, -0.1f}, {0, 1, 0}, 5.0f},
    };
    // The null entry ignores nothing, which checks that the three raycast forms agree before any
    // body is left out.
    const Rigidbody* ignored[] = {nullptr, &first, &second, &third};
    for (const Ray& ray : rays) {
        // The unfiltered list is taken once per ray and serves as the reference: each expected
        // result is this list with one body's hits dropped, in the same order.
        std::vector<RaycastHit> all =
            PhysicsWorld::Default().RaycastAll(ray.origin, ray.direction, ray.length, QueryFilter{});
        for (const Rigidbody* body : ignored) {
            SCOPED_TRACE(testing::Message() << ray.what << ", ignoring " << (body ? body->gameObject().name() : "none"));
            std::vector<RaycastHit> expected;
            for (const RaycastHit& hit : all) {
                // The wall's hits carry a null rigidbody, so they stay whichever body is ignored.
                if (!body || hit.rigidbody != body) {
                    expected.push_back(hit);
                }
            }
            QueryFilter filter;
            filter.ignoreBody = body;
            // Sixteen slots against five colliders, so a low count means a missing hit and not a
            // full buffer.
            std::array<RaycastHit, 16> buffer;
            const int count = PhysicsWorld::Default().RaycastNonAlloc(ray.origin, ray.direction, buffer, ray.length,
                                                                      filter);
            ASSERT_EQ(static_cast<std::size_t>(count), expected.size());
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(buffer[static_cast<std::size_t>(i)].collider, expected[static_cast<std::size_t>(i)].collider);
                // Distances are compared exactly: leaving a body out must not change the
                // arithmetic for the others.
                EXPECT_EQ(buffer[static_cast<std::size_t>(i)].distance, expected[static_cast<std::size_t>(i)].distance);
            }
            RaycastHit nearest;
            ASSERT_EQ(PhysicsWorld::Default().Raycast(ray.origin, ray.direction, nearest, ray.length, filter),
                      !expected.empty());
            // With nothing left on the ray there is no front() to compare against; the return
            // value was the whole check.
            if (!expected.empty()) {
                EXPECT_EQ(nearest.collider, expected.front().collider);
                EXPECT_EQ(nearest.distance, expected.front().distance);
            }
        }
    }
}

TEST_F(QueryTest, CastsAndOverlapsFindTheShapes) {
    BoxCollider& box = StaticBox({0, 0, 5}, Vector3::one, "Wall");
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward, hit, 10.0f));
    // The distance is how far the shape travels, not how far its surface point lies: the face at
    // 4.5 less the radius 0.5 gives 4.0, and less the half size 0.25 gives 4.25 for the box.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {0.25f, 0.25f, 0.25f}, Vector3::forward, hit, Quaternion::identity, 10.0f));
    EXPECT_NEAR(hit.distance, 4.25f, 0.02f);
    // The sphere reaches z = 5.2, past the near face at 4.5.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 4.2f}, 1.0f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 2}, Vector3::one).empty());
    // The probe's centre lies inside the box, so an overlap does not depend on crossing a face.
    EXPECT_TRUE(Physics::CheckSphere({0.4f, 0, 5}, 0.1f));
    // The point is straight above the box, so its closest point is on the top face at y = 0.5.
    EXPECT_NEAR((box.ClosestPoint({0, 3, 5}) - Vector3(0, 0.5f, 5)).magnitude(), 0.0f, 1e-5f);
    EXPECT_EQ(box.bounds().size(), Vector3::one);
}

TEST_F(QueryTest, ClosestPointsOfManyProbesAreEachProbesClosestPoint) {
    // Colliders of every convex kind, off centre, under a turned and stretched parent (as a car's are).
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({3.0f, 1.0f, -2.0f});
    car.transform().SetRotation(Quaternion::Euler(5.0f, 40.0f, -3.0f));
    car.transform().SetLocalScale({1.2f, 0.9f, 1.5f});
    std::vector<const Collider*> colliders;
    const auto part = [&car](const char* name, Vector3 at) -> GameObject& {
        GameObject& object = GameObject::Create(name);
        // False keeps the local pose instead of the world pose, so the car's turn and stretch
        // carry over to the part.
        object.transform().SetParent(&car.transform(), false);
        object.transform().SetLocalPosition(at);
        // The extra turn puts the part's axes out of line with the parent's uneven scale, a harder
        // case than a plain stretch.
        object.transform().SetLocalRotation(Quaternion::Euler(0.0f, 15.0f, 10.0f));
        return object;
    };
    BoxCollider& box = part("Box", {0.5f, 0.2f, 1.0f}).AddComponent<BoxCollider>();
    box.SetSize({1.8f, 0.6f, 4.2f});
    box.SetCenter({0.1f, 0.3f, -0.2f});
    colliders.push_back(&box);
    SphereCollider& sphere = part("Sphere", {-1.0f, 0.0f, 0.0f}).AddComponent<SphereCollider>();
    sphere.SetRadius(0.7f);
    colliders.push_back(&sphere);
    CapsuleCollider& capsule = part("Capsule", {0.0f, 0.5f, -1.5f}).AddComponent<CapsuleCollider>();
    capsule.SetDirection(0);
    capsule.SetHeight(2.5f);
    capsule.SetRadius(0.4f);
    colliders.push_back(&capsule);
    auto hull = std::make_shared<Mesh>("Hull");
    hull->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
    hull->SetTriangles({0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 4, 1, 4, 3, 2, 3, 4});
    MeshCollider& convex = part("Hull", {1.0f, -0.5f, 0.5f}).AddComponent<MeshCollider>();
    convex.SetConvex(true);
    convex.SetSharedMesh(hull);
    colliders.push_back(&convex);
    // The colliders are asked directly below, so the physics world is first brought up to date
    // with the transforms written above.
    PhysicsWorld::Default().SyncTransforms();

    std::vector<Vector3> probes;
    // The remainders mix the offsets from the car: 0, 40 or 80 m scaled by the cosine in x, 0 to
    // 90 m scaled by the sine in z, and -2 to 2 m in y. The probes thus range from the car's own
    // position to far away.
    for (int i = 0; i < 14; ++i) {
        const float a = 0.45f * i;
        probes.push_back(Vector3(3.0f + std::cos(a) * (i % 3) * 40.0f, 1.0f + (i % 5) - 2.0f,
                                 -2.0f + std::sin(a) * (i % 4) * 30.0f));
    }
    probes.push_back({3.0f, 1.0f, -2.0f});  // inside, near the parent's origin
    for (const Collider* collider : colliders) {
        SCOPED_TRACE(collider->gameObject().name());
        // Two slots more than there are probes, all filled with a marker, so that any write past
        // the proper end shows up.
        std::vector<Vector3> closest(probes.size() + 2, Vector3(-9.0f, -9.0f, -9.0f));
        // The output is one shorter than the input here: 14 slots for 15 probes. The last probe
        // must be dropped and slot 14 must keep its marker.
        collider->ClosestPoints(probes, std::span<Vector3>(closest).first(probes.size() - 1));
        for (std::size_t i = 0; i + 1 < probes.size(); ++i) {
            // Compared exactly, since the batch call has to give the same result as single calls,
            // not merely a close one.
            EXPECT_EQ(closest[i], collider->ClosestPoint(probes[i])) << i;
        }
        // Only as many as both hold.
        EXPECT_EQ(closest[probes.size() - 1], Vector3(-9.0f, -9.0f, -9.0f));
        // Now the output is the longer side, 17 slots for 15 probes, so the slots after the last
        // probe must stay as they were.
        collider->ClosestPoints(probes, closest);
        EXPECT_EQ(closest[probes.size() - 1], collider->ClosestPoint(probes.back()));
        EXPECT_EQ(closest[probes.size()], Vector3(-9.0f, -9.0f, -9.0f));
    }
}

TEST_F(QueryTest, LayerMaskTriggersAndExcludedLayersFilterQueriesAndContacts) {
    LayerMask::SetLayerName(8, "Road");
    LayerMask::SetLayerName(9, "Car");
    BoxCollider& trigger = StaticBox({0, 0, 2}, Vector3::one, "Trigger");
    trigger.SetIsTrigger(true);
    BoxCollider& road = StaticBox({0, 0, 4}, Vector3::one, "RoadBlock");
    road.gameObject().SetLayer(8);
    RaycastHit hit;
    // The trigger's face at z = 1.5 comes before the road block's at 3.5, so the hit collider
    // tells whether triggers were counted.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, &trigger);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &road);
    // The mask drops the road block and the trigger setting drops the other box, so nothing is
    // left to hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward, hit, 10.0f, ~LayerMask::GetMask("Road"),
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(LayerMask::GetMask("Road", "Car"), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);

    // Contacts: a car-layer box falls through road-layer ground when the matrix says so.
    BoxCollider& ground = StaticBox({0, -10.5f, 0}, {10, 1, 10});
    // The ground's top is at y = -10, and its width from -5 to 5 lies under all three boxes.
    ground.gameObject().SetLayer(8);
    Rigidbody& ignored = DynamicBox({0, -8, 0}, 1.0f, Vector3::one, "Ignored");
    ignored.gameObject().SetLayer(9);
    Rigidbody& excluded = DynamicBox({3, -8, 0}, 1.0f, Vector3::one, "Excluded");
    // This box stays off the Car layer, so the layer matrix does not apply to it; only its
    // collider's own exclusion can let it through.
    excluded.GetComponent<BoxCollider>()->SetExcludeLayers(LayerMask::GetMask("Road"));
    Rigidbody& landing = DynamicBox({-3, -8, 0}, 1.0f, Vector3::one, "Landing");
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped, because the setting holds for the pair in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(100);
    EXPECT_LT(ignored.position().y, -12.0f);
    EXPECT_LT(excluded.position().y, -12.0f);
    // The control: a box with neither rule rests at -10 + 0.5, so the other two did not fall for
    // want of a floor.
    EXPECT_NEAR(landing.position().y, -9.5f, 0.05f);
}

/// Records trigger calls of its object as "<name>.<call>:<other>".
class TriggerProbe : public Component {
public:
    bool destroyOnEnter = false;
    // The call is noted before the object is destroyed, so the Enter that causes the destruction
    // is itself on record.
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
        // Gate and box each carry a probe, so both sides of every trigger pair are recorded.
        gate.gameObject().AddComponent<TriggerProbe>();
        Rigidbody& box = DynamicBox({0, 0, 0}, 1.0f, {0.5f, 0.5f, 0.5f}, "Box");
        box.SetUseGravity(false);
        // The gate spans x from 1.75 to 2.25 and the box is 0.25 to each side, so they overlap
        // while the box's centre is between 1.5 and 2.5, from about 0.3 s to 0.5 s. The run has to
        // last beyond that for an Exit to appear.
        box.SetVelocity({5, 0, 0});
        box.gameObject().AddComponent<TriggerProbe>();
        return box;
    }
};

// Reduces a run of equal neighbouring words to one, because the number of Stay calls depends on
// the step count: "E S S S X" becomes "E S X". A word that returns after a different one is kept,
// so a second Enter would still show.
std::string Collapse(const std::string& joined) {
    std::string out, last;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // The last word has no space after it; find then gives npos and the minimum falls back to
        // the end of the string. The next start is one past the size, which ends the loop.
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
    // Set after Slide has built the box but before any frame runs, so the first Enter already sees
    // it.
    box.GetComponent<TriggerProbe>()->destroyOnEnter = true;
    world.Frame(60);
    EXPECT_EQ(Collapse(TestWorld::JoinedWith("Box.")), "Box.Enter:Gate");
    // The gate gets no Exit for a partner that was destroyed while inside it.
    EXPECT_EQ(TestWorld::JoinedWith("Gate.Exit"), "");
    EXPECT_EQ(GameObject::Find("Box"), nullptr);
}


// Keeps the relative velocity of each new contact in order, so the first entry is the first
// impact.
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
    // The box's front starts at x = 0.25 and the wall's face is at 2.75, so at 12 m/s it needs
    // about 0.21 s to arrive.
    world.Frame(40);
    // An assert rather than an expect, since front() on an empty vector is undefined.
    ASSERT_FALSE(probe.enterVelocities.empty());
    EXPECT_NEAR(probe.enterVelocities.front().x, 12.0f, 0.5f);
    EXPECT_LT(box.velocity().x, 6.0f) << "the wall did stop it";
}

}  // namespace
}  // namespace engine::test
