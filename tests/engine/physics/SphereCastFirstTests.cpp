/*
 * Checks sphere and box sweeps against two references. SphereCastFirst must give the hit a caller
 * would pick out of the SphereCastNonAlloc buffer, and the all-hit casts must give the hits of
 * Bullet's own sweep over the world, recorded and sorted here. The fixture builds a fixed scene of
 * grid meshes and boxes, and tables or lattices of probes run through it without a physics step.
 * Transforms therefore have to be synced after a change and before a query. Hits are compared
 * exactly, and running totals make sure that the probes do reach the shapes.
 */
#include "PhysicsFixture.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {
namespace {

/// A rolling grid of 2 m cells from (x0, z0), `cells` across, as a wheel's road is (flat with no `roll`).
std::shared_ptr<Mesh> RollingGrid(float x0, float z0, int cells, float lift, float roll = 0.3f) {
    auto mesh = std::make_shared<Mesh>("Grid");
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const auto height = [lift, roll](int i, int j) { return lift + roll * std::sin(0.9f * i) * std::cos(0.7f * j); };
    // A row of cells needs one more vertex than it has cells, hence the <= in both loops: 8 cells
    // give 9 x 9 = 81 vertices.
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) {
            vertices.push_back({x0 + 2.0f * i, height(i, j), z0 + 2.0f * j});
        }
    }
    // Turns a grid point into its place in the vertex list, which was filled with j running
    // fastest. With 8 cells, point (1, 0) is vertex 9. The order of the loops above and this
    // formula must change together.
    const auto at = [cells](int i, int j) { return i * (cells + 1) + j; };
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            // Each cell is cut along the diagonal from (i, j + 1) to (i + 1, j), and both
            // triangles are wound so that their normals point up. Cell (i, j) owns triangles 2 *
            // (i * cells + j) and the one after, the numbers that come back as triangleIndex.
            triangles.insert(triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            triangles.insert(triangles.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    }
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    return mesh;
}

/// Two road meshes on one rolling surface (so that both give equal hits where they overlap, a tie
/// between colliders), a second deck below them, a kerb box and a loose dynamic box on the road, and
/// a flat grid off to one side (equal hits of triangles of one mesh where they meet).
class SphereCastFirstTest : public PhysicsTest {
protected:
    // The sync comes last, once all objects exist, because these tests query without stepping and
    // the colliders' poses would otherwise not have reached the physics world. With no step run,
    // the loose box also stays where it was put.
    SphereCastFirstTest() {
        AddMesh("RoadA", RollingGrid(0, 0, 8, 0));
        AddMesh("RoadB", RollingGrid(8, 0, 8, 0));  // overlaps RoadA over x in [8, 16]
        AddMesh("Deck", RollingGrid(0, 0, 8, -0.6f));
        AddMesh("Flat", RollingGrid(0, -20, 4, 0, 0));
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
        // The buffer's size is what limits this query, so the expected hit is searched for among
        // at most `within` hits, counting those that `keep` turns down.
        const int count = physics.SphereCastNonAlloc(origin, radius, direction, buffer, length, filter);
        const RaycastHit* expected = nullptr;
        for (int i = 0; i < count && !expected; ++i) {
            if (keep(buffer[static_cast<std::size_t>(i)])) {
                expected = &buffer[static_cast<std::size_t>(i)];
            }
        }
        RaycastHit found;
        // Gets the same `within`, so it has to give up where the buffer ends. If two slots are
        // both filled with hits that are turned down, the answer is no hit, even when an
        // acceptable one lies further along.
        const bool hit = physics.SphereCastFirst(origin, radius, direction, found, length, filter, keep, within);
        // Leaves the helper on a mismatch, so that `expected` is not null when it is read below.
        ASSERT_EQ(hit, expected != nullptr);
        // Counts what the buffer query found, whether `keep` accepted it or not, to show how much
        // geometry the probes reached.
        if (hitsSeen) {
            *hitsSeen += count;
        }
        if (!hit) {
            return;
        }
        EXPECT_EQ(found.collider, expected->collider);
        EXPECT_EQ(found.rigidbody, expected->rigidbody);
        EXPECT_EQ(found.triangleIndex, expected->triangleIndex);
        // Distances, points and normals are compared without a tolerance: both queries have to
        // arrive at the same floats, not merely at the same surface.
        EXPECT_EQ(found.distance, expected->distance);
        EXPECT_EQ(found.point, expected->point);
        EXPECT_EQ(found.normal, expected->normal);
    }
};

