/*
 * Drafting is tested in three layers. The bonus counter runs alone on time steps; then the
 * component is fed speed and leader through Advance, which leaves out the physics query; and the
 * last test lets a real physics step search for the car ahead. Following a leader lowers the
 * body's drag, holds a pair from SlipstreamRegistry and, for the player, runs the counter whose
 * awards go out through DataRouter. Losing the leader or the speed undoes these together.
 */
#include "race/scoring/Slipstream.h"
#include "race/scoring/SlipstreamBonusCounter.h"
#include "race/scoring/SlipstreamRegistry.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;
using Award = std::pair<int32_t, int32_t>;

// Fifty steps make one second, so a step count divided by 50 gives the seconds in the tests below.
constexpr float kStep = 0.02f;

// ---- The bonus counter -------------------------------------------------------------------------------

/// Runs the counter for `steps` physics steps and gives (step, points, total) of every award.
std::vector<std::vector<int32_t>> Awards(SlipstreamBonusCounter& counter, int steps, int firstStep = 1) {
    std::vector<std::vector<int32_t>> awards;
    for (int i = 0; i < steps; ++i) {
        // Run gives an empty optional on steps that complete no period, so only real awards are
        // recorded.
        if (const auto award = counter.Run(kStep)) {
            awards.push_back({firstStep + i, award->points, award->total});
        }
    }
    return awards;
}

TEST(SlipstreamBonusCounter, PaysEveryWholePeriodWithTheRunningTotal) {
    // Two-second periods at 10 points: five seconds give two awards, at 2 s and 4 s.
    SlipstreamBonusCounter counter(10, 2.0f);
    // 2 s are 100 steps. The award must fall on exactly that step, although 0.02 has no exact
    // float value and the sum of the steps may be slightly off.
    const std::vector<std::vector<int32_t>> expected = {{100, 10, 10}, {200, 10, 20}};
    EXPECT_EQ(Awards(counter, 250), expected);
    // 250 steps are 5 s. Two periods use up 4 s and the last second is carried.
    EXPECT_NEAR(counter.carriedSec(), 1.0f, 1e-3f);
}

TEST(SlipstreamBonusCounter, PeriodsAndLongSteps) {
    struct Case {
        const char* name;
        float periodSec;
        float stepSec;
        int32_t points;
        int32_t total;
        float carriedSec;
    };
    // 4.5 s hold two periods of 2 s, so a single award pays 20 and carries 0.5 s. A period of zero
    // or less is replaced by 1 s, so 3.25 s pay three times and carry 0.25 s.
    const Case cases[] = {
        {"a step of several periods pays them all at once", 2.0f, 4.5f, 20, 20, 0.5f},
        {"a period of 0 counts as one second", 0.0f, 3.25f, 30, 30, 0.25f},
        {"a negative period counts as one second", -2.0f, 1.0f, 10, 10, 0.0f},
    };
    for (const Case& c : cases) {
        SlipstreamBonusCounter counter(10, c.periodSec);
        const auto award = counter.Run(c.stepSec);
        ASSERT_TRUE(award.has_value()) << c.name;
        EXPECT_EQ(award->points, c.points) << c.name;
        EXPECT_EQ(award->periods * 10, c.points) << c.name;
        EXPECT_EQ(award->total, c.total) << c.name;
        EXPECT_NEAR(counter.carriedSec(), c.carriedSec, 1e-4f) << c.name;
    }
}

TEST(SlipstreamBonusCounter, AResetLosesTheCarriedTimeAndRestartsTheTotal) {
    SlipstreamBonusCounter counter(10, 2.0f);
    EXPECT_EQ(Awards(counter, 175).size(), 1u);  // 3.5 s: one award, 1.5 s carried
    counter.Reset();
    // If the 1.5 s were kept, the next award would come after 25 steps with a total of 20.
    const std::vector<std::vector<int32_t>> expected = {{100, 10, 10}};
    EXPECT_EQ(Awards(counter, 100), expected) << "a full period again, and the total from 0";
}

