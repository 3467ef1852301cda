/*
 * Sends hand-made collisions through the crash path of an endurance race, first into the detector
 * component alone and then through the race rules that put it on the player car. Hit builds a
 * collision that goes straight into OnCollisionEnter, so no bodies have to meet, and game time
 * moves only when a test calls Wait. In the full path, activation arms the detector, a hard hit
 * after the grace time ends the race, and the outcome comes back through DataRouter and the
 * context.
 */
#include "race/scoring/EnduranceCollisionDetector.h"
#include "race/scoring/EnduranceRaceRules.h"

#include "car/CarController.h"
#include "car/testing/RunningRace.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

engine::Collision Hit(Vector3 relativeVelocity, std::vector<std::pair<Vector3, Vector3>> pointsAndNormals) {
    engine::Collision collision;
    collision.relativeVelocity = relativeVelocity;
    for (const auto& [point, normal] : pointsAndNormals) {
        engine::ContactPoint contact;
        contact.point = point;
        contact.normal = normal;
        collision.contacts.push_back(contact);
    }
    return collision;
}

struct Fired {
    float impact = 0.0f;
    Vector3 point;
    Vector3 normal;
};

class EnduranceCrashTest : public ::testing::Test {
protected:
    // The router is static state shared by the whole process, so it is emptied on both sides; a
    // leftover subscription would call a lambda whose captured locals are gone.
    EnduranceCrashTest() { DataRouter::ResetForTests(); }
    ~EnduranceCrashTest() override { DataRouter::ResetForTests(); }

    /// Seconds of game time, in frames of 0.02 s.
    void Wait(float seconds) { world.Frame(static_cast<int>(seconds / 0.02f + 0.5f)); }

    engine::TestWorld world;
    GameContext context;
};

