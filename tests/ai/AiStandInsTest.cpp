/*
 * Checks how an AICarController is attached to a car and how TeleportTo moves the car's bodies.
 * The fixture builds a bare car in a world of its own, and the tests call the driver directly.
 * They step no frames themselves, so the checks see the state the call left behind.
 */
#include "ai/AICarController.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

class AiDriverTest : public ::testing::Test {
protected:
    // The world member is constructed before this body runs, so the objects have a world to go
    // into. The Rigidbody is added ahead of the CarController, whose Rigid the tests then use.
    AiDriverTest() {
        engine::GameObject& object = engine::GameObject::Create("Car");
        object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        car = &object.AddComponent<CarController>();
    }

    engine::TestWorld world;
    GameContext context;
    CarController* car = nullptr;
};

TEST_F(AiDriverTest, MakingACarAiDrivenAddsOneDriverAndKeepsIt) {
    engine::LogCapture log;
    const engine::Ref<AICarController> first = AICarController::MakeAiOpponent(*car, context, true, true, {1.5f}, false);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->limitSpeed);
    EXPECT_TRUE(car->AIController) << "the car side of the AI set-up ran";
    // Both flags are flipped and the lanes are empty, so a second call that set the driver up
    // again would show in limitSpeed.
    const engine::Ref<AICarController> second = AICarController::MakeAiOpponent(*car, context, false, false, {}, false);
    EXPECT_EQ(second.Get(), first.Get()) << "a car has one AI driver";
    EXPECT_TRUE(second->limitSpeed) << "an AI-driven car is returned unchanged";
    EXPECT_EQ(car->gameObject().GetComponents<AICarController>().size(), 1u);
}

TEST_F(AiDriverTest, TeleportPutsTheCarOnThePoseWithoutSpeedingItUp) {
    AICarController& driver = car->gameObject().AddComponent<AICarController>();
    car->Rigid->SetVelocity({0, 0, 30});
    car->Rigid->SetAngularVelocity({0, 2, 0});
    const Quaternion turn = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    driver.TeleportTo({10, 1, -4}, turn);
    EXPECT_EQ(car->transform().position(), (Vector3{10, 1, -4}));
    EXPECT_EQ(car->Rigid->position(), (Vector3{10, 1, -4}));
    EXPECT_NEAR(Quaternion::Angle(car->Rigid->rotation(), turn), 0.0f, 0.01f);
    // The caller decides the motion after a teleport; the driver only caps the speed.
    EXPECT_LE(car->Rigid->velocity().magnitude(), 30.0f + 1e-3f);
    EXPECT_EQ(car->Rigid->angularVelocity(), (Vector3{0, 2, 0}));
}

TEST_F(AiDriverTest, TeleportKeepsTheJointedChassisInItsPoseRelativeToTheBody) {
    AICarController& driver = car->gameObject().AddComponent<AICarController>();
    engine::GameObject& chassis = engine::GameObject::Create("Chassis");
    auto& chassisBody = chassis.AddComponent<engine::Rigidbody>();
    chassisBody.SetUseGravity(false);
    chassisBody.SetPosition({0, 0.5f, 1});
    chassisBody.SetVelocity({0, 0, 30});
    car->jointRigid = engine::Ref<engine::Rigidbody>(&chassisBody);
    // The chassis offset (0, 0.5, 1) turned 90 degrees about the vertical becomes (1, 0.5, 0);
    // added to (10, 0, 0) it gives the expected point.
    driver.TeleportTo({10, 0, 0}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    const Vector3 expected{11, 0.5f, 0};  // one metre ahead of the body, now facing +x
    EXPECT_NEAR((chassisBody.position() - expected).magnitude(), 0.0f, 1e-4f);
    // The chassis was given 30 m/s above, so rest here has to come from the teleport.
    EXPECT_EQ(chassisBody.velocity(), Vector3::zero);
}

}  // namespace
}  // namespace zephrin