TEST(SlipstreamBonusCounter, AnOpponentsCounterGivesNothing) {
    // A default-constructed counter is inactive and pays nothing, even over 20 s.
    SlipstreamBonusCounter counter;
    EXPECT_FALSE(counter.active());
    EXPECT_TRUE(Awards(counter, 1000).empty());
}

// ---- The component, fed step by step -----------------------------------------------------------------

class SlipstreamTest : public ::testing::Test {
protected:
    // The layers are set up before a body asks for one by name. The fixed time step equals kStep,
    // so steps fed by hand and real physics steps cover the same time.
    SlipstreamTest() {
        DataRouter::ResetForTests();
        GameLayers::Init();
        engine::Time::SetFixedDeltaTime(kStep);
        settings.particlesTemplate = "SlipstreamWind";
        settings.particlesPoolSize = 2;
        // Taken off the default body drag of 0.05, this gives the 0.04 expected while following.
        settings.dragReduction = 0.01f;
        settings.castDistance = 20.0f;
        // Compared with the squared speed, so the limit lies at about 22.4 m/s. The tests use 900,
        // which is 30 m/s.
        settings.minSpeedRigidSqr = 500;
        // Despite the field's name, these points are paid once per period of `nSeconds`, so 10
        // points every 2 s.
        settings.bonus.pointsPerSec = 10;
        settings.bonus.nSeconds = 2.0f;
        SlipstreamRegistry::Initialize(settings);
        context.RaceType = RaceType::FreeRide;
        DataRouter::Subscribe(DataType::Race_SlipstreamBonus, ObserverCallback::FromFunction(this, [this] {
            awards.push_back(DataRouter::GetData<Award>(DataType::Race_SlipstreamBonus));
        }, "award"));
    }
    ~SlipstreamTest() override {
        SlipstreamRegistry::ResetForTests();
        DataRouter::ResetForTests();
    }

    /// A car body without a controller, `drag` on its rigid body, on `layer` ("" for Default).
    engine::Rigidbody& Body(const char* name, Vector3 position, float drag = 0.05f, const char* layer = "") {
        engine::GameObject& object = engine::GameObject::Create(name);
        if (*layer != '\0') {
            object.SetLayer(engine::LayerMask::NameToLayer(layer));
        }
        object.transform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().SetSize({1.8f, 1.2f, 4.3f});
        auto& body = object.AddComponent<engine::Rigidbody>();
        // Without gravity the bodies stay level during physics steps, as there is no road under
        // them.
        body.SetUseGravity(false);
        body.SetDrag(drag);
        return body;
    }

    // `givesBonus` separates the player, who earns awards, from opponents, who just get the lower
    // drag.
    Slipstream& Follower(engine::Rigidbody& body, bool givesBonus) {
        auto& slipstream = body.gameObject().AddComponent<Slipstream>();
        slipstream.Setup(context, settings, body, givesBonus);
        return slipstream;
    }

    /// `steps` physics steps of the given telemetry.
    static void Steps(Slipstream& slipstream, int steps, float sqrSpeed, engine::Transform* leader) {
        for (int i = 0; i < steps; ++i) {
            // Advance takes the leader as given, so no cast is made and the bodies' positions play
            // no part.
            slipstream.Advance(sqrSpeed, leader, kStep);
        }
    }

    engine::TestWorld world;
    GameContext context;
    SlipstreamSettings settings;
    std::vector<Award> awards;
};

