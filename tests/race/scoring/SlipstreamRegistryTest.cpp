/*
 * A fixed pool of wind-stream pairs is handed out to leading cars and taken back. Attach and
 * Release are keyed by the leader's instance ID and count its followers, so a pair returns to the
 * pool when the last one lets go. Reset messages and a departing opponent return pairs whatever
 * the count. The fixture builds a pool of two pairs, and the tests inspect the actual particle
 * objects as well as the registry's counters.
 */
#include "race/scoring/SlipstreamRegistry.h"

#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrin {
namespace {

using engine::ParticleSystem;
using engine::Quaternion;
using engine::Vector3;

class SlipstreamRegistryTest : public ::testing::Test {
protected:
    // The settings must be complete before Initialize, which creates the streams at once from the
    // named template.
    SlipstreamRegistryTest() {
        DataRouter::ResetForTests();
        settings.particlesTemplate = "SlipstreamWind";
        settings.particlesPoolSize = 2;
        SlipstreamRegistry::Initialize(settings);
    }
    ~SlipstreamRegistryTest() override {
        SlipstreamRegistry::ResetForTests();
        DataRouter::ResetForTests();
    }

    static engine::Transform& Car(const char* name, Vector3 position = {}, Quaternion rotation = Quaternion::identity) {
        engine::Transform& t = engine::GameObject::Create(name).transform();
        t.SetPositionAndRotation(position, rotation);
        return t;
    }

    // Finds the streams by object name, independently of the registry's own bookkeeping, so that
    // lost or extra ones are noticed.
    static std::vector<ParticleSystem*> Streams() {
        std::vector<ParticleSystem*> streams;
        for (ParticleSystem* stream : engine::FindObjectsOfType<ParticleSystem>(true)) {
            if (stream->gameObject().name() == "SlipstreamWind") {
                streams.push_back(stream);
            }
        }
        return streams;
    }

    // A stream at rest is silent, has no parent and lives in the persistent scene. Left under a
    // car it would be destroyed with that car. A failed ASSERT leaves just this helper, not the
    // calling test.
    static void ExpectPutAway(const ParticleSystem* stream) {
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(stream->emissionEnabled);
        EXPECT_FALSE(stream->isPlaying());
        EXPECT_EQ(stream->transform().parent(), nullptr);
        ASSERT_NE(stream->gameObject().scene(), nullptr);
        EXPECT_EQ(stream->gameObject().scene()->handle(), engine::SceneManager::kPersistentHandle);
    }

    engine::TestWorld world;
    SlipstreamSettings settings;
};

TEST_F(SlipstreamRegistryTest, StartUpMakesThePoolWithEveryStreamSilentAndKeptAcrossScenes) {
    EXPECT_EQ(SlipstreamRegistry::PoolSize(), 2);
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 2);
    const auto streams = Streams();
    // The pool size counts pairs, so two pairs are four streams.
    ASSERT_EQ(streams.size(), 4u);
    for (const ParticleSystem* stream : streams) {
        ExpectPutAway(stream);
    }
}

TEST_F(SlipstreamRegistryTest, ALeaderGetsAPairOneOnEachSideBehindIt) {
    // Facing +X: its right is -Z, its back -X.
    engine::Transform& leader = Car("Leader", {10, 0, 20}, Quaternion::Euler(0, 90, 0));
    SlipstreamRegistry::Attach(leader.GetInstanceID(), leader);
    // The right-hand stream comes first in the pair.
    const auto [right, left] = SlipstreamRegistry::PairOf(leader.GetInstanceID());
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    // Each stream sits 1 m behind the leader and 0.984 m to its side: x is 10 - 1, and z is 20 -
    // 0.984 on the right and 20 + 0.984 on the left.
    EXPECT_TRUE(Vector3::Approximately(right->transform().position(), {9.0f, 0.0f, 19.016f}));
    EXPECT_TRUE(Vector3::Approximately(left->transform().position(), {9.0f, 0.0f, 20.984f}));
    for (const ParticleSystem* stream : {right, left}) {
        EXPECT_EQ(stream->transform().parent(), &leader);
        EXPECT_TRUE(Quaternion::Angle(stream->transform().rotation(), leader.rotation()) < 0.01f);
        EXPECT_TRUE(stream->emissionEnabled);
        EXPECT_TRUE(stream->isPlaying());
    }
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 1);
}

TEST_F(SlipstreamRegistryTest, TwoCarsBehindOneLeaderShareItsPairUntilBothLetGo) {
    engine::Transform& leader = Car("Leader");
    const int32_t id = leader.GetInstanceID();
    SlipstreamRegistry::Attach(id, leader);
    // Kept now, because the pair can no longer be looked up by ID once it has been released.
    const auto pair = SlipstreamRegistry::PairOf(id);
    // The second follower raises the leader's count and takes nothing further from the pool.
    SlipstreamRegistry::Attach(id, leader);
    EXPECT_EQ(SlipstreamRegistry::PairOf(id), pair);
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 1);

    SlipstreamRegistry::Release(id);
    EXPECT_TRUE(SlipstreamRegistry::HasPair(id)) << "the second car still drafts it";
    SlipstreamRegistry::Release(id);
    EXPECT_FALSE(SlipstreamRegistry::HasPair(id));
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 2);
    ExpectPutAway(pair.first);
    ExpectPutAway(pair.second);
    // A surplus release must not push the free count above the pool size.
    SlipstreamRegistry::Release(id);  // a leader without a pair: nothing
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 2);
}

