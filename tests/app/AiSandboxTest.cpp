#include "app/AiSandbox.h"

#include "core/services/GameLayers.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace zephrin::app {
namespace {

std::shared_ptr<FreeRideData> Level(int32_t randomMin, int32_t randomMax) {
    auto level = std::make_shared<FreeRideData>();
    level->TrafficRandomMin = randomMin;
    level->TrafficRandomMax = randomMax;
    return level;
}

TEST(AiSandbox, TheDensestLevelHasTheHighestCountRangeThenTheFirstKey) {
    EXPECT_EQ(AiSandbox::DensestFreeRideLevel({}), "");
    EXPECT_EQ(AiSandbox::DensestFreeRideLevel({{"a", Level(1, 3)}, {"b", Level(2, 4)}, {"c", Level(0, 2)}}), "b");
    EXPECT_EQ(AiSandbox::DensestFreeRideLevel({{"a", Level(1, 4)}, {"b", Level(2, 4)}}), "b");  // more at least
    EXPECT_EQ(AiSandbox::DensestFreeRideLevel({{"b", Level(2, 4)}, {"a", Level(2, 4)}, {"n", nullptr}}), "a");
}

TEST(AiSandbox, SummaryLineGivesTheFiguresOfTheRun) {
    SandboxSummary summary;
    summary.ok = true;
    summary.level = "FreeRideCoast";
    summary.distanceM = 10000.0;
    summary.playSeconds = 400.0;
    summary.trafficContacts = 2;
    summary.trafficHits = 1;
    summary.resets = 1;
    summary.offRoadSeconds = 3.26;
    EXPECT_EQ(AiSandbox::SummaryLine(summary),
              "sandbox done: FreeRideCoast, 10000 m in 400.0 s (mean 90.0 km/h), 2 contact(s) with traffic (1 "
              "hit(s)), 1 reset(s), 3.3 s off the road, 0 error(s) logged");
}

// Bumping along a traffic car is one contact until the car has been clear of it for a second; another
// vehicle is another contact; anything off the traffic layer is none. A contact is a hit once its
// bodies meet at 3 m/s or more, and stays one hit however often it hits again.
TEST(AiSandboxProbe, CountsEachRunInWithATrafficVehicleOnce) {
    engine::TestWorld world{0.02};
    GameLayers::Init();
    auto& probe = engine::GameObject::Create("AI car").AddComponent<AiSandboxProbe>();
    const auto body = [](const char* name, int layer, float impact) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.SetLayer(layer);
        auto& rigidbody = object.AddComponent<engine::Rigidbody>();
        engine::Collision collision;
        collision.rigidbody = &rigidbody;
        collision.collider = &object.AddComponent<engine::BoxCollider>();
        collision.relativeVelocity = engine::Vector3(0.0f, 0.0f, impact);
        return collision;
    };
    const int traffic = engine::LayerMask::NameToLayer("Traffic");
    const engine::Collision sedan = body("sedan", traffic, 0.5f);
    engine::Collision sedanHit = sedan;
    sedanHit.relativeVelocity = engine::Vector3(3.0f, 0.0f, 0.0f);  // exactly the hit speed
    const engine::Collision truck = body("truck", traffic, 6.0f);
    const engine::Collision wall = body("wall", engine::LayerMask::NameToLayer("Default"), 9.0f);
    struct Step {
        int stepsBefore;
        const engine::Collision* hit;
        int32_t contacts;
        int32_t hits;
    };
    const Step steps[] = {
        {0, &sedan, 1, 0},     // the first touch, gently
        {10, &sedanHit, 1, 1}, // 0.2 s later, harder: the same run-in, now a hit
        {40, &sedanHit, 1, 1}, // 0.8 s after the last touch: still the same, hit once
        {60, &sedan, 2, 1},    // 1.2 s clear of it: a new contact, gentle
        {1, &truck, 3, 2},     // another vehicle at once, hard
        {1, &wall, 3, 2},      // not traffic
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.stepsBefore; ++i) {
            world.FixedStep();
        }
        probe.OnCollisionEnter(*step.hit);
        EXPECT_EQ(probe.trafficContacts, step.contacts) << step.hit->rigidbody->gameObject().name();
        EXPECT_EQ(probe.trafficHits, step.hits) << step.hit->rigidbody->gameObject().name();
    }
}

}  // namespace
}  // namespace zephrin::app
