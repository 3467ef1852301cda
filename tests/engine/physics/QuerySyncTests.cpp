#include "PhysicsFixture.h"

#include "engine/physics/PhysicsWorld.h"

#include <array>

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

}  // namespace
}  // namespace engine::test
