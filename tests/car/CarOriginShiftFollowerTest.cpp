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

// Every car made while the origin exists moves itself once per shift, followed or not (opponents and
// police cars are never followed); following one only makes it the origin's target.
TEST_F(CarOriginShiftFollowerTest, EveryCarMovesOncePerShiftAndTheFollowedOneIsTheTarget) {
    CarController& raceCar = AddCar("RaceCar", {0.0f, 0.0f, 900.0f});
    CarController& menuCar = AddCar("MenuCar", {0.0f, 0.0f, 1200.0f});
    CarController& opponent = AddCar("Opponent", {3.0f, 0.0f, 1300.0f});
    CarOriginShiftFollower::Follow(origin, raceCar);
    CarOriginShiftFollower::Follow(origin, menuCar);
    CarOriginShiftFollower::Follow(origin, menuCar);

    origin.Shift({0.0f, 0.0f, 1200.0f});

    EXPECT_EQ(menuCar.transform().position(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(raceCar.transform().position(), Vector3(0.0f, 0.0f, -300.0f));
    EXPECT_EQ(opponent.transform().position(), Vector3(3.0f, 0.0f, 100.0f));
    EXPECT_TRUE(opponent.skipNextPhysicsStep);
    EXPECT_EQ(origin.target(), &menuCar.transform());
    EXPECT_EQ(origin.gameObject().GetComponents<CarOriginShiftFollower>().size(), 1u);
    EXPECT_EQ(origin.gameObject().GetComponent<CarOriginShiftFollower>()->followed(), &menuCar);
}

// A car made before the world had an origin has no handler of its own: only while followed is it
// moved, by the follower, and still only once.
TEST(CarOriginShiftFollowerOrder, ACarOlderThanTheOriginIsMovedOnlyWhileFollowed) {
    engine::TestWorld world;
    engine::GameObject& object = engine::GameObject::Create("OldCar");
    object.transform().SetPosition({0.0f, 0.0f, 1500.0f});
    CarController& oldCar = object.AddComponent<CarController>();
    engine::FloatingOrigin& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    ASSERT_FALSE(oldCar.FollowsOriginShifts());

    origin.Shift({0.0f, 0.0f, 500.0f});
    EXPECT_EQ(oldCar.transform().position(), Vector3(0.0f, 0.0f, 1500.0f));

    CarOriginShiftFollower::Follow(origin, oldCar);
    origin.Shift({0.0f, 0.0f, 500.0f});
    EXPECT_EQ(oldCar.transform().position(), Vector3(0.0f, 0.0f, 1000.0f));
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
