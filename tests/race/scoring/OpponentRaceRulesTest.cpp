/*
 * Checks who wins when the player and the opponents cross a finish box, and which point of a car
 * is taken as its nose. The cars are kinematic bodies placed by hand, and most tests report the
 * box to the rules directly, while one lets the finish line do it through physics steps. A
 * crossing needs two reports of the same box, with the car before the line in one and beyond it in
 * the next, so tests step once before they move a car across. Results are recorded from the hub,
 * and the static hub and finish line state is reset around each test.
 */
#include "race/scoring/OpponentRaceRules.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "race/scoring/FinishLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

/// A finish box 8 m wide and 4 m high across the road at z = 100, the player and two synthetic
/// opponents (a body and a car, no driver) that the test moves by hand between the steps.
class OpponentRaceRulesTest : public ::testing::Test {
protected:
    OpponentRaceRulesTest() {
        DataRouter::ResetForTests();
        FinishLine::ResetForTests();
        engine::GameObject& finish = engine::GameObject::Create("Finish");
        finish.transform().SetPosition(Vector3(0.0f, 0.0f, 100.0f));
        box = &finish.AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(Vector3(8.0f, 4.0f, 1.0f));
        // The centre is raised by half the height, so the box spans 0 to 4 m and the cars placed
        // at a height of 1 m pass through it.
        box->SetCenter(Vector3(0.0f, 2.0f, 0.0f));
        line = &finish.AddComponent<FinishLine>();
        // The order of creation fixes the indices used by the tests: the player is cars[0] and the
        // opponents are cars[1] and cars[2].
        context.PlayerCar = engine::Ref<CarController>(*AddCar("Player"));
        for (const char* name : {"Opponent1", "Opponent2"}) {
            context.OpponentCars.emplace_back(*AddCar(name));
        }
        DataRouter::Subscribe(DataType::RaceOpponentRaceResult,
                              ObserverCallback::FromFunction(
                                  &results,
                                  [this] {
                                      results.push_back(
                                          DataRouter::GetData<RaceResult>(DataType::RaceOpponentRaceResult));
                                  },
                                  "result"));
    }
    ~OpponentRaceRulesTest() override {
        FinishLine::ResetForTests();
        DataRouter::ResetForTests();
    }

    // The body is kinematic and free of gravity, so a car stays where it was placed when the world
    // steps. Its Rigid reference is set by hand because nothing else in the fixture links the two.
    CarController* AddCar(const char* name) {
        engine::GameObject& object = engine::GameObject::Create(name);
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetIsKinematic(true);
        CarController& car = object.AddComponent<CarController>();
        car.Rigid = engine::Ref<engine::Rigidbody>(body);
        cars.push_back(&car);
        return &car;
    }

    /// Puts the car's body (its nose, without a collider mesh) at x across the road and z along it.
    void Place(std::size_t car, float x, float z) { cars[car]->Rigid->SetPosition(Vector3(x, 1.0f, z)); }
    void PlaceAll(float z) {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            Place(i, 0.0f, z);
        }
    }
    // Reports the box once without running physics, so the test alone decides what happens between
    // two reports.
    void Step() { rules.OnFinishLineStep(*box); }

    engine::TestWorld world;
    GameContext context;
    engine::BoxCollider* box = nullptr;
    FinishLine* line = nullptr;
    std::vector<CarController*> cars;
    std::vector<RaceResult> results;
    // Built from the context before the constructor body adds the cars, so the rules must look the
    // cars up later. Declared last, it is also destroyed before the context.
    OpponentRaceRules rules{context};
};

TEST_F(OpponentRaceRulesTest, CarsCrossingInTheSameStepAreOrderedByHowFarIntoTheStepTheyCrossed) {
    struct Case {
        float playerFrom, playerTo;
        float opponentFrom, opponentTo;
        RaceResult result;
    };
    // The player crosses at 1 / 1.6 of the step, the opponent at 0.2 / 0.5 (earlier), and the other way.
    const Case cases[] = {
        {99.0f, 100.6f, 99.8f, 100.3f, RaceResult::OpponentFinishedFirst},
        {99.8f, 100.3f, 99.0f, 100.6f, RaceResult::Ok},
        {99.5f, 100.5f, 99.5f, 100.5f, RaceResult::Ok},
    };
    for (const Case& c : cases) {
        results.clear();
        // Activating again clears the finished state and the remembered positions of the round
        // before.
        rules.Activate();
        PlaceAll(90.0f);
        Place(0, 0.0f, c.playerFrom);
        Place(1, 0.0f, c.opponentFrom);
        // The first report only stores where the cars are, and the second finds them unmoved, so
        // neither may finish the race.
        Step();
        Step();
        EXPECT_TRUE(results.empty()) << "nobody crossed yet";
        Place(0, 0.0f, c.playerTo);
        Place(1, 0.0f, c.opponentTo);
        Step();
        EXPECT_EQ(results, std::vector<RaceResult>{c.result}) << c.playerFrom << " / " << c.opponentFrom;
        EXPECT_EQ(context.OpponentRaceResult.Result, c.result);
        // The second opponent now goes from 90 to 100.5, a valid crossing that must be ignored
        // because the race is decided.
        Place(2, 0.0f, 100.5f);
        Step();
        EXPECT_EQ(results.size(), 1u) << "the race finishes once";
        rules.Deactivate();
    }
}

