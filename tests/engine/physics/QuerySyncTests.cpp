#include "PhysicsFixture.h"

#include "engine/math/Quaternion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Object.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::test {
namespace {

using QuerySyncTest = PhysicsTest;

// A run of casts may skip bringing Bullet up to date: it then sees the world as of the last sync,
// and a normal query (or SyncTransforms) catches up with the moved collider.
TEST_F(QuerySyncTest, CastsWithoutSyncSeeTheWorldOfTheLastSync) {
    BoxCollider& box = StaticBox({0, -0.5f, 0}, {10, 1, 10});
    PhysicsWorld& world = PhysicsWorld::Default();
    RaycastHit hit;
    QueryFilter filter;
    ASSERT_TRUE(world.SphereCast({0, 5, 0}, 0.5f, Vector3::down, hit, 10.0f, filter));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    box.transform().SetPosition({0, 1.5f, 0});
    QueryFilter unsynced;
    unsynced.syncTransforms = false;
    std::array<RaycastHit, 4> hits{};
    ASSERT_EQ(world.SphereCastNonAlloc({0, 5, 0}, 0.5f, Vector3::down, hits, 10.0f, unsynced), 1);
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f) << "the box as of the last sync";
    ASSERT_TRUE(world.Raycast({0, 5, 0}, Vector3::down, hit, 10.0f, unsynced));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);

    ASSERT_TRUE(world.SphereCast({0, 5, 0}, 0.5f, Vector3::down, hit, 10.0f, filter));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f) << "a normal cast syncs first";
    ASSERT_TRUE(world.Raycast({0, 5, 0}, Vector3::down, hit, 10.0f, unsynced));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

/// A box of 2 x 1 x 2 one metre above its holder (its top at y = 1.5), and an empty shelf four
/// metres up.
struct Rig {
    GameObject& holder;
    GameObject& target;
    GameObject& shelf;
    BoxCollider& box;

    static Rig Make() {
        GameObject& holder = GameObject::Create("Holder");
        GameObject& target = GameObject::Create("Target", holder.transform());
        GameObject& shelf = GameObject::Create("Shelf");
        target.transform().SetLocalPosition({0, 1, 0});
        shelf.transform().SetPosition({0, 4, 0});
        BoxCollider& box = target.AddComponent<BoxCollider>();
        box.SetSize({2, 1, 2});
        return {holder, target, shelf, box};
    }
};

/// Every case lets a query sync the scene, writes something, then expects the very next query to see it.
class SyncAfterWriteTest : public PhysicsTest {
protected:
    /// Distance of a ray straight down from y = 10, or nothing when it misses.
    static std::optional<float> DownFromTen() {
        RaycastHit hit;
        if (!PhysicsWorld::Default().Raycast({0, 10, 0}, Vector3::down, hit, 100.0f, QueryFilter{})) {
            return std::nullopt;
        }
        return hit.distance;
    }
};

struct WriteCase {
    const char* name;
    std::function<void(Rig&)> write;
    std::optional<float> distance;
};