TEST_F(EnduranceCrashTest, OnlySidewaysImpactsAboveTheMinimumCountAndTheLargestContactIsReported) {
    struct Case {
        const char* what;
        engine::Collision collision;
        std::optional<float> impact;
    };
    const Vector3 wall(-1.0f, 0.0f, 0.0f);
    // Impact is the horizontal relative velocity along the contact normal. Head-on gives (-15)(-1)
    // + 3 * 0 = 15. The glancing row gives 12 * (-0.6) + 12 * 0.6 = 0, although its speed is about
    // 17. The contacts of the last row are worth 12, 20 and 0, and 20 wins.
    const Case cases[] = {
        {"head-on into a wall", Hit({-15.0f, 0.0f, 3.0f}, {{{1, 0, 0}, wall}}), 15.0f},
        {"landing on the ground", Hit({0.0f, -30.0f, 0.0f}, {{{0, 0, 0}, {0.0f, 1.0f, 0.0f}}}), std::nullopt},
        {"the fall is no sideways impact", Hit({0.0f, -30.0f, 2.0f}, {{{1, 0, 0}, {-0.9f, 0.3f, 0.0f}}}),
         std::nullopt},
        {"below the minimum", Hit({-9.0f, 0.0f, 0.0f}, {{{1, 0, 0}, wall}}), std::nullopt},
        {"a glancing hit uses the normal's horizontal part",
         Hit({12.0f, 0.0f, 12.0f}, {{{1, 0, 0}, {-0.6f, 0.4f, 0.6f}}}), 0.0f},
        {"the largest of the contacts", Hit({-20.0f, 0.0f, 0.0f}, {{{1, 0, 0}, {-0.6f, 0.0f, 0.8f}},
                                                                  {{2, 0, 0}, wall},
                                                                  {{3, 0, 0}, {0.0f, -1.0f, 0.0f}}}),
         20.0f},
    };
    for (const Case& c : cases) {
        // A new car per row keeps the once-per-arming state of one row from silencing the next.
        auto& detector = engine::GameObject::Create("Car").AddComponent<EnduranceCollisionDetector>();
        std::vector<Fired> fired;
        detector.Arm(10.0f, 0.0f, [&fired](float impact, Vector3 point, Vector3 normal) {
            fired.push_back({impact, point, normal});
        });
        detector.OnCollisionEnter(c.collision);
        // The glancing row holds 0 instead of no value, so silence is expected both for an empty
        // impact and for one under the armed minimum of 10.
        if (!c.impact || *c.impact < 10.0f) {
            EXPECT_TRUE(fired.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(fired.size(), 1u) << c.what;
        EXPECT_NEAR(fired[0].impact, *c.impact, 1e-4f) << c.what;
        EXPECT_EQ(fired[0].normal, wall) << c.what << ": the contact's own normal";
        // The row expecting 20 wins with its second contact, at x = 2; the head-on row has its
        // only contact at x = 1.
        EXPECT_EQ(fired[0].point, c.impact == 20.0f ? Vector3(2, 0, 0) : Vector3(1, 0, 0)) << c.what;
        detector.OnCollisionEnter(c.collision);
        EXPECT_EQ(fired.size(), 1u) << c.what << ": at most once per arming";
    }
}

TEST_F(EnduranceCrashTest, TheGraceSecondsAfterArmingIgnoreEveryCollision) {
    auto& detector = engine::GameObject::Create("Car").AddComponent<EnduranceCollisionDetector>();
    int fired = 0;
    // The minimum is 5 and the grace time 2 s. The waits put the hits at 1.9 s and 2.1 s, on
    // either side of that limit, and their impact of 30 would count at once without it.
    detector.Arm(5.0f, 2.0f, [&fired](float, Vector3, Vector3) { ++fired; });
    const engine::Collision crash = Hit({-30.0f, 0.0f, 0.0f}, {{{1, 0, 0}, {-1.0f, 0.0f, 0.0f}}});
    Wait(1.9f);
    detector.OnCollisionEnter(crash);
    EXPECT_EQ(fired, 0);
    Wait(0.2f);
    detector.OnCollisionEnter(crash);
    EXPECT_EQ(fired, 1);

    detector.Arm(-3.0f, -1.0f, [&fired](float, Vector3, Vector3) { ++fired; });
    // The hit follows the arming with no wait and is worth only 0.5, so it can count only with no
    // grace time and a minimum below 0.5.
    detector.OnCollisionEnter(Hit({-0.5f, 0.0f, 0.0f}, {{{1, 0, 0}, {-1.0f, 0.0f, 0.0f}}}));
    EXPECT_EQ(fired, 2) << "negative limits count as 0 and arming fires again";
}

TEST_F(EnduranceCrashTest, AHardCrashEndsTheEnduranceRaceCrashedAndWrecksTheCarWhenItHasCrashDamage) {
    const testing::RunningRace race;
    context.SelectedEnduranceData = std::make_shared<EnduranceData>();
    context.SelectedEnduranceData->RanksDistances = {1000};
    context.SelectedEnduranceData->RanksNames = {"Bronze"};
    context.SelectedEnduranceData->CrashRelativeVelocity = 12.0f;
    context.SelectedEnduranceData->CrashGraceDuration = 1.0f;
    std::vector<RaceResult> results;
    DataRouter::Subscribe(DataType::RaceEnduranceResult,
                          ObserverCallback::FromFunction(
                              &results,
                              [&results] {
                                  results.push_back(DataRouter::GetData<RaceResult>(DataType::RaceEnduranceResult));
                              },
                              "result"));
    const engine::Collision crash = Hit({-20.0f, 0.0f, 0.0f}, {{{1, 0, 0}, {-1.0f, 0.0f, 0.0f}}});

    for (bool withDamage : {true, false}) {
        results.clear();
        engine::GameObject& object = engine::GameObject::Create("PlayerCar");
        object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        CarCrashDamage* damage = withDamage ? &object.AddComponent<CarCrashDamage>() : nullptr;
        CarController& car = object.AddComponent<CarController>();
        // The car has to be in the context before Activate, which puts the detector on it.
        context.PlayerCar = engine::Ref<CarController>(car);
        EnduranceRaceRules rules(context);
        rules.Activate();
        auto* detector = object.GetComponent<EnduranceCollisionDetector>();
        ASSERT_NE(detector, nullptr) << "activation puts a crash detector on the player car";
        detector->OnCollisionEnter(crash);
        EXPECT_TRUE(results.empty()) << "inside the grace second";
        Wait(1.1f);
        // 400 is short of the only rank at 1000, so this distance does not end the race itself; it
        // is what the crash result must report.
        DataRouter::Publish(DataType::RaceDistance, 400.0);
        detector->OnCollisionEnter(crash);
        EXPECT_EQ(results, std::vector<RaceResult>{RaceResult::Crashed});
        EXPECT_EQ(context.EnduranceResult.Distance, 400);
        if (damage != nullptr) {
            EXPECT_TRUE(damage->IsWrecked());
        }
        // Activating again re-arms the detector and the wait uses up the new grace second, so only
        // the deactivation can explain why the next hit is ignored.
        rules.Deactivate();
        rules.Activate();
        Wait(1.1f);
        rules.Deactivate();
        detector->OnCollisionEnter(crash);
        EXPECT_EQ(results.size(), 1u) << "a deactivated race hears no crash";
    }
}

TEST_F(EnduranceCrashTest, WithoutAPlayerCarTheRaceStillRunsByDistance) {
    context.SelectedEnduranceData = std::make_shared<EnduranceData>();
    context.SelectedEnduranceData->RanksDistances = {1000};
    context.SelectedEnduranceData->RanksNames = {"Bronze"};
    int results = 0;
    DataRouter::Subscribe(DataType::RaceEnduranceResult,
                          ObserverCallback::FromFunction(&results, [&results] { ++results; }, "result"));
    EnduranceRaceRules rules(context);
    // PlayerCar is left unset, so there is no object to carry a detector and activation has to go
    // on without one.
    rules.Activate();
    DataRouter::Publish(DataType::RaceDistance, 1000.0);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(context.EnduranceResult.Result, RaceResult::Ok);
}

}  // namespace
}  // namespace zephrin