bool Any(const RaycastHit&) { return true; }
bool NotRoadA(const RaycastHit& hit) { return hit.collider->name() != "RoadA"; }
// Searching backwards from position 0 can match only at the start, so this is a test for the
// prefix: "RoadA" gives 0 and is turned down, "Deck" gives npos and is kept.
bool NotRoads(const RaycastHit& hit) { return hit.collider->name().rfind("Road", 0) != 0; }
// Leaves the expected hit null, so SphereCastFirst has to report a miss although there are
// surfaces in its way.
bool NoneAtAll(const RaycastHit&) { return false; }

// One probe, with `within` serving both as the size of the reference buffer and as the limit
// handed to SphereCastFirst. At 0 the buffer is empty and no hit may be reported.
struct Case {
    const char* what;
    Vector3 origin;
    float radius;
    Vector3 direction;
    float length;
    bool (*keep)(const RaycastHit&);
    int within;
};

// The slanted starts on the flat grid are chosen by where the sphere lands. From (2.5, 1.35,
// -17.5) a sphere of 0.35 falls 1 m to touch y = 0, moving 0.5 in x and z, and lands at (3, -17).
// That is the middle of the diagonal from (2, -16) to (4, -18). The edge cases land on x = 4 in
// the same way, and the grid point cases on (4, -16).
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
    // Landing on the flat grid where triangles meet, from either side: the triangle nearest the start
    // is not always the one Bullet gives first.
    {"slanted onto a flat cell's diagonal", {2.5f, 1.35f, -17.5f}, 0.35f, Vector3(0.5f, -1, 0.5f), 2.5f, Any, 64},
    {"the diagonal from its other side", {3.5f, 1.35f, -16.5f}, 0.35f, Vector3(-0.5f, -1, -0.5f), 2.5f, Any, 64},
    {"slanted onto an edge between cells", {3.5f, 1.35f, -17.3f}, 0.35f, Vector3(0.5f, -1, 0), 2.5f, Any, 64},
    {"the edge from its other side", {4.5f, 1.35f, -17.3f}, 0.35f, Vector3(-0.5f, -1, 0), 2.5f, Any, 64},
    {"slanted onto a grid point", {3.5f, 1.35f, -16.5f}, 0.35f, Vector3(0.5f, -1, 0.5f), 2.5f, Any, 64},
    {"the grid point from across", {4.5f, 1.35f, -15.5f}, 0.35f, Vector3(-0.5f, -1, -0.5f), 2.5f, Any, 64},
    {"the grid point from straight above", {4.0f, 1.35f, -16.0f}, 0.35f, Vector3::down, 2.5f, Any, 64},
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
    // 60 x 30 probes reach from -0.6 to about 24.8 in x and 11.9 in z. The 0.43 m spacing does not
    // divide the 2 m cells, so along each axis the probes keep falling at new offsets within a
    // cell.
    for (int i = 0; i < 60; ++i) {
        for (int j = 0; j < 30; ++j) {
            const Vector3 origin(-0.6f + 0.43f * i, 1.2f, -0.6f + 0.43f * j);
            SCOPED_TRACE(testing::Message() << "probe at " << origin.x << ", " << origin.z);
            ExpectSameAsBuffer(origin, 0.35f, Vector3::down, 2.4f, Any, 64, &hitsSeen);
            // Passes no counter, so each probe's hits enter the total once and the limit below
            // stays a measure of the lattice itself.
            ExpectSameAsBuffer(origin, 0.35f, Vector3::down, 2.4f, NotRoadA, 64);
        }
    }
    EXPECT_GT(hitsSeen, 5000);  // the lattice reaches the triangles, not only empty space
}

