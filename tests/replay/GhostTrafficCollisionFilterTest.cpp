/*
 * Tests that a ghost car ignores collisions with traffic vehicles while traffic still collides
 * with traffic. The fixture builds a traffic controller with one template and a ghost without a
 * filter; each test decides when SetUpFilter runs relative to borrowing a vehicle. Setup handles
 * the vehicles that exist at that moment, and later ones are picked up in a fixed step, so tests
 * call world.FixedStep() before they look. The results are read from the ignored pairs in
 * engine::Physics and from the filter's TreatedCount.
 */
#include "replay/GhostTrafficCollisionFilter.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

// The argument true includes inactive objects; without it the template's inactive mirror collider
// would be missed.
std::vector<engine::Collider*> CollidersOf(const engine::Component& owner) {
    return owner.gameObject().GetComponentsInChildren<engine::Collider>(true);
}

/// The traffic controller with one vehicle template (a body box and an inactive mirror collider)
/// and a ghost car with a body box and a child sphere, 0.02 s steps.
class GhostTrafficCollisionFilterTest : public ::testing::Test {
protected:
    // The controller, the router and the physics settings are static and outlive a fixture, so
    // they are reset before anything is built. The template goes into the context before
    // Initialize is started with it.
    GhostTrafficCollisionFilterTest() {
        DataRouter::ResetForTests();
        TrafficController::ResetForTests();
        engine::Physics::ResetSettings();
        engine::Time::SetFixedDeltaTime(0.02f);
        host = &engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
        context.TaskHost = engine::Ref<engine::Component>(host);
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.MenuSettings = std::make_shared<MenuSettings>();
        AddTemplate("Sedan");
        // Initialize runs as a task on the host, so the world is advanced before a test asks for a
        // vehicle.
        host->StartTask(TrafficController::Initialize(context));
        world.Frame(11);
        ghost = &MakeGhost();
    }
    // Clears the static state for the next test. The body of a destructor runs before the members
    // are destroyed, so the world still exists during these resets.
    ~GhostTrafficCollisionFilterTest() override {
        DataRouter::ResetForTests();
        TrafficController::ResetForTests();
        engine::Physics::ResetSettings();
    }

    // Gives the vehicle two colliders, a box on the root and a sphere on an inactive child;
    // IgnoredByGhost relies on that number. The name is also the key under which the runner is
    // borrowed.
    void AddTemplate(const char* name) {
        engine::GameObject& vehicle = engine::GameObject::CreateTemplate(name);
        vehicle.AddComponent<engine::BoxCollider>().SetSize(Vector3(2.0f, 1.5f, 4.0f));
        engine::GameObject& mirror = engine::GameObject::Create("Mirror", vehicle.transform());
        mirror.AddComponent<engine::SphereCollider>();
        mirror.SetActive(false);
        auto& runner = vehicle.AddComponent<TrafficLaneRunner>();
        runner.prefabName = name;
        context.TrafficTemplates[name] = engine::Ref<TrafficLaneRunner>(runner);
    }

    static CarController& MakeGhost() {
        engine::GameObject& object = engine::GameObject::Create("Ghost");
        engine::Rigidbody& body = object.AddComponent<engine::Rigidbody>();
        // Nothing holds the ghost up, so gravity would pull it off the straight line that the
        // driving test measures.
        body.SetUseGravity(false);
        object.AddComponent<engine::BoxCollider>().SetSize(Vector3(2.0f, 1.5f, 4.0f));
        engine::GameObject::Create("Bumper", object.transform()).AddComponent<engine::SphereCollider>();
        CarController& car = object.AddComponent<CarController>();
        // The controller stays disabled; the driving test moves the car by setting the velocity of
        // its body.
        car.SetEnabled(false);
        return car;
    }

    // Not part of the constructor, so that a test can borrow vehicles, deactivate the ghost or
    // remove its colliders first.
    GhostTrafficCollisionFilter& SetUpFilter() {
        GhostTrafficCollisionFilter& filter = ghost->gameObject().AddComponent<GhostTrafficCollisionFilter>();
        filter.Setup(*ghost);
        return filter;
    }

