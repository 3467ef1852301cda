/*
 * Checks the scoring bonus for drifting behind a leader, first as a bare calculation and then as a
 * component driven by messages. The table test calls TwinDrift::Evaluate() directly with made-up
 * positions. The fixture tests build two moving bodies, publish race messages through DataRouter,
 * step the world and look at what the component publishes in return. They send the loaded message
 * first, since that decides whether the component stays enabled.
 */
#include "core/messages/DataRouter.h"
#include "core/messages/RaceType.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "race/scoring/TwinDrift.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

TwinDriftConfig Tandem() {
    TwinDriftConfig config;
    config.minKoeff = 1.0f;
    config.maxKoeff = 2.0f;
    config.minDistance = 5.0f;
    config.maxDistance = 15.0f;
    return config;
}

TEST(TwinDriftCoefficient, FullOnlyCloseBehindTheLeaderAndFadingBySquaredDistanceToMaxDistance) {
    struct Case {
        const char* label;
        Vector3 leader;
        // The player's velocity. Its direction, not the rotation of a body, decides what counts as
        // behind, because Evaluate() is given no rotation.
        Vector3 velocity;
        float koeff;
        // How far the fade has gone, 0 to 1. It stays 0 when the player is not behind, so a
        // coefficient of 1 means too far away if t is 1 and out of place if t is 0.
        float t;
    };
    // (10² - 5²) / (15² - 5²) = 0.375
    const Case cases[] = {
        {"behind within minDistance", {0, 0, 3}, {0, 0, 10}, 2.0f, 0.0f},
        {"behind at minDistance", {0, 0, 5}, {0, 0, 10}, 2.0f, 0.0f},
        {"behind between the distances", {0, 0, 10}, {0, 0, 10}, 1.625f, 0.375f},
        {"behind at maxDistance", {0, 0, 15}, {0, 0, 10}, 1.0f, 1.0f},
        {"behind beyond maxDistance", {0, 0, 40}, {0, 0, 10}, 1.0f, 1.0f},
        {"behind and sliding sideways", {0, 0, 10}, {6, 0, 8}, 1.625f, 0.375f},
        {"beside", {5, 0, 0}, {0, 0, 10}, 1.0f, 0.0f},
        {"ahead of the leader", {0, 0, -3}, {0, 0, 10}, 1.0f, 0.0f},
        {"standing still", {0, 0, 3}, {0, 0, 0}, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The player stands at the origin, so the leader's position is also the offset. At 10 m t
        // is 0.375 and the coefficient 2 - 0.375 x (2 - 1) = 1.625.
        const TwinDrift::Share share = TwinDrift::Evaluate(Tandem(), Vector3::zero, c.velocity, c.leader);
        EXPECT_FLOAT_EQ(share.koeff, c.koeff) << c.label;
        EXPECT_FLOAT_EQ(share.t, c.t) << c.label;
    }
    TwinDriftConfig point = Tandem();
    // Equal limits would make the fade divide by 5² - 5² = 0. The leader at 9 m lies beyond both
    // limits and still has to give the full 2.
    point.maxDistance = point.minDistance;
    EXPECT_FLOAT_EQ(TwinDrift::Evaluate(point, Vector3::zero, {0, 0, 1}, {0, 0, 9}).koeff, 2.0f)
        << "equal distances give no fade";
}

/// A player body moving at 10 m/s along +Z and a leader 10 m ahead moving alike; every coefficient
/// and fraction published is recorded.
class TwinDriftTest : public ::testing::Test {
protected:
    TwinDriftTest() {
        DataRouter::ResetForTests();
        engine::Physics::ResetSettings();
        engine::Time::SetFixedDeltaTime(0.02f);
        DataRouter::Subscribe(DataType::RaceDPExternalKoeff1,
                              ObserverCallback::FromFunction(
                                  this, [this] { koeffs.push_back(DataRouter::GetData<float>(DataType::RaceDPExternalKoeff1)); },
                                  "koeff"));
        DataRouter::Subscribe(DataType::RaceTwinDrift,
                              ObserverCallback::FromFunction(
                                  this, [this] { fractions.push_back(DataRouter::GetData<float>(DataType::RaceTwinDrift)); },
                                  "fraction"));
    }
    // Runs before the members are destroyed, so the router is reset while the lists the callbacks
    // write to still exist.
    ~TwinDriftTest() override {
        engine::Physics::ResetSettings();
        DataRouter::ResetForTests();
    }

    static engine::GameObject& Moving(std::string name, Vector3 position) {
        engine::GameObject& object = engine::GameObject::Create(std::move(name));
        object.transform().SetPosition(position);
        auto& body = object.AddComponent<engine::Rigidbody>();
        // Without gravity and with equal velocities the two bodies keep their 10 m gap while the
        // world steps.
        body.SetUseGravity(false);
        body.SetVelocity(Vector3(0, 0, 10));
        return object;
    }

    TwinDrift& Player(bool configured = true, bool withLeader = true) {
        engine::GameObject& leader = Moving("Ghost", Vector3(0, 0, 10));
        auto& twin = Moving("Player", Vector3::zero).AddComponent<TwinDrift>();
        if (configured) twin.Configure(Tandem());
        // The ghost object exists either way; without a leader the component is just not told of
        // it.
        if (withLeader) twin.SetLeader(leader.transform());
        return twin;
    }

    static void Loaded(RaceType type) { DataRouter::Publish(DataType::StateRaceLoaded_Activated, type); }

    engine::TestWorld world{0.02};
    std::vector<float> koeffs;
    std::vector<float> fractions;
};

TEST_F(TwinDriftTest, ALoadedTandemRaceStartsAtMinKoeffAndAnyOtherRaceOrAMissingPartSwitchesItOff) {
    struct Case {
        const char* label;
        RaceType type;
        bool configured;
        bool leader;
        bool stays;
    };
    const Case cases[] = {
        {"tandem", RaceType::Tandem, true, true, true},
        {"single player", RaceType::SinglePlayer, true, true, false},
        {"no configuration", RaceType::Tandem, false, true, false},
        {"no leader", RaceType::Tandem, true, false, false},
    };
    for (const Case& c : cases) {
        koeffs.clear();
        fractions.clear();
        TwinDrift& twin = Player(c.configured, c.leader);
        // Before a race is loaded the coefficient is already a neutral 1, even without a
        // configuration.
        EXPECT_FLOAT_EQ(twin.Koeff(), 1.0f) << c.label;
        Loaded(c.type);
        EXPECT_EQ(twin.enabled(), c.stays) << c.label;
        EXPECT_EQ(koeffs, c.stays ? std::vector<float>{1.0f} : std::vector<float>{}) << c.label;
        EXPECT_EQ(fractions, c.stays ? std::vector<float>{0.0f} : std::vector<float>{}) << c.label;
        // Removed so that the next case's message does not reach this component as well.
        engine::DestroyImmediate(twin.gameObject());
    }
}

TEST_F(TwinDriftTest, WhileDriftingTheCoefficientFollowsTheLeaderAndFallsBackWhenTheDriftStops) {
    TwinDrift& twin = Player();
    Loaded(RaceType::Tandem);
    world.FixedStep();
    EXPECT_EQ(koeffs.size(), 1u) << "not drifting yet";
    DataRouter::Publish(DataType::RaceDrift, int32_t{1});
    world.FixedStep();
    ASSERT_EQ(koeffs.size(), 2u);
    // The gap comes from simulated positions here, hence a wider tolerance than in the table test.
    EXPECT_NEAR(koeffs.back(), 1.625f, 1e-3f);
    EXPECT_NEAR(fractions.back(), 0.375f, 1e-3f);
    EXPECT_NEAR(twin.Koeff(), 1.625f, 1e-3f);

    // No step runs between the message and the checks, so the fallback has to be published in
    // answer to the message itself.
    DataRouter::Publish(DataType::RaceNoDriftTimeout, 2.0f);
    EXPECT_EQ(koeffs.back(), 1.0f);
    EXPECT_EQ(fractions.back(), 0.0f);
    const std::size_t published = koeffs.size();
    DataRouter::Publish(DataType::RaceNoDriftTimeout, 2.0f);
    world.FixedStep();
    EXPECT_EQ(koeffs.size(), published) << "already at minKoeff and no longer drifting";
}

TEST_F(TwinDriftTest, TheRaceEndingMessagesSwitchItOff) {
    for (DataType key : {DataType::StateRacePostFinish_Activated, DataType::StateRaceRestart_Activated,
                         DataType::StateRaceEnd_Activated}) {
        TwinDrift& twin = Player();
        Loaded(RaceType::Tandem);
        DataRouter::Publish(key, int32_t{0});
        EXPECT_FALSE(twin.enabled()) << DataTypeName(key);
        // Loading has already published a 1, so the list is emptied to leave only what the drift
        // message and the step might add.
        koeffs.clear();
        DataRouter::Publish(DataType::RaceDrift, int32_t{1});
        world.FixedStep();
        EXPECT_TRUE(koeffs.empty()) << DataTypeName(key);
        engine::DestroyImmediate(twin.gameObject());
    }
}

}  // namespace
}  // namespace zephrin