/// Every hit Bullet's own sweep of the whole world reports, as an all-hit query gives them: resolved to
/// their colliders, then in distance order (by collider on a tie, else as found).
std::vector<RaycastHit> BulletsSweepHits(const btConvexShape& shape, Vector3 origin, Quaternion orientation,
                                         Vector3 direction, float length) {
    // Collects each reported hit instead of the nearest one. The normal and the rigidbody are not
    // filled in, so the tests compare only collider, triangle index, distance and point.
    struct Recorder final : btCollisionWorld::ConvexResultCallback {
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
            // Bullet gives no shape info for a hit on a plain convex shape, so the pointer has to
            // be checked; -1 then stands for no triangle.
            const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            // On a body's compound shape the index names the child shape that was hit, not a
            // triangle. It is therefore used to find the collider and kept out of triangleIndex,
            // while for other objects the collider is looked up with 0.
            const bool compound = result.m_hitCollisionObject->getUserIndex() == detail::kBodyObject;
            detail::ColliderState* state = detail::PhysicsWorldImpl::Resolve(result.m_hitCollisionObject,
                                                                            compound ? part : 0);
            RaycastHit hit;
            hit.point = detail::FromBt(result.m_hitPointLocal);
            // Bullet reports how far along the sweep the hit lies, from 0 to 1. A fraction of 0.42
            // on a 2.5 m sweep is 1.05 m.
            hit.distance = result.m_hitFraction * length;
            hit.collider = state ? state->collider : nullptr;
            hit.triangleIndex = compound ? -1 : part;
            hits.push_back(hit);
            // The returned value is the fraction beyond which Bullet stops looking. It starts at 1
            // and is not lowered here, so farther hits keep coming; returning the hit's own
            // fraction would cut them off.
            return m_closestHitFraction;
        }
        // A local struct cannot use the function's parameters, so the length is handed over
        // through this field before the sweep starts.
        float length = 0.0f;
        std::vector<RaycastHit> hits;
    } recorder;
    recorder.length = length;
    // The direction may have any length, such as (10, -3.5, 7), so it is normalised to make
    // `length` a distance in metres.
    const Vector3 dir = Vector3::Normalize(direction);
    PhysicsWorld::Default().impl().dynamics().convexSweepTest(&shape, detail::ToBt(origin, orientation),
                                                              detail::ToBt(origin + dir * length, orientation),
                                                              recorder);
    // Has to be a stable sort: two triangles of one mesh at the same distance compare as equal and
    // must stay in the order Bullet reported them.
    std::stable_sort(recorder.hits.begin(), recorder.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->order() < b.collider->order();
    });
    return recorder.hits;
}

TEST_F(SphereCastFirstTest, AllHitSweepsGiveBulletsOwnSweepsHits) {
    struct Sweep {
        const char* what;
        Vector3 origin;
        Vector3 boxHalf;  // zero: a sphere of radius `radius`
        float radius;
        Quaternion orientation;
        Vector3 direction;
        float length;
    };
    // Used for the box's orientation and also to turn its direction, so that the box travels along
    // its own long side, at an angle to the grid.
    const Quaternion turned = Quaternion::Euler(0.0f, 35.0f, 0.0f);
    const Sweep sweeps[] = {
        {"a wheel's probe", {3.3f, 1.4f, 4.6f}, Vector3::zero, 0.35f, Quaternion::identity, Vector3::down, 2.5f},
        {"onto the roads' tie", {11.0f, 1.4f, 7.0f}, Vector3::zero, 0.35f, Quaternion::identity, Vector3::down, 2.5f},
        {"slanted across roads, kerb and box", {2.0f, 3.0f, 2.0f}, Vector3::zero, 0.35f, Quaternion::identity,
         Vector3(10.0f, -3.5f, 7.0f), 14.0f},
        {"a wide sphere", {7.0f, 3.0f, 7.0f}, Vector3::zero, 1.5f, Quaternion::identity, Vector3::down, 5.0f},
        {"a box along the road over the kerb", {3.0f, 0.5f, 1.0f}, {0.9f, 0.5f, 2.0f}, 0.0f, Quaternion::identity,
         Vector3::forward, 20.0f},
        {"a turned box into the loose box", {6.0f, 0.7f, 1.0f}, {0.9f, 0.5f, 2.0f}, 0.0f, turned,
         turned * Vector3::forward, 12.0f},
        {"a box down onto both roads", {11.0f, 2.0f, 5.0f}, {1.5f, 0.2f, 1.5f}, 0.0f, Quaternion::identity,
         Vector3::down, 4.0f},
        {"a box starting in the kerb", {3.0f, 0.3f, 10.0f}, {0.5f, 0.5f, 0.5f}, 0.0f, turned, Vector3::right, 6.0f},
        {"a box off the roads", {40.0f, 2.0f, 40.0f}, {1.0f, 1.0f, 1.0f}, 0.0f, Quaternion::identity, Vector3::down,
         4.0f},
    };
    PhysicsWorld& physics = PhysicsWorld::Default();
    const QueryFilter filter;
    int hitsSeen = 0;
    for (const Sweep& s : sweeps) {
        SCOPED_TRACE(s.what);
        // A zero half size marks a sphere. Both shapes are built for each sweep, but only the
        // chosen one is swept.
        const bool box = s.boxHalf != Vector3::zero;
        btBoxShape boxShape(detail::ToBt(s.boxHalf));
        btSphereShape sphereShape(s.radius);
        // The cast gives both branches a common type, as a box and a sphere reference have none by
        // themselves. The result refers to the locals above and copies nothing.
        const btConvexShape& shape = box ? static_cast<const btConvexShape&>(boxShape) : sphereShape;
        const std::vector<RaycastHit> expected = BulletsSweepHits(shape, s.origin, s.orientation, s.direction,
                                                                  s.length);
        // Must have more room than a sweep has hits; a full buffer would cut the count and fail
        // the comparison with Bullet's list, which has no limit.
        std::vector<RaycastHit> found(128);
        const int count = box ? physics.BoxCastNonAlloc(s.origin, s.boxHalf, s.direction, found, s.orientation,
                                                        s.length, filter)
                              : physics.SphereCastNonAlloc(s.origin, s.radius, s.direction, found, s.length, filter);
        // Ends the test on a different count, because the loop indexes both lists by the expected
        // size.
        ASSERT_EQ(static_cast<std::size_t>(count), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(found[i].collider, expected[i].collider) << i;
            EXPECT_EQ(found[i].triangleIndex, expected[i].triangleIndex) << i;
            EXPECT_EQ(found[i].distance, expected[i].distance) << i;
            EXPECT_EQ(found[i].point, expected[i].point) << i;
        }
        hitsSeen += count;
    }
    EXPECT_GT(hitsSeen, 20);  // the sweeps reach the shapes
}