TEST_F(SlipstreamRegistryTest, WithEveryPairInUseFurtherLeadersShowNoneAndAReleasedPairIsReused) {
    engine::Transform& a = Car("A");
    engine::Transform& b = Car("B");
    engine::Transform& c = Car("C");
    SlipstreamRegistry::Attach(a.GetInstanceID(), a);
    SlipstreamRegistry::Attach(b.GetInstanceID(), b);
    SlipstreamRegistry::Attach(c.GetInstanceID(), c);
    // Running out is no error: the third leader simply has no streams.
    EXPECT_FALSE(SlipstreamRegistry::HasPair(c.GetInstanceID()));
    const auto pairOfA = SlipstreamRegistry::PairOf(a.GetInstanceID());
    SlipstreamRegistry::Release(a.GetInstanceID());
    engine::Transform& d = Car("D");
    SlipstreamRegistry::Attach(d.GetInstanceID(), d);
    // One pair was free, so D must get exactly the one A gave back.
    EXPECT_EQ(SlipstreamRegistry::PairOf(d.GetInstanceID()), pairOfA);
    EXPECT_EQ(Streams().size(), 4u) << "no stream is made during a race";
}

TEST_F(SlipstreamRegistryTest, ExitsAndRestartsPutEveryPairBackAndAnOpponentLeavingTakesItsOwn) {
    for (DataType reset :
         {DataType::StateRaceRestart_Activated, DataType::StateRaceExiting_Activated, DataType::StateMenuExiting_Activated}) {
        engine::Transform& a = Car("A");
        engine::Transform& b = Car("B");
        SlipstreamRegistry::Attach(a.GetInstanceID(), a);
        SlipstreamRegistry::Attach(b.GetInstanceID(), b);
        // Attached twice, so B has a count of two and a single ordinary release would not free its
        // pair.
        SlipstreamRegistry::Attach(b.GetInstanceID(), b);
        // An opponent leaving drops its pair at once. Its car may go away, and the streams are
        // parented to it.
        DataRouter::Publish(DataType::RaceOpponentDeactivated, engine::Ref<engine::Transform>(b));
        EXPECT_FALSE(SlipstreamRegistry::HasPair(b.GetInstanceID())) << "however many follow it";
        EXPECT_TRUE(SlipstreamRegistry::HasPair(a.GetInstanceID()));
        // A's pair is still attached at this point, so the reset message has real work to do in
        // each round.
        DataRouter::Publish(reset, 0);
        EXPECT_FALSE(SlipstreamRegistry::HasPair(a.GetInstanceID()));
        EXPECT_EQ(SlipstreamRegistry::FreeCount(), 2);
        for (const ParticleSystem* stream : Streams()) {
            ExpectPutAway(stream);
        }
    }
}

TEST_F(SlipstreamRegistryTest, APairDestroyedWithItsLeaderIsMadeAgainAtTheNextReset) {
    engine::Transform& leader = Car("Leader");
    SlipstreamRegistry::Attach(leader.GetInstanceID(), leader);
    // The streams are children of the leader, so two of the four die with it.
    engine::DestroyImmediate(leader.gameObject());
    EXPECT_EQ(Streams().size(), 2u);
    // Reset replaces destroyed streams as well as collecting live ones, which brings the pool back
    // to full size.
    SlipstreamRegistry::Reset();
    EXPECT_EQ(Streams().size(), 4u);
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 2);
    engine::Transform& next = Car("Next");
    SlipstreamRegistry::Attach(next.GetInstanceID(), next);
    // The key is the ID and not the transform, so a second ID on the same transform takes a second
    // pair. Both pairs are thus shown to be usable again.
    SlipstreamRegistry::Attach(Car("Other").GetInstanceID(), next);
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 0);
}

TEST_F(SlipstreamRegistryTest, ANegativePoolSizeIsRefusedAndLeavesThePoolEmpty) {
    engine::LogCapture log;
    settings.particlesPoolSize = -3;
    // The second Initialize replaces the fixture's pool of two, and the refused size leaves zero
    // pairs behind.
    SlipstreamRegistry::Initialize(settings);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SlipstreamRegistry: the particle pool size is below 0"));
    EXPECT_EQ(SlipstreamRegistry::PoolSize(), 0);
    engine::Transform& leader = Car("Leader");
    SlipstreamRegistry::Attach(leader.GetInstanceID(), leader);
    // Attaching with an empty pool has to end quietly without a pair.
    EXPECT_FALSE(SlipstreamRegistry::HasPair(leader.GetInstanceID()));
}

}  // namespace
}  // namespace zephrin