    // Borrows a vehicle from the controller, which may be one that was given back earlier with
    // ReleaseReplayRunner.
    static TrafficLaneRunner& Vehicle() {
        TrafficLaneRunner* runner = TrafficController::AcquireReplayRunner("Sedan");
        EXPECT_NE(runner, nullptr);
        return *runner;
    }

    /// Whether every collider of the ghost ignores every collider of the vehicle.
    bool IgnoredByGhost(const TrafficLaneRunner& vehicle) const {
        const auto theirs = CollidersOf(vehicle);
        // Without this check a vehicle with no colliders would pass, as the loops would find no
        // pair to object to. With 2 colliders on each side there are 4 pairs.
        EXPECT_EQ(theirs.size(), 2u);
        for (engine::Collider* mine : CollidersOf(*ghost)) {
            for (engine::Collider* other : theirs) {
                if (!engine::Physics::GetIgnoreCollision(*mine, *other)) {
                    return false;
                }
            }
        }
        return true;
    }

    /// Whether any collider of the ghost ignores any collider of the vehicle.
    bool AnyIgnored(const TrafficLaneRunner& vehicle) const {
        for (engine::Collider* mine : CollidersOf(*ghost)) {
            for (engine::Collider* other : CollidersOf(vehicle)) {
                if (engine::Physics::GetIgnoreCollision(*mine, *other)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Declared first, so it is built before the other members and destroyed after them. The two
    // raw pointers below refer to objects in the scene and own nothing.
    engine::TestWorld world{0.02};
    GameContext context;
    engine::CallRecorder* host = nullptr;
    CarController* ghost = nullptr;
};

TEST_F(GhostTrafficCollisionFilterTest, TreatsTheTrafficThereIsAtSetupAndEachNewVehicleAtTheNextStep) {
    TrafficLaneRunner& first = Vehicle();
    GhostTrafficCollisionFilter& filter = SetUpFilter();
    // No step has run yet, so Setup itself must have treated the first vehicle.
    EXPECT_TRUE(IgnoredByGhost(first)) << "every collider, inactive ones too";
    EXPECT_EQ(filter.TreatedCount(), 1u);

    TrafficLaneRunner& second = Vehicle();
    // The second vehicle was borrowed after Setup and stays untouched until a fixed step runs.
    EXPECT_FALSE(AnyIgnored(second));
    world.FixedStep();
    EXPECT_TRUE(IgnoredByGhost(second));
    EXPECT_EQ(filter.TreatedCount(), 2u);
    world.FixedStep();
    EXPECT_EQ(filter.TreatedCount(), 2u) << "each vehicle once";

    const auto firstColliders = CollidersOf(first);
    const auto secondColliders = CollidersOf(second);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*firstColliders[0], *secondColliders[0]))
        << "traffic still meets traffic";
    // The ghost's own box and sphere must not be made to ignore each other either.
    const auto ghostColliders = CollidersOf(*ghost);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*ghostColliders[0], *ghostColliders[1]));
}

TEST_F(GhostTrafficCollisionFilterTest, AVehicleLetGoAndLentAgainKeepsItsIgnoredPairsAndIsNotTreatedTwice) {
    GhostTrafficCollisionFilter& filter = SetUpFilter();
    TrafficLaneRunner& vehicle = Vehicle();
    world.FixedStep();
    ASSERT_TRUE(IgnoredByGhost(vehicle));

    TrafficController::ReleaseReplayRunner(&vehicle);
    // Confirms that the vehicle is parked, since the next check is about an inactive vehicle.
    ASSERT_FALSE(vehicle.gameObject().activeSelf());
    world.FixedStep();
    EXPECT_TRUE(IgnoredByGhost(vehicle)) << "a parked vehicle keeps its pairs";

    TrafficLaneRunner& again = Vehicle();
    ASSERT_EQ(&again, &vehicle) << "the parked vehicle is lent again";
    world.FixedStep();
    EXPECT_TRUE(IgnoredByGhost(again));
    // Lending the same vehicle again adds nothing: the count is still 1 after three steps.
    EXPECT_EQ(filter.TreatedCount(), 1u);
}