TEST_F(OpponentRaceRulesTest, ACarBesideTheBoxOrAlreadyPastItWhenItFirstReportsDoesNotFinish) {
    rules.Activate();
    PlaceAll(90.0f);
    Place(0, 0.0f, 101.0f);  // already past the line when the box first reports
    Step();
    // From 101 to 102 the car stays on the far side, so there is no change of side to count.
    Place(0, 0.0f, 102.0f);
    Place(1, 4.5f, 99.5f);  // beside the box: 4.5 m from its centre, its half-width is 4 m
    Step();
    // This move does cross the plane at z = 100, but at 4.5 m from the centre, outside the
    // half-width of 4 m.
    Place(1, 4.5f, 100.5f);
    Step();
    EXPECT_TRUE(results.empty());

    Place(0, 0.0f, 99.0f);  // back behind the line, then across it again
    Step();
    // At 3.9 m the car is just inside the half-width, so this crossing counts and the player wins.
    Place(0, 3.9f, 100.2f);
    Step();
    EXPECT_EQ(results, std::vector<RaceResult>{RaceResult::Ok});
}

TEST_F(OpponentRaceRulesTest, AnotherGatesBoxIsNewAndCountsNoCrossingInItsFirstStep) {
    engine::GameObject& other = engine::GameObject::Create("Finish");
    other.transform().SetPosition(Vector3(0.0f, 0.0f, 100.0f));
    // The second box has the same place, size and centre as the first, so only its identity can
    // make the rules treat it as new.
    auto& otherBox = other.AddComponent<engine::BoxCollider>();
    otherBox.SetSize(box->size());
    otherBox.SetCenter(box->center());

    rules.Activate();
    PlaceAll(99.5f);
    Step();
    PlaceAll(100.5f);
    // From 99.5 to 100.5 would be a crossing if the positions stored for the first box were used
    // for this one.
    rules.OnFinishLineStep(otherBox);
    EXPECT_TRUE(results.empty()) << "a box seen for the first time only remembers where the cars are";
    PlaceAll(100.6f);
    rules.OnFinishLineStep(otherBox);
    EXPECT_TRUE(results.empty()) << "still on the same side of that box";
}

TEST_F(OpponentRaceRulesTest, TheFinishLineReportsItselfEveryPhysicsStepOnlyWhileTheRulesListen) {
    PlaceAll(90.0f);
    Place(2, 0.0f, 99.8f);
    world.FixedStep();
    Place(2, 0.0f, 100.2f);
    world.FixedStep();
    EXPECT_TRUE(results.empty()) << "inactive rules finish nothing";

    rules.Activate();
    // The car is at 100.2 when the rules first hear of the box. The next step takes it back to
    // 99.8, which is the wrong direction, and only the step after that finishes the race.
    world.FixedStep();
    Place(2, 0.0f, 99.8f);
    world.FixedStep();
    Place(2, 0.0f, 100.2f);
    world.FixedStep();
    EXPECT_EQ(results, std::vector<RaceResult>{RaceResult::OpponentFinishedFirst});

    rules.Deactivate();
    rules.Activate();
    EXPECT_FALSE(rules.Finished()) << "activation clears the finished flag";
}

TEST_F(OpponentRaceRulesTest, TheNoseIsTheFrontCentreOfTheCarsColliderBoxInBodySpace) {
    CarController& car = *cars[0];
    car.transform().SetLocalScale(Vector3(2.0f, 1.0f, 1.0f));
    engine::GameObject& colliderObject = engine::GameObject::Create("Collider", car.transform());
    colliderObject.transform().SetLocalPosition(Vector3(0.0f, 0.5f, 1.0f));
    auto mesh = std::make_shared<engine::Mesh>();
    // Two opposite corners are enough to give the mesh its bounds.
    mesh->SetVertices({Vector3(-1.0f, 0.0f, -2.0f), Vector3(1.0f, 1.0f, 2.0f)});
    auto& collider = colliderObject.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(mesh);
    car.meshCollider = engine::Ref<engine::MeshCollider>(collider);

    // Body space of the collider box: x -1..1, y 0.5..1.5, z -1..3; scaled by the body's (2, 1, 1).
    const Vector3 nose = OpponentRaceRules::NosePoint(car);
    EXPECT_NEAR(nose.x, 0.0f, 1e-5f);
    EXPECT_NEAR(nose.y, 1.0f, 1e-5f);
    EXPECT_NEAR(nose.z, 3.0f, 1e-5f);
}

TEST_F(OpponentRaceRulesTest, WithoutAMeshColliderTheNoseIsTheFrontCentreOfTheBodysSolidBox) {
    CarController& car = *cars[0];
    // A trigger on the body is not its shape.
    car.gameObject().AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    auto& solid = car.gameObject().AddComponent<engine::BoxCollider>();
    solid.SetSize(Vector3(1.8f, 1.2f, 4.4f));
    solid.SetCenter(Vector3(0.0f, 0.7f, 0.1f));

    // The front face lies at the centre plus half the length, 0.1 + 4.4 / 2 = 2.3, and the height
    // is that of the centre, 0.7.
    const Vector3 nose = OpponentRaceRules::NosePoint(car);
    EXPECT_NEAR(nose.x, 0.0f, 1e-5f);
    EXPECT_NEAR(nose.y, 0.7f, 1e-5f);
    EXPECT_NEAR(nose.z, 2.3f, 1e-5f);

    auto& trigger = engine::GameObject::Create("Trigger only").AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    auto& bare = trigger.gameObject().AddComponent<engine::Rigidbody>();
    CarController& other = trigger.gameObject().AddComponent<CarController>();
    other.Rigid = engine::Ref<engine::Rigidbody>(bare);
    EXPECT_EQ(OpponentRaceRules::NosePoint(other), Vector3::zero) << "a trigger alone gives the body's origin";
}

}  // namespace
}  // namespace zephrin