TEST_F(SlipstreamTest, FollowingALeaderLowersTheDragShowsItsPairAndPaysThePlayer) {
    engine::Rigidbody& player = Body("Player", {0, 0, 0});
    engine::Transform& leader = Body("Leader", {0, 0, 8}).transform();
    Slipstream& slipstream = Follower(player, true);

    Steps(slipstream, 1, 900.0f, &leader);
    // The effects start on the very first step behind a leader, without a waiting time.
    EXPECT_EQ(slipstream.LeaderId(), leader.GetInstanceID());
    EXPECT_FLOAT_EQ(player.drag(), 0.04f);
    EXPECT_TRUE(SlipstreamRegistry::HasPair(leader.GetInstanceID()));

    Steps(slipstream, 249, 900.0f, &leader);  // five seconds in all
    // Awards come at steps 100 and 200, each as its points and the running total.
    EXPECT_EQ(awards, (std::vector<Award>{{10, 10}, {10, 20}}));
    // The race record counts awards, not points: two and not 20.
    EXPECT_EQ(context.FreeRideResult.Slipstreams, 2);
    EXPECT_FLOAT_EQ(player.drag(), 0.04f) << "the reduction is applied once, not every step";

    // One step without a leader gives back the drag and the pair. A leader ID of 0 means that
    // nobody is followed.
    Steps(slipstream, 1, 900.0f, nullptr);
    EXPECT_EQ(slipstream.LeaderId(), 0);
    EXPECT_FLOAT_EQ(player.drag(), 0.05f);
    EXPECT_FALSE(SlipstreamRegistry::HasPair(leader.GetInstanceID()));
}

TEST_F(SlipstreamTest, LeavingTheSlipstreamForOneStepLosesTheCarriedTimeAndTheTotal) {
    engine::Rigidbody& player = Body("Player", {0, 0, 0});
    engine::Transform& leader = Body("Leader", {0, 0, 8}).transform();
    Slipstream& slipstream = Follower(player, true);
    struct Case {
        const char* name;
        float sqrSpeed;
        engine::Transform* leader;
    };
    // Both ways of breaking off have the same effect. A squared speed of 499 is below the limit of
    // 500, even though the leader is still there.
    const Case breaks[] = {
        {"nothing ahead", 900.0f, nullptr},
        {"too slow behind the leader", 499.0f, &leader},
    };
    for (const Case& c : breaks) {
        awards.clear();
        Steps(slipstream, 150, 900.0f, &leader);  // 3 s: one award, 1 s carried
        Steps(slipstream, 1, c.sqrSpeed, c.leader);
        EXPECT_EQ(slipstream.LeaderId(), 0) << c.name;
        EXPECT_FLOAT_EQ(player.drag(), 0.05f) << c.name;
        // With the carried second, the award would come after 50 steps, so 99 steps without one
        // prove that it was lost.
        Steps(slipstream, 99, 900.0f, &leader);
        EXPECT_EQ(awards, (std::vector<Award>{{10, 10}})) << c.name << ": the carried second was lost";
        Steps(slipstream, 1, 900.0f, &leader);
        EXPECT_EQ(awards, (std::vector<Award>{{10, 10}, {10, 10}})) << c.name << ": the total restarted at 0";
        // Ends the draft, so the next case starts with an empty counter.
        Steps(slipstream, 1, 900.0f, nullptr);
    }
}

TEST_F(SlipstreamTest, ANewLeaderTakesOverThePairAndTheReductionStaysOne) {
    engine::Rigidbody& player = Body("Player", {0, 0, 0});
    engine::Transform& first = Body("First", {0, 0, 8}).transform();
    engine::Transform& second = Body("Second", {0, 0, 5}).transform();
    Slipstream& slipstream = Follower(player, true);
    Steps(slipstream, 1, 900.0f, &first);
    // The switch happens within one step, with no gap between the leaders. The first pair goes
    // back and the second leader gets one, so one stays free.
    Steps(slipstream, 1, 900.0f, &second);
    EXPECT_EQ(slipstream.LeaderId(), second.GetInstanceID());
    EXPECT_FALSE(SlipstreamRegistry::HasPair(first.GetInstanceID()));
    EXPECT_TRUE(SlipstreamRegistry::HasPair(second.GetInstanceID()));
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 1);
    // Adding the reductions up would leave 0.03.
    EXPECT_FLOAT_EQ(player.drag(), 0.04f) << "the drag of a new leader replaces the old one's";
}

