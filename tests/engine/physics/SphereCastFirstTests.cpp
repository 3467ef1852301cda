#include "PhysicsFixture.h"

#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {
namespace {

/// A rolling grid of 2 m cells from (x0, z0), `cells` across, as a wheel's road is.
std::shared_ptr<Mesh> RollingGrid(float x0, float z0, int cells, float lift) {
    auto mesh = std::make_shared<Mesh>("Grid");
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const auto height = [lift](int i, int j) { return lift + 0.3f * std::sin(0.9f * i) * std::cos(0.7f * j); };
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) {
            vertices.push_back({x0 + 2.0f * i, height(i, j), z0 + 2.0f * j});
        }
    }
    const auto at = [cells](int i, int j) { return i * (cells + 1) + j; };
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            triangles.insert(triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            triangles.insert(triangles.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    }
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    return mesh;
}

/// Two road meshes on one rolling surface (so that both give equal hits where they overlap, a tie
/// between colliders), a second deck below them, a kerb box and a loose dynamic box on the road.
class SphereCastFirstTest : public PhysicsTest {
protected:
    SphereCastFirstTest() {
        AddMesh("RoadA", RollingGrid(0, 0, 8, 0));
        AddMesh("RoadB", RollingGrid(8, 0, 8, 0));  // overlaps RoadA over x in [8, 16]
        AddMesh("Deck", RollingGrid(0, 0, 8, -0.6f));
        StaticBox({3, 0.1f, 11}, {1, 0.6f, 4}, "Kerb");
        DynamicBox({12, 0.6f, 5}, 1.0f, {1, 0.5f, 1}, "Loose");
        PhysicsWorld::Default().SyncTransforms();
    }

    static void AddMesh(const std::string& name, std::shared_ptr<Mesh> mesh) {
        GameObject& object = GameObject::Create(name);
        object.AddComponent<MeshCollider>().SetSharedMesh(std::move(mesh));
    }

    /// SphereCastFirst against what a caller takes from SphereCastNonAlloc into `within` slots: the
    /// first hit there that `keep` accepts.
    static void ExpectSameAsBuffer(Vector3 origin, float radius, Vector3 direction, float length,
                                   const std::function<bool(const RaycastHit&)>& keep, int within,
                                   int* hitsSeen = nullptr) {
        PhysicsWorld& physics = PhysicsWorld::Default();
        const QueryFilter filter;
        std::vector<RaycastHit> buffer(static_cast<std::size_t>(within));
        const int count = physics.SphereCastNonAlloc(origin, radius, direction, buffer, length, filter);
        const RaycastHit* expected = nullptr;
        for (int i = 0; i < count && !expected; ++i) {
            if (keep(buffer[static_cast<std::size_t>(i)])) {
                expected = &buffer[static_cast<std::size_t>(i)];
            }
        }
        RaycastHit found;
        const bool hit = physics.SphereCastFirst(origin, radius, direction, found, length, filter, keep, within);
        ASSERT_EQ(hit, expected != nullptr);
        if (hitsSeen) {
            *hitsSeen += count;
        }
        if (!hit) {
            return;
        }
        EXPECT_EQ(found.collider, expected->collider);
        EXPECT_EQ(found.rigidbody, expected->rigidbody);
        EXPECT_EQ(found.triangleIndex, expected->triangleIndex);
        EXPECT_EQ(found.distance, expected->distance);
        EXPECT_EQ(found.point, expected->point);
        EXPECT_EQ(found.normal, expected->normal);
    }
};

bool Any(const RaycastHit&) { return true; }
bool NotRoadA(const RaycastHit& hit) { return hit.collider->name() != "RoadA"; }
bool NotRoads(const RaycastHit& hit) { return hit.collider->name().rfind("Road", 0) != 0; }
bool NoneAtAll(const RaycastHit&) { return false; }

struct Case {
    const char* what;
    Vector3 origin;
    float radius;
    Vector3 direction;
    float length;
    bool (*keep)(const RaycastHit&);
    int within;
};

const Case kCases[] = {
    {"a wheel's probe onto one road", {3.3f, 1.4f, 4.6f}, 0.35f, Vector3::down, 2.5f, Any, 64},
    {"onto the two roads' shared stretch (a tie)", {11.0f, 1.4f, 7.0f}, 0.35f, Vector3::down, 2.5f, Any, 64},
    {"the tie with the first road turned down", {11.0f, 1.4f, 7.0f}, 0.35f, Vector3::down, 2.5f, NotRoadA, 64},
    {"both roads turned down: the deck below", {5.0f, 1.4f, 5.0f}, 0.35f, Vector3::down, 2.5f, NotRoads, 64},
    {"turned-down hits fill the buffer", {5.0f, 1.4f, 5.0f}, 0.35f, Vector3::down, 2.5f, NotRoads, 2},
    {"a buffer of one", {11.0f, 1.4f, 7.0f}, 0.35f, Vector3::down, 2.5f, NotRoadA, 1},
    {"no buffer", {3.3f, 1.4f, 4.6f}, 0.35f, Vector3::down, 2.5f, Any, 0},
    {"every hit turned down", {3.3f, 1.4f, 4.6f}, 0.35f, Vector3::down, 2.5f, NoneAtAll, 64},
    {"onto a grid corner", {6.0f, 1.4f, 8.0f}, 0.35f, Vector3::down, 2.5f, Any, 64},
    {"onto the kerb's edge", {3.4f, 1.4f, 9.05f}, 0.35f, Vector3::down, 2.5f, Any, 64},
    {"onto the loose box", {12.2f, 2.0f, 5.1f}, 0.35f, Vector3::down, 3.0f, Any, 64},
    {"slanted across cells and roads", {2.0f, 3.0f, 2.0f}, 0.35f, Vector3(10.0f, -3.5f, 7.0f), 14.0f, Any, 64},
    {"starting inside the road", {4.4f, 0.0f, 11.0f}, 0.35f, Vector3::down, 2.0f, Any, 64},
    {"a wide sphere", {7.0f, 3.0f, 7.0f}, 1.5f, Vector3::down, 5.0f, NotRoadA, 64},
    {"off the roads", {40.0f, 2.0f, 40.0f}, 0.35f, Vector3::down, 4.0f, Any, 64},
};

TEST_F(SphereCastFirstTest, GivesTheHitACallerTakesFromTheAllHitBuffer) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ExpectSameAsBuffer(c.origin, c.radius, c.direction, c.length, c.keep, c.within);
    }
}

TEST_F(SphereCastFirstTest, GivesTheBuffersHitOverAFieldOfWheelProbes) {
    // Probes on a fine lattice over both roads, the deck and the kerb, so that some pass every
    // triangle at every distance from its edges.
    int hitsSeen = 0;
    for (int i = 0; i < 60; ++i) {
        for (int j = 0; j < 30; ++j) {
            const Vector3 origin(-0.6f + 0.43f * i, 1.2f, -0.6f + 0.43f * j);
            SCOPED_TRACE(testing::Message() << "probe at " << origin.x << ", " << origin.z);
            ExpectSameAsBuffer(origin, 0.35f, Vector3::down, 2.4f, Any, 64, &hitsSeen);
            ExpectSameAsBuffer(origin, 0.35f, Vector3::down, 2.4f, NotRoadA, 64);
        }
    }
    EXPECT_GT(hitsSeen, 5000);  // the lattice reaches the triangles, not only empty space
}

}  // namespace
}  // namespace engine::test