TEST_F(SyncAfterWriteTest, TheNextQuerySeesEveryWrite) {
    const WriteCase cases[] = {
        {"move the object", [](Rig& r) { r.target.transform().SetPosition({0, 3, 0}); }, 6.5f},
        {"move its parent", [](Rig& r) { r.holder.transform().SetLocalPosition({0, 2, 0}); }, 6.5f},
        {"translate the object", [](Rig& r) { r.target.transform().Translate({0, -2, 0}); }, 10.5f},
        {"rotate its parent upside down",
         [](Rig& r) { r.holder.transform().SetLocalRotation(Quaternion::Euler({0, 0, 180})); }, 10.5f},
        {"reparent keeping the local pose",
         [](Rig& r) { r.target.transform().SetParent(&r.shelf.transform(), false); }, 4.5f},
        {"move the parent, then leave it keeping the local pose",
         [](Rig& r) {
             r.holder.transform().SetPosition({0, 2, 0});
             PhysicsWorld::Default().SyncTransforms();
             r.target.transform().SetParent(nullptr, false);
         },
         8.5f},
        {"scale the object", [](Rig& r) { r.target.transform().SetLocalScale({1, 3, 1}); }, 7.5f},
        {"scale its parent", [](Rig& r) { r.holder.transform().SetLocalScale({1, 2, 1}); }, 7.0f},
        {"resize the box", [](Rig& r) { r.box.SetSize({2, 3, 2}); }, 7.5f},
        {"disable the collider", [](Rig& r) { r.box.SetEnabled(false); }, std::nullopt},
        {"deactivate its parent", [](Rig& r) { r.holder.SetActive(false); }, std::nullopt},
        {"move it while disabled, then enable it",
         [](Rig& r) {
             r.box.SetEnabled(false);
             ASSERT_FALSE(DownFromTen().has_value());
             r.target.transform().SetPosition({0, 3, 0});
             r.box.SetEnabled(true);
         },
         6.5f},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig = Rig::Make();
        ASSERT_TRUE(DownFromTen().has_value());
        ASSERT_NEAR(*DownFromTen(), 8.5f, 1e-3f);
        c.write(rig);
        const std::optional<float> seen = DownFromTen();
        ASSERT_EQ(seen.has_value(), c.distance.has_value());
        if (seen) {
            EXPECT_NEAR(*seen, *c.distance, 1e-3f);
        }
        GameObject* loose = rig.target.transform().parent() ? nullptr : &rig.target;
        DestroyImmediate(rig.holder);
        DestroyImmediate(rig.shelf);
        if (loose) {
            DestroyImmediate(*loose);
        }
    }
}