TEST_F(SlipstreamTest, AnOpponentIsPulledButEarnsNothing) {
    engine::Rigidbody& opponent = Body("Opponent", {0, 0, 0});
    engine::Transform& leader = Body("Player", {0, 0, 8}).transform();
    Slipstream& slipstream = Follower(opponent, false);
    // Six seconds, in which a player would have earned three awards.
    Steps(slipstream, 300, 900.0f, &leader);
    EXPECT_FLOAT_EQ(opponent.drag(), 0.04f);
    EXPECT_TRUE(awards.empty());
    EXPECT_EQ(context.FreeRideResult.Slipstreams, 0);
}

TEST_F(SlipstreamTest, OutsideFreeRidesTheAwardIsPublishedButNotCounted) {
    context.RaceType = RaceType::OpponentRace;
    engine::Rigidbody& player = Body("Player", {0, 0, 0});
    engine::Transform& leader = Body("Leader", {0, 0, 8}).transform();
    Steps(Follower(player, true), 100, 900.0f, &leader);
    EXPECT_EQ(awards, (std::vector<Award>{{10, 10}}));
    // Every free-ride record is checked, since the award is counted by race type and this race has
    // none of them.
    EXPECT_EQ(context.FreeRideResult.Slipstreams + context.FreeRideGMResult.Slipstreams +
                  context.FreeRideNewResult.Slipstreams,
              0);
}

TEST_F(SlipstreamTest, WithEveryPairInUseTheDragStillDrops) {
    std::vector<engine::Transform*> leaders;
    // Three leaders for two pairs, in lanes 10 m apart.
    for (int i = 0; i < 3; ++i) {
        leaders.push_back(&Body(("Leader " + std::to_string(i)).c_str(), {10.0f * i, 0, 8}).transform());
    }
    std::vector<engine::Rigidbody*> followers;
    for (int i = 0; i < 3; ++i) {
        engine::Rigidbody& body = Body(("Follower " + std::to_string(i)).c_str(), {10.0f * i, 0, 0});
        Steps(Follower(body, false), 1, 900.0f, leaders[static_cast<std::size_t>(i)]);
        followers.push_back(&body);
    }
    EXPECT_TRUE(SlipstreamRegistry::HasPair(leaders[0]->GetInstanceID()));
    EXPECT_TRUE(SlipstreamRegistry::HasPair(leaders[1]->GetInstanceID()));
    EXPECT_FALSE(SlipstreamRegistry::HasPair(leaders[2]->GetInstanceID()));
    // The drag does not depend on getting a pair: streams are for show, and a follower without
    // them is pulled just the same.
    EXPECT_FLOAT_EQ(followers[2]->drag(), 0.04f);
}

TEST_F(SlipstreamTest, DisablingOrDestroyingTheComponentGivesTheDragBack) {
    engine::Rigidbody& player = Body("Player", {0, 0, 0});
    engine::Transform& leader = Body("Leader", {0, 0, 8}).transform();
    Slipstream& slipstream = Follower(player, true);
    // 1.5 s, short of an award, so there is carried time for the disabling to clear.
    Steps(slipstream, 75, 900.0f, &leader);
    slipstream.SetEnabled(false);
    EXPECT_FLOAT_EQ(player.drag(), 0.05f);
    EXPECT_FALSE(SlipstreamRegistry::HasPair(leader.GetInstanceID()));
    EXPECT_EQ(slipstream.counter().carriedSec(), 0.0f);
    slipstream.SetEnabled(true);
    // Following again after being enabled gives destruction a lowered drag and a held pair to
    // undo.
    Steps(slipstream, 1, 900.0f, &leader);
    // Just the component goes. The body stays, so its drag can still be read.
    engine::DestroyImmediate(slipstream);
    EXPECT_FLOAT_EQ(player.drag(), 0.05f);
    EXPECT_EQ(SlipstreamRegistry::FreeCount(), 2);
}