TEST_F(GhostTrafficCollisionFilterTest, ADestroyedVehicleIsForgottenAndTheFilterGoesOn) {
    GhostTrafficCollisionFilter& filter = SetUpFilter();
    TrafficLaneRunner& doomed = Vehicle();
    world.FixedStep();
    const std::vector<engine::Collider*> ghostColliders = CollidersOf(*ghost);
    // Read before the vehicle is destroyed, because its collider cannot be asked afterwards.
    const int64_t doomedOrder = CollidersOf(doomed)[0]->order();
    engine::Destroy(doomed.gameObject());
    world.Frame();

    TrafficLaneRunner& next = Vehicle();
    world.FixedStep();
    EXPECT_TRUE(IgnoredByGhost(next));
    // The count covers both vehicles, so it does not drop when one is destroyed.
    EXPECT_EQ(filter.TreatedCount(), 2u);
    // Shows that the second vehicle has a collider of its own, so its ignored pairs cannot be left
    // over from the destroyed one.
    EXPECT_NE(CollidersOf(next)[0]->order(), doomedOrder);
}

TEST_F(GhostTrafficCollisionFilterTest, AGhostWithoutCollidersTreatsNothing) {
    for (engine::Collider* collider : CollidersOf(*ghost)) {
        // Destroyed at once, so that Setup finds no colliders. The loop walks a vector returned by
        // value, which the destruction does not change.
        engine::DestroyImmediate(*collider);
    }
    TrafficLaneRunner& vehicle = Vehicle();
    GhostTrafficCollisionFilter& filter = SetUpFilter();
    world.FixedStep();
    EXPECT_EQ(filter.TreatedCount(), 0u);
    // IgnoredByGhost would return true here, as a ghost without colliders has no pairs to check.
    EXPECT_FALSE(AnyIgnored(vehicle));
}

TEST_F(GhostTrafficCollisionFilterTest, AnInactiveGhostStartsTreatingNewTrafficWhenItIsActivated) {
    ghost->gameObject().SetActive(false);
    // Setup runs while the ghost is inactive and before there is any traffic, so the vehicle can
    // only be treated in a later step. The first step leaves it alone; the one after activation
    // treats it.
    GhostTrafficCollisionFilter& filter = SetUpFilter();
    TrafficLaneRunner& vehicle = Vehicle();
    world.FixedStep();
    EXPECT_EQ(filter.TreatedCount(), 0u);
    ghost->gameObject().SetActive(true);
    world.FixedStep();
    EXPECT_TRUE(IgnoredByGhost(vehicle));
}

TEST_F(GhostTrafficCollisionFilterTest, TheGhostDrivesThroughAVehicleInItsWay) {
    SetUpFilter();
    TrafficLaneRunner& vehicle = Vehicle();
    vehicle.transform().SetPosition(Vector3(0.0f, 0.0f, 6.0f));
    // A lent vehicle's colliders are switched off for the replay; a live one's are on.
    for (engine::Collider* collider : CollidersOf(vehicle)) {
        // With the colliders left off, the ghost would pass through even without a filter and the
        // test would prove nothing.
        collider->SetEnabled(true);
    }
    engine::Rigidbody& body = *ghost->Rigid;
    body.SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    for (int i = 0; i < 60; ++i) {
        world.FixedStep();
    }
    // 60 steps of 0.02 s at speed 10 cover 12 units. Both boxes are 4 long and the vehicle stands
    // at z = 6, so they would touch once the ghost reaches z = 2, after about 10 steps. An
    // unchanged speed and an unmoved vehicle show that there was no contact.
    EXPECT_NEAR(body.position().z, 12.0f, 0.1f);
    EXPECT_NEAR(body.velocity().z, 10.0f, 1e-3f);
    EXPECT_NEAR(vehicle.transform().position().z, 6.0f, 1e-4f);
}

}  // namespace
}  // namespace zephrin