// What sits under a moved transform is found again after the hierarchy or the colliders in it changed,
// even when that transform has moved (and been looked under) before.
TEST_F(SyncAfterWriteTest, AMovedTransformCarriesWhatSitsUnderItNow) {
    struct Case {
        const char* name;
        /// Changes what sits under the holder or the shelf, after both moved once; returns the one to move.
        std::function<Transform&(Rig&)> edit;
        float distanceAfterEdit;
    };
    const Case cases[] = {
        {"box moved over to the shelf",
         [](Rig& r) -> Transform& {
             r.target.transform().SetParent(&r.shelf.transform(), false);
             return r.shelf.transform();
         },
         4.5f},
        {"a collider added to a child that had none",
         [](Rig& r) -> Transform& {
             r.holder.transform().Find("Lid")->gameObject().AddComponent<BoxCollider>().SetSize({2, 1, 2});
             return r.holder.transform();
         },
         6.5f},
        {"the box taken off and put back",
         [](Rig& r) -> Transform& {
             r.box.SetEnabled(false);
             EXPECT_FALSE(DownFromTen().has_value());
             r.box.SetEnabled(true);
             return r.holder.transform();
         },
         8.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig = Rig::Make();
        GameObject& lid = GameObject::Create("Lid", rig.holder.transform());
        lid.transform().SetLocalPosition({0, 3, 0});
        ASSERT_NEAR(*DownFromTen(), 8.5f, 1e-3f);
        rig.holder.transform().SetPosition({0, 0.5f, 0});
        rig.shelf.transform().SetPosition({0, 4.5f, 0});
        ASSERT_NEAR(*DownFromTen(), 8.0f, 1e-3f);
        rig.holder.transform().SetPosition({0, 0, 0});
        rig.shelf.transform().SetPosition({0, 4, 0});
        ASSERT_NEAR(*DownFromTen(), 8.5f, 1e-3f);
        Transform& moved = c.edit(rig);
        ASSERT_NEAR(*DownFromTen(), c.distanceAfterEdit, 1e-3f);
        moved.SetPosition(moved.position() + Vector3(0, 2, 0));
        EXPECT_NEAR(*DownFromTen(), c.distanceAfterEdit - 2.0f, 1e-3f) << "what sits under it moved along";
        DestroyImmediate(rig.holder);
        DestroyImmediate(rig.shelf);
    }
}

// A body setting or an ignored pair written while no transform moved still counts in the next step,
// whose sync then has no moved transform to make it look.
TEST_F(SyncAfterWriteTest, ASettingWrittenWithNothingMovedCountsInTheNextStep) {
    struct SettingCase {
        const char* name;
        Vector3 start;
        bool gravity;
        std::function<void(Rigidbody&, BoxCollider&)> write;
        bool falls;
    };
    const SettingCase cases[] = {
        {"let gravity pull a body held in the air", {0, 5, 0}, false,
         [](Rigidbody& body, BoxCollider&) { body.SetUseGravity(true); }, true},
        {"make a falling body kinematic", {0, 5, 0}, true,
         [](Rigidbody& body, BoxCollider&) { body.SetIsKinematic(true); }, false},
        {"let a body resting on the ground through it", {0, 0.5f, 0}, true,
         [](Rigidbody& body, BoxCollider& ground) {
             Physics::IgnoreCollision(*body.gameObject().GetComponent<BoxCollider>(), ground);
         },
         true},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider& ground = StaticBox();
        Rigidbody& body = DynamicBox(c.start);
        body.SetUseGravity(c.gravity);
        Steps(5);
        PhysicsWorld::Default().SyncTransforms();
        const float before = body.position().y;
        c.write(body, ground);
        Steps(1);
        EXPECT_EQ(body.position().y < before - 1e-4f, c.falls) << before << " -> " << body.position().y;
        DestroyImmediate(body.gameObject());
        DestroyImmediate(ground.gameObject());
    }
}

// A body the game teleports through its transform between steps is where the next query looks.
TEST_F(SyncAfterWriteTest, ABodyMovedThroughItsTransformIsFoundThere) {
    Rigidbody& body = DynamicBox({20, 5, 0}, 1.0f, {2, 1, 2}, "Crate");
    body.SetUseGravity(false);
    Steps(1);
    EXPECT_FALSE(DownFromTen().has_value());
    body.transform().SetPosition({0, 5, 0});
    ASSERT_TRUE(DownFromTen().has_value());
    EXPECT_NEAR(*DownFromTen(), 4.5f, 1e-3f);
    body.transform().SetPosition({0, 7, 0});
    Steps(1);
    EXPECT_NEAR(body.transform().position().y, 7.0f, 1e-3f) << "the step started from the written pose";
    EXPECT_NEAR(*DownFromTen(), 2.5f, 1e-3f);
}

// An edit of a mesh reaches the collider built from it, with no word from the collider.
TEST_F(SyncAfterWriteTest, AnEditedMeshCountsInTheNextQuery) {
    auto mesh = std::make_shared<Mesh>("Floor");
    mesh->SetVertices({{-1, 2, -1}, {1, 2, -1}, {-1, 2, 1}, {1, 2, 1}});
    mesh->SetTriangles({0, 2, 1, 1, 2, 3});
    GameObject& floor = GameObject::Create("Floor");
    floor.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    EXPECT_NEAR(*DownFromTen(), 8.0f, 1e-3f);
    mesh->SetVertices({{-1, 6, -1}, {1, 6, -1}, {-1, 6, 1}, {1, 6, 1}});
    EXPECT_NEAR(*DownFromTen(), 4.0f, 1e-3f);
}

// Every kind of mesh edit reaches every collider built from the mesh, also edits that follow one another
// with queries between them.
TEST_F(SyncAfterWriteTest, EveryEditOfASharedMeshCountsInTheNextQuery) {
    const auto quad = [](float y) { return std::vector<Vector3>{{-1, y, -1}, {1, y, -1}, {-1, y, 1}, {1, y, 1}}; };
    struct Case {
        const char* name;
        std::function<void(Mesh&)> edit;
        std::optional<float> distance;
    };
    const Case cases[] = {
        {"raised", [&quad](Mesh& m) { m.SetVertices(quad(6)); }, 4.0f},
        {"triangles taken away", [](Mesh& m) { m.SetTriangles({}); }, std::nullopt},
        {"cleared", [](Mesh& m) { m.Clear(); }, std::nullopt},
        {"written over by another mesh",
         [&quad](Mesh& m) {
             Mesh other("Other");
             other.SetVertices(quad(7));
             other.SetTriangles({0, 2, 1, 1, 2, 3});
             other.RecalculateNormals();
             other.SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
             m = other;  // four edits to the floor's three: the version moves on
         },
         3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = std::make_shared<Mesh>("Floor");
        mesh->SetVertices(quad(2));
        mesh->SetTriangles({0, 2, 1, 1, 2, 3});
        GameObject& floor = GameObject::Create("Floor");
        floor.AddComponent<MeshCollider>().SetSharedMesh(mesh);
        GameObject& copy = GameObject::Create("Copy");
        copy.transform().SetPosition({10, 0, 0});
        copy.AddComponent<MeshCollider>().SetSharedMesh(mesh);
        ASSERT_NEAR(*DownFromTen(), 8.0f, 1e-3f);
        mesh->SetVertices(quad(3));
        ASSERT_NEAR(*DownFromTen(), 7.0f, 1e-3f) << "a first edit";
        c.edit(*mesh);
        const std::optional<float> seen = DownFromTen();
        ASSERT_EQ(seen.has_value(), c.distance.has_value());
        if (seen) {
            EXPECT_NEAR(*seen, *c.distance, 1e-3f);
        }
        RaycastHit hit;
        EXPECT_EQ(PhysicsWorld::Default().Raycast({10, 10, 0}, Vector3::down, hit, 100.0f, QueryFilter{}),
                  c.distance.has_value())
            << "the other collider of the mesh";
        DestroyImmediate(floor);
        DestroyImmediate(copy);
    }
}

// An object moved and destroyed before any sync leaves nothing behind for the next one to visit.
TEST_F(SyncAfterWriteTest, AnObjectMovedThenDestroyedBeforeASyncIsForgotten) {
    Rig rig = Rig::Make();
    ASSERT_TRUE(DownFromTen().has_value());
    rig.holder.transform().SetPosition({0, 2, 0});
    rig.target.transform().SetLocalScale({2, 2, 2});
    DestroyImmediate(rig.holder);
    EXPECT_FALSE(DownFromTen().has_value());
    rig.shelf.transform().SetPosition({0, 1, 0});
    rig.shelf.AddComponent<BoxCollider>();
    EXPECT_NEAR(*DownFromTen(), 8.5f, 1e-3f);
}

// A cast for cars does not see the road, and skipping the road does not change the cars it sees.
TEST_F(SyncAfterWriteTest, ACastKeepsOnlyTheLayersAskedForWhateverIsInTheWay) {
    Rig rig = Rig::Make();
    rig.target.SetLayer(3);
    StaticBox({0, 0.5f, 0}, {4, 1, 4}, "Road");
    QueryFilter cars;
    cars.layerMask = 1 << 3;
    std::array<RaycastHit, 4> hits{};
    ASSERT_EQ(PhysicsWorld::Default().BoxCastNonAlloc({0, 10, 0}, {0.5f, 0.5f, 0.5f}, Vector3::down, hits,
                                                      Quaternion::identity, 100.0f, cars),
              1);
    EXPECT_EQ(hits[0].collider, &rig.box);
    EXPECT_NEAR(hits[0].distance, 8.0f, 1e-3f);
    QueryFilter all;
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::Default().SphereCast({0, 10, 0}, 0.5f, Vector3::down, hit, 100.0f, all));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f) << "the box is on top of the road";
}

}  // namespace
}  // namespace engine::test
