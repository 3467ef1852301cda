/*
 * Places a car facing backwards on a generated straight road and checks when the turn-back
 * component reverses it. Race state messages switch the component on and off, and the road
 * projection tells it where on the road the car is. DriveBackAt sets up the same backward drive
 * each time and runs one physics step, so a test only compares the velocity that comes back.
 */
#include "race/scoring/ForcePlayerTurnBack.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <memory>

namespace zephrin {
namespace {

using engine::Vector3;

/// A straight road and the player car on it, driving back toward the road's start.
class ForcePlayerTurnBackTest : public ::testing::Test {
protected:
    ForcePlayerTurnBackTest() {
        DataRouter::ResetForTests();
        auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator.SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 50.0f;
        segment.lanes = {{0.0f, 1}};
        sequence.templates.push_back(segment);
        generator.sequences.push_back(sequence);
        generator.StartGeneration();
        // The road has to be ready before its first segment is read for the start position and
        // direction below.
        for (int i = 0; i < 100 && !generator.ready(); ++i) {
            world.Frame();
        }
        start = generator.GetSegment(0)->Evaluate(0.0).position;
        roadRotation = generator.GetSegment(0)->Evaluate(0.5).rotation();
        engine::GameObject& object = engine::GameObject::Create("PlayerCar");
        body = &object.AddComponent<engine::Rigidbody>();
        // Without gravity a step leaves the velocity unchanged, so the tests can compare it
        // exactly.
        body->SetUseGravity(false);
        car = &object.AddComponent<CarController>();
        car->Rigid = engine::Ref<engine::Rigidbody>(*body);
        projection = &object.AddComponent<RoadProjection>();
        projection->levelGenerator = engine::Ref<engine::LevelGenerator>(generator);
        turnBack = &object.AddComponent<ForcePlayerTurnBack>();
        // Setup comes last because it takes the car and the projection, which by then have their
        // body and road.
        turnBack->Setup(*car, *projection);
    }
    ~ForcePlayerTurnBackTest() override { DataRouter::ResetForTests(); }

    /// Puts the car `metres` along the road from its start, facing back, and runs one physics step.
    Vector3 DriveBackAt(float metres) {
        body->SetPosition(start + roadRotation * Vector3(0.0f, 0.0f, metres));
        body->SetRotation(roadRotation * engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        body->SetVelocity(Vector3(1.0f, 2.0f, -10.0f));
        // The car was moved by hand, so its place on the road is projected again before the step;
        // otherwise the component could act on the previous position.
        projection->ForceProject();
        world.FixedStep();
        return body->velocity();
    }

    static void Send(DataType key) { DataRouter::Publish(key, int32_t{0}); }

    engine::TestWorld world;
    Vector3 start;
    engine::Quaternion roadRotation;
    engine::Rigidbody* body = nullptr;
    CarController* car = nullptr;
    RoadProjection* projection = nullptr;
    ForcePlayerTurnBack* turnBack = nullptr;
};

TEST_F(ForcePlayerTurnBackTest, WhilePlayedACarBackWithin40MetresOfTheStartIsTurnedAlongTheRoad) {
    EXPECT_FALSE(turnBack->enabled()) << "disabled at set-up";
    EXPECT_EQ(DriveBackAt(30.0f), Vector3(1.0f, 2.0f, -10.0f)) << "not before play";

    Send(DataType::StateRacePlay_Activated);
    // Play is on now, but 45 m is outside the 40 m limit, so the car keeps its velocity.
    EXPECT_EQ(DriveBackAt(45.0f), Vector3(1.0f, 2.0f, -10.0f)) << "45 m from the start";
    const Vector3 turned = DriveBackAt(30.0f);
    // The whole velocity is negated, the sideways and upward parts included, so the speed stays
    // the same.
    EXPECT_EQ(turned, Vector3(-1.0f, -2.0f, 10.0f));
    // A dot product above 0.999 means the car's heading is within about 2.6 degrees of the road's.
    EXPECT_GT(engine::Vector3::Dot(body->rotation() * Vector3::forward, roadRotation * Vector3::forward), 0.999f)
        << "facing along the road";

    // Leaving play switches the component off again, so the same 30 m that turned the car before
    // has no effect.
    Send(DataType::StateRacePlay_Deactivated);
    EXPECT_EQ(DriveBackAt(30.0f), Vector3(1.0f, 2.0f, -10.0f)) << "not while paused";
}

}  // namespace
}  // namespace zephrin
