#include "car/CarOriginShiftFollower.h"

#include "car/CarController.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Vector3;

class CarOriginShiftFollowerTest : public ::testing::Test {
protected:
    CarController& AddCar(const char* name, Vector3 position) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.transform().SetPosition(position);
        return object.AddComponent<CarController>();
    }

    engine::TestWorld world;
    engine::FloatingOrigin& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
};

// The race hands the followed car to the garage and back: each shift moves the car on show only, once.
TEST_F(CarOriginShiftFollowerTest, ShiftsMoveOnlyTheCarFollowedNow) {
    CarController& raceCar = AddCar("RaceCar", {0.0f, 0.0f, 900.0f});
    CarController& menuCar = AddCar("MenuCar", {0.0f, 0.0f, 1200.0f});
    CarOriginShiftFollower::Follow(origin, raceCar);
    CarOriginShiftFollower::Follow(origin, menuCar);
    CarOriginShiftFollower::Follow(origin, menuCar);

    origin.Shift({0.0f, 0.0f, 1200.0f});

    EXPECT_EQ(menuCar.transform().position(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(raceCar.transform().position(), Vector3(0.0f, 0.0f, 900.0f));
    EXPECT_EQ(origin.gameObject().GetComponents<CarOriginShiftFollower>().size(), 1u);
    EXPECT_EQ(origin.gameObject().GetComponent<CarOriginShiftFollower>()->followed(), &menuCar);
}

TEST_F(CarOriginShiftFollowerTest, ADestroyedCarIsNoLongerMoved) {
    CarController& car = AddCar("Car", {0.0f, 0.0f, 1500.0f});
    CarOriginShiftFollower::Follow(origin, car);
    engine::Destroy(car.gameObject());
    world.Frame();
    origin.Shift({0.0f, 0.0f, 1000.0f});  // must not touch the destroyed car
    EXPECT_EQ(origin.gameObject().GetComponent<CarOriginShiftFollower>()->followed(), nullptr);
}

}  // namespace
}  // namespace zephrin
