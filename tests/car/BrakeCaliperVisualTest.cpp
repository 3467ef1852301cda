// Brake calipers ride on their wheels, turn with the steering and never spin with the rim; opponents'
// calipers far from the player stop drawing.
#include "car/wheels/BrakeCaliperVisual.h"

#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"

#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Angle in degrees of the single turn that leads from one rotation to the other.
float AngleBetween(Quaternion a, Quaternion b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can lift the dot product of equal rotations just above 1, where acos would return
    // NaN.
    return 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
}

// The known player car is static state that outlives a test, so it is cleared both before and
// after each one.
class BrakeCaliperVisualTest : public ::testing::Test {
protected:
    // The world member is already built when this body runs, so the ground and the template are
    // created inside it. The resource root has to be set before the template is loaded from it.
    BrakeCaliperVisualTest() {
        DataRouter::ResetForTests();
        BrakeCaliperVisual::ForgetPlayerCar();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        // A template that fails to load is replaced by a default one, so a missing asset shows up
        // later as a failing check and not here.
        carTemplate = &CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
    }
    // Runs before the members are destroyed, so the static references are dropped while the world
    // still exists.
    ~BrakeCaliperVisualTest() override {
        BrakeCaliperVisual::ForgetPlayerCar();
        DataRouter::ResetForTests();
    }

    CarController& SpawnCar(Vector3 position) {
        CarController& car = CarTemplateBuilder::Spawn(*carTemplate, position);
        car.SetControls(Controls::SteeringWheel);
        return car;
    }
    /// A caliper branch under the front-left wheel model's first child, with a renderer.
    BrakeCaliperVisual& AddCaliper(CarController& car) {
        // The component searches upwards for its wheel model, so the branch must hang below one of
        // the car's four wheel transforms. The small local offset gives the follow test a distance
        // to compare.
        engine::Transform& model = *car.FrontLeftWheelTransform;
        engine::Transform& modelRoot = model.GetChild(0);
        engine::GameObject& branch = engine::GameObject::Create("Caliper", modelRoot);
        branch.transform().SetLocalPosition({0.05f, 0.12f, 0.1f});
        branch.AddComponent<engine::MeshRenderer>();
        return branch.AddComponent<BrakeCaliperVisual>();
    }

    engine::TestWorld world{0.02};
    engine::GameObject* carTemplate = nullptr;
};

TEST_F(BrakeCaliperVisualTest, CaliperFollowsTheWheelAndItsSteeringWithoutSpinning) {
    CarController& car = SpawnCar({0.0f, 0.2f, -1800.0f});
    BrakeCaliperVisual& caliper = AddCaliper(car);
    // 100 frames of 0.02 s are two seconds for the car to settle on its suspension.
    world.Frame(100);
    ASSERT_TRUE(caliper.IsReady());
    engine::Transform& branch = *caliper.CaliperRoot();
    engine::Transform& model = *car.FrontLeftWheelTransform;
    // Rotation and offset are taken in the car's frame, so pitch, heading and travel of the body
    // do not count as caliper movement.
    const Quaternion bodyToCaliper = Quaternion::Inverse(car.transform().rotation()) * branch.rotation();
    const Vector3 offsetInCar = car.transform().InverseTransformVector(branch.position() - model.position());

    car.ctrAcceleration = 1.0f;
    world.Frame(100);
    // Makes sure that the car really drove, at over 28.8 km/h; on a standing car the checks below
    // would prove nothing about spinning.
    ASSERT_GT(car.Rigid->velocity().magnitude(), 8.0f);
    // The rim has turned many times over; the caliper has not turned against the body at all.
    EXPECT_GT(AngleBetween(Quaternion::Inverse(car.transform().rotation()) * model.rotation(), bodyToCaliper), 1.0f);
    EXPECT_LT(AngleBetween(Quaternion::Inverse(car.transform().rotation()) * branch.rotation(), bodyToCaliper), 0.5f);
    const Vector3 offsetNow = car.transform().InverseTransformVector(branch.position() - model.position());
    EXPECT_LT((offsetNow - offsetInCar).magnitude(), 1e-3f);

    // Steered, it turns with the wheel about the wheel's up axis.
    car.ctrSteeringWheel = 1.0f;
    // 0.6 s for the steering to build up.
    world.Frame(30);
    const float steer = car.FrontLeftWheelCollider->steerAngle;
    // Without a clear steering angle the comparison below would also pass for a caliper that
    // ignores steering.
    ASSERT_GT(std::fabs(steer), 5.0f);
    EXPECT_NEAR(AngleBetween(Quaternion::Inverse(car.transform().rotation()) * branch.rotation(), bodyToCaliper),
                std::fabs(steer), 1.0f);
}

TEST_F(BrakeCaliperVisualTest, MisplacedCaliperWarnsOnceAndGivesUpAfterThreeTries) {
    CarController& car = SpawnCar({0.0f, 0.2f, -1800.0f});
    engine::GameObject& loose = engine::GameObject::Create("Caliper", car.transform());
    // Capturing starts after the spawn and before the component is added, so the count holds the
    // caliper's own warnings and not those of building the car.
    engine::LogCapture log;
    BrakeCaliperVisual& caliper = loose.AddComponent<BrakeCaliperVisual>();
    world.Frame(5);
    EXPECT_FALSE(caliper.IsReady());
    // Switching itself off ends the attempts; five frames are more than the three tries need.
    EXPECT_FALSE(caliper.enabled());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                        "BrakeCaliperVisual must be placed inside one of the four wheel model transforms assigned to "
                        "CarController."));
}

TEST_F(BrakeCaliperVisualTest, OpponentCaliperFarFromThePlayerStopsDrawing) {
    CarController& opponent = SpawnCar({10.0f, 0.2f, -1800.0f});
    // Both flags are set before the caliper is added and before a frame runs, so the car is never
    // taken for the player's.
    opponent.AIController = true;
    opponent.NotPlayer = true;
    BrakeCaliperVisual& caliper = AddCaliper(opponent);
    const engine::Renderer& renderer = *caliper.GetComponent<engine::Renderer>();
    world.Frame(20);
    EXPECT_TRUE(caliper.IsVisible()) << "no player car known";

    // About 50 m to the side of the opponent.
    CarController& player = SpawnCar({-40.0f, 0.2f, -1800.0f});
    AddCaliper(player);
    world.Frame(20);
    // The player's car becomes known through its own caliper, which is why one is added to it
    // above.
    ASSERT_EQ(BrakeCaliperVisual::PlayerCar(), &player);
    EXPECT_FALSE(caliper.IsVisible());
    EXPECT_FALSE(renderer.enabled());
    // Now about 11 m away, 10 across and 5 along, so the drawing limit lies between the two
    // distances and visibility has to come back.
    player.Rigid->SetPosition({0.0f, 0.6f, -1795.0f});
    world.Frame(20);
    EXPECT_TRUE(caliper.IsVisible());
    EXPECT_TRUE(renderer.enabled());
}

}  // namespace
}  // namespace zephrin