TEST_F(SlipstreamTest, ACarControllerTakesTheReductionOffItsTunedBodyDrag) {
    engine::GameObject& carTemplate = engine::GameObject::CreateTemplate("Car");
    carTemplate.AddComponent<engine::Rigidbody>().SetDrag(0.05f);
    // Set on the template so that the instantiated car has it from the start.
    carTemplate.AddComponent<CarController>().usePhysicalDriveAndDrag = false;
    CarController& car = *engine::Instantiate(carTemplate).GetComponent<CarController>();
    engine::Transform& leader = Body("Leader", {0, 0, 8}).transform();
    Slipstream& slipstream = Follower(*car.Rigid, true);
    Steps(slipstream, 1, 900.0f, &leader);
    // For a car with a controller the reduction is stored there, and the controller works out the
    // body's drag from its own tuned value.
    EXPECT_FLOAT_EQ(car.dragReduction, 0.01f);
    EXPECT_FLOAT_EQ(car.Rigid->drag(), 0.04f);
    car.SetBodyDrag(0.08f);  // tuning while following keeps the reduction
    // 0.08 - 0.01: the new tuning and the current reduction are combined.
    EXPECT_FLOAT_EQ(car.Rigid->drag(), 0.07f);
    Steps(slipstream, 1, 900.0f, nullptr);
    EXPECT_FLOAT_EQ(car.dragReduction, 0.0f);
    // Leaving gives the tuned 0.08. Writing back a drag remembered from the start would bring 0.05
    // and lose the tuning.
    EXPECT_FLOAT_EQ(car.Rigid->drag(), 0.08f);
}

// ---- The cast ahead, on real bodies ------------------------------------------------------------------

TEST_F(SlipstreamTest, EachPhysicsStepLooksForACarAheadOnTheVehicleLayers) {
    struct Case {
        const char* name;
        Vector3 leaderAt;
        const char* leaderLayer;
        float speedMs;
        bool follows;
    };
    // The bodies are 4.3 m long and 1.8 m wide. At 26 m the gap from nose to tail is 21.7 m,
    // beyond the 20 m cast, and 3.5 m to the side leaves 1.7 m between the flanks. 22 m/s squared
    // is 484.
    const Case cases[] = {
        {"AI car 10 m ahead", {0, 0, 10}, "AiVehicle", 30.0f, true},
        {"the player car ahead of an opponent", {0, 0, 10}, "PlayerVehicle", 30.0f, true},
        {"a car beyond the cast distance", {0, 0, 26}, "AiVehicle", 30.0f, false},
        {"a car in the next lane", {3.5f, 0, 10}, "AiVehicle", 30.0f, false},
        {"something not on a vehicle layer", {0, 0, 10}, "Road", 30.0f, false},
        {"too slow to draft: 22 m/s squared is below 500", {0, 0, 10}, "AiVehicle", 22.0f, false},
    };
    for (const Case& c : cases) {
        // The follower is on a vehicle layer itself, so the cases without a leader also show that
        // the search does not pick up its own collider.
        engine::Rigidbody& player = Body("Player", {0, 0, 0}, 0.05f, "PlayerVehicle");
        engine::Rigidbody& leader = Body("Leader", c.leaderAt, 0.05f, c.leaderLayer);
        player.SetVelocity({0, 0, c.speedMs});
        // Equal speeds keep the gap constant during the step.
        leader.SetVelocity({0, 0, c.speedMs});
        Slipstream& slipstream = Follower(player, true);
        world.FixedStep();
        EXPECT_EQ(slipstream.LeaderId(), c.follows ? leader.transform().GetInstanceID() : 0) << c.name;
        EXPECT_FLOAT_EQ(player.drag(), c.follows ? 0.04f : 0.05f) << c.name;
        // Both cars are removed at once, or the next case's cast could find bodies from this one.
        engine::DestroyImmediate(player.gameObject());
        engine::DestroyImmediate(leader.gameObject());
    }
}

}  // namespace
}  // namespace zephrin
