/*
 * Checks what happens when a police car falls behind and asks to be moved forward. A registered
 * car has a despawn time: before it, the request runs the car's own jump; after it, or once the
 * car is wrecked, the car is handed back through a callback and a respawn is scheduled. Requests
 * arrive over the message hub, and time passes only through the frames that the tests run.
 */
#include "world/traffic/CopFastForward.h"

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "core/messages/DataRouter.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

/// A fast-forward with a 10 s lifetime and a 3 s respawn delay, driven by frames of 0.1 s; records
/// which cars were handed back, how many respawns came and how many jumps ahead ran.
class CopFastForwardTest : public ::testing::Test {
protected:
    CopFastForwardTest() : world(0.1) {
        DataRouter::ResetForTests();
        CopSettings settings;
        settings.despawnDelay = 10.0f;
        // Equal bounds take the chance out of the delay, so a respawn is due exactly 3 s after the
        // despawn.
        settings.respawnDelay = {3.0f, 3.0f};
        fastForward = std::make_unique<CopFastForward>(
            settings, engine::Ref<engine::Component>(host), [this](AICarController& ai) { finished.push_back(&ai); },
            [this] { ++respawns; });
    }
    ~CopFastForwardTest() override {
        // Destroyed before the hub is reset and while the host and the lists its callbacks write
        // to still exist.
        fastForward.reset();
        DataRouter::ResetForTests();
    }

    AICarController& MakeCop() {
        engine::GameObject& object = engine::GameObject::Create("Police");
        // Switched off, so the car controller doesn't act during the frames.
        object.AddComponent<CarController>().SetEnabled(false);
        return object.AddComponent<AICarController>();
    }

    /// Publishes the police AI's request for the car; true when its jump ahead ran.
    bool FallBehind(AICarController& ai) {
        // False covers both an ignored request and a despawn; the list of finished cars tells the
        // two apart.
        bool jumped = false;
        DataRouter::Publish(DataType::Race_Cop_FastForward,
                            CopFastForwardRequest{engine::Ref<AICarController>(ai), [&jumped] { jumped = true; }});
        return jumped;
    }

    /// Frames until scaled game time reaches `seconds` (from the test's start).
    void RunUntil(float seconds) {
        // The margin absorbs rounding in the summed 0.1 s steps; without it a time of 9.9999 would
        // cost one frame too many.
        while (engine::Time::time() < seconds - 1e-3f) {
            world.Frame();
        }
    }

    engine::TestWorld world;
    engine::CallRecorder& host = engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    std::unique_ptr<CopFastForward> fastForward;
    std::vector<AICarController*> finished;
    int respawns = 0;
};

TEST_F(CopFastForwardTest, AYoungCarJumpsAheadAndASpentOneIsDespawnedAndReplacedAfterTheDelay) {
    AICarController& cop = MakeCop();
    fastForward->Register(cop);
    float until = 0.0f;
    ASSERT_TRUE(fastForward->TryGetDespawnTime(cop, until));
    EXPECT_NEAR(until, engine::Time::time() + 10.0f, 1e-4f);

    // The lifetime ends 10 s after registration, so the two requests come at about 9 s and 11 s,
    // one on each side of the limit.
    RunUntil(until - 1.0f);
    EXPECT_TRUE(FallBehind(cop)) << "1 s before its lifetime ends the car jumps forward";
    EXPECT_TRUE(finished.empty());

    RunUntil(until + 1.0f);
    EXPECT_FALSE(FallBehind(cop)) << "1 s after, it is despawned instead";
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], &cop);
    EXPECT_FALSE(fastForward->TryGetDespawnTime(cop, until)) << "the car is forgotten";
    EXPECT_EQ(fastForward->PendingRespawns(), 1u);

    const float despawnedAt = engine::Time::time();
    // 2.9 s and 3.1 s enclose the 3 s delay with one frame of room on either side.
    RunUntil(despawnedAt + 2.9f);
    EXPECT_EQ(respawns, 0);
    RunUntil(despawnedAt + 3.1f);
    EXPECT_EQ(respawns, 1) << "the replacement comes after the respawn delay";
    EXPECT_EQ(fastForward->PendingRespawns(), 0u);

    EXPECT_FALSE(FallBehind(cop)) << "a second request for a forgotten car is ignored";
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(CopFastForwardTest, AWreckedCarIsDespawnedOnItsNextRequestHoweverYoung) {
    // A wreck must be recognised both through the link held by the car controller and, without
    // that link, through the component on the same object.
    for (const bool damageOnCar : {true, false}) {
        SCOPED_TRACE(damageOnCar ? "crash damage linked from the car" : "crash damage only on the object");
        finished.clear();
        AICarController& cop = MakeCop();
        auto& damage = cop.gameObject().AddComponent<CarCrashDamage>();
        if (damageOnCar) {
            cop.GetComponent<CarController>()->SetCrashDamage(&damage);
        }
        fastForward->Register(cop);
        EXPECT_TRUE(FallBehind(cop)) << "intact: it jumps ahead";
        damage.state.wrecked = true;  // a car the race has switched off, wrecked before
        EXPECT_FALSE(FallBehind(cop));
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0], &cop);
    }
}

TEST_F(CopFastForwardTest, UnknownCarsAreIgnoredAndClearForgetsCarsAndCancelsRespawns) {
    AICarController& stranger = MakeCop();
    EXPECT_FALSE(FallBehind(stranger)) << "not a registered police car: neither a jump nor a despawn";
    // A request without a car and without a jump must pass without effect.
    DataRouter::Publish(DataType::Race_Cop_FastForward, CopFastForwardRequest{});
    EXPECT_TRUE(finished.empty());

    AICarController& spent = MakeCop();
    AICarController& young = MakeCop();
    fastForward->Register(spent);
    // The first car was registered at 0 s and is spent after 10 s. The second is registered at
    // 10.5 s and would live to 20.5 s, so its refusal after Clear can't be due to age.
    RunUntil(10.5f);
    fastForward->Register(young);
    FallBehind(spent);
    EXPECT_EQ(fastForward->PendingRespawns(), 1u);

    fastForward->Clear();
    EXPECT_EQ(fastForward->PendingRespawns(), 0u);
    EXPECT_FALSE(FallBehind(young)) << "cleared cars are forgotten";
    // The cancelled respawn would have come at about 13.5 s.
    RunUntil(15.0f);
    EXPECT_EQ(respawns, 0) << "the pending respawn was cancelled";
    EXPECT_EQ(finished.size(), 1u);
}

}  // namespace
}  // namespace zephrin
