/*
 * Tests a pool that makes copies of template objects and, when they are given back, deactivates
 * them for reuse. For each template it tracks idle copies and an ordered list of spawned ones;
 * Spawn and Despawn move a copy between the two. The cases also cover objects the pool does not
 * own and copies destroyed without telling it.
 */
#include "engine/pool/TemplatePool.h"

#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class TemplatePoolTest : public ::testing::Test {
protected:
    // Declared first so that the world exists before the templates and the pool are made, and is
    // destroyed after the pool.
    TestWorld world;
    GameObject& chunk = GameObject::CreateTemplate("Chunk");
    GameObject& prop = GameObject::CreateTemplate("Prop");
    TemplatePool pool{"Chunks"};
};

TEST_F(TemplatePoolTest, SpawnReusesADespawnedCopyAndListsTheActiveSet) {
    GameObject& first = pool.Spawn(chunk, Vector3(1, 0, 0), Quaternion::identity);
    GameObject& second = pool.Spawn(chunk, Vector3(2, 0, 0), Quaternion::identity);
    pool.Spawn(prop, Vector3::zero, Quaternion::identity);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_EQ(first.transform().position(), Vector3(1, 0, 0));
    EXPECT_EQ(pool.Spawned(chunk), (std::vector<GameObject*>{&first, &second}));
    EXPECT_EQ(pool.SpawnedCount(prop), 1u);

    ASSERT_TRUE(pool.Despawn(first));
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(pool.IsSpawned(first));
    EXPECT_EQ(pool.IdleCount(chunk), 1u);
    GameObject& again = pool.Spawn(chunk, Vector3(0, 0, 5), Quaternion::identity);
    EXPECT_EQ(&again, &first) << "the idle copy is reused";
    EXPECT_TRUE(again.activeSelf());
    EXPECT_EQ(again.transform().position(), Vector3(0, 0, 5));
    // A reused copy joins the end of the list instead of taking its old place, so first now
    // follows second.
    EXPECT_EQ(pool.Spawned(chunk), (std::vector<GameObject*>{&second, &first}));
}

TEST_F(TemplatePoolTest, DespawnRefusesObjectsItDidNotSpawnOrAlreadyTookBack) {
    GameObject& stranger = GameObject::Create("Stranger");
    GameObject& copy = pool.Spawn(prop, Vector3::zero, Quaternion::identity);
    LogCapture log;
    EXPECT_FALSE(pool.Despawn(stranger));
    ASSERT_TRUE(pool.Despawn(copy));
    EXPECT_FALSE(pool.Despawn(copy));
    // The stranger and the second return of the same copy log one error each; the valid return
    // between them logs none.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TemplatePool.Despawn: Stranger is not spawned by the pool Chunks"));
    EXPECT_TRUE(stranger.activeSelf());
    EXPECT_EQ(pool.IdleCount(prop), 1u);
}

TEST_F(TemplatePoolTest, PrewarmedCopiesWaitInactiveAndDestroyedOnesDropOut) {
    pool.Prewarm(chunk, 2);
    EXPECT_EQ(pool.IdleCount(chunk), 2u);
    EXPECT_EQ(pool.SpawnedCount(chunk), 0u);
    GameObject& a = pool.Spawn(chunk, Vector3::zero, Quaternion::identity);
    GameObject& b = pool.Spawn(chunk, Vector3::zero, Quaternion::identity);
    // The two prewarmed copies serve the first two spawns, so this one has to be newly made.
    GameObject& c = pool.Spawn(chunk, Vector3::zero, Quaternion::identity);
    EXPECT_NE(&a, &b);
    EXPECT_NE(&b, &c);
    // Destroyed directly, without Despawn. The pool must leave it out of the spawned list and must
    // not count it as idle later: DespawnAll brings back a and c, giving 2 rather than 3.
    DestroyImmediate(b);
    EXPECT_EQ(pool.Spawned(chunk), (std::vector<GameObject*>{&a, &c}));
    pool.DespawnAll();
    EXPECT_EQ(pool.SpawnedCount(chunk), 0u);
    EXPECT_EQ(pool.IdleCount(chunk), 2u);
    pool.DestroyAll();
    // A whole frame passes before the checks, so they don't promise that the copies are gone as
    // soon as DestroyAll returns.
    world.Frame();
    EXPECT_EQ(pool.IdleCount(chunk), 0u);
    EXPECT_EQ(GameObject::Find("Chunk(Clone)"), nullptr);
}

}  // namespace
}  // namespace engine