TEST_F(SphereCastFirstTest, WheelProbesFollowARoadThatMovesIsEditedOrGainsAKerb) {
    // Wheels probing the same stretch again and again, as they do step after step, between changes
    // to what lies under them: every probe gives what Bullet's own sweep of the world gives then.
    auto mesh = RollingGrid(0, -40, 6, 0, 0);
    // Lies at z from -40 to -28, clear of the fixture's meshes, so the probes meet only this road
    // and what is put on it later.
    GameObject& road = GameObject::Create("Ramp");
    road.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    PhysicsWorld& physics = PhysicsWorld::Default();
    physics.SyncTransforms();
    const btSphereShape sphere(0.35f);
    int hitsSeen = 0;
    // Runs 24 steps of three wheels, 72 probes, and compares each with a fresh Bullet sweep. A
    // failed ASSERT leaves only this lambda, so the later rounds still run.
    const auto probe = [&](const char* when) {
        SCOPED_TRACE(when);
        // Brings the latest mesh edit, move or new box into the physics world before either query,
        // so both see the same state.
        physics.SyncTransforms();
        // Probes through the ground and ones stopping just short of where it first lay.
        for (int step = 0; step < 24; ++step) {
            // The short probe's lowest point ends at 1.4 - 0.9 - 0.35 = 0.15, just above the flat
            // road at y = 0. It starts to hit only when something rises under it, so an answer
            // kept from an earlier miss would show up as wrong.
            const float length = step % 2 == 0 ? 2.5f : 0.9f;
            for (const Vector3 wheel : {Vector3(0, 0, 0), Vector3(1.6f, 0, 0), Vector3(0, 0, 2.6f)}) {
                const Vector3 origin = Vector3(3.0f + 0.08f * step, 1.4f, -37.0f + 0.05f * step) + wheel;
                const std::vector<RaycastHit> expected = BulletsSweepHits(sphere, origin, Quaternion::identity,
                                                                          Vector3::down, length);
                std::vector<RaycastHit> found(64);
                const int count =
                    physics.SphereCastNonAlloc(origin, 0.35f, Vector3::down, found, length, QueryFilter());
                ASSERT_EQ(static_cast<std::size_t>(count), expected.size()) << "step " << step;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(found[i].collider, expected[i].collider) << i;
                    EXPECT_EQ(found[i].triangleIndex, expected[i].triangleIndex) << i;
                    EXPECT_EQ(found[i].distance, expected[i].distance) << i;
                    EXPECT_EQ(found[i].point, expected[i].point) << i;
                }
                hitsSeen += count;
            }
        }
    };
    probe("as built");
    // Nothing has changed since the first round, so repeating the same probes must give the same
    // hits again.
    probe("again");
    std::vector<Vector3> lifted = mesh->vertices();
    for (Vector3& v : lifted) {
        // At x = 3 the road rises by 0.6 + 0.06 = 0.66, well above the 0.15 where the short probes
        // end. The slope in x also makes the hit distance differ from probe to probe.
        v.y += 0.6f + 0.02f * v.x;  // up into the short probes' reach
    }
    // Edits the mesh object the collider already shares, without setting it on the collider again,
    // so the collider has to notice the change by itself.
    mesh->SetVertices(lifted);
    probe("the road's mesh edited");
    // Moves and tilts the object while its mesh stays the same, so here only the transform tells
    // that earlier results no longer hold.
    road.transform().SetPositionAndRotation({0.3f, 0.25f, -0.2f}, Quaternion::Euler(2.0f, 4.0f, -1.5f));
    probe("the road moved");
    // Adds a collider under the probes' path and leaves the road untouched; results tied to the
    // road alone would miss it.
    StaticBox({4.5f, 0.9f, -35.0f}, {1.5f, 0.4f, 3.0f}, "NewKerb");
    probe("a kerb added on the road");
    EXPECT_GT(hitsSeen, 250);
}

}  // namespace
}  // namespace engine::test
