#include "ai/OpponentCarFactory.h"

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

/// The factory over a context whose player drives at 20 m/s, with a bare car template (a body without
/// gravity and a car controller that stays off).
class OpponentCarFactoryPlacementTest : public ::testing::Test {
protected:
    OpponentCarFactoryPlacementTest() {
        OpponentCarFactory::ResetForTests();
        engine::GameObject& templateObject = engine::GameObject::CreateTemplate("CarTemplate");
        templateObject.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        templateObject.AddComponent<CarController>().SetEnabled(false);
        carTemplate = engine::Ref<CarController>(templateObject.GetComponent<CarController>());

        engine::GameObject& playerObject = engine::GameObject::Create("Player");
        playerObject.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        CarController& player = playerObject.AddComponent<CarController>();
        player.SetEnabled(false);
        player.Rigid->SetVelocity({0, 0, 20});
        context.PlayerCar = engine::Ref<CarController>(player);
        OpponentCarFactory::Initialize(context);
    }
    ~OpponentCarFactoryPlacementTest() override { OpponentCarFactory::ResetForTests(); }

    /// Runs one spawn to its end; the car it announced, or null.
    CarController* Spawn(OpponentSpawnRequest request) {
        CarController* spawned = nullptr;
        request.onSpawned = [&spawned](AICarController&, CarController& car) { spawned = &car; };
        auto routine = [](OpponentSpawnRequest r) -> engine::Task { co_await OpponentCarFactory::SpawnOpponent(std::move(r)); };
        host.StartTask(routine(std::move(request)));
        return spawned;
    }

    OpponentSpawnRequest Request(Vector3 position) const {
        OpponentSpawnRequest request;
        request.carTemplate = carTemplate;
        request.position = position;
        request.rotation = Quaternion::Euler(0.0f, 90.0f, 0.0f);
        return request;
    }

    engine::TestWorld world;
    engine::LogCapture log;
    GameContext context;
    engine::Ref<CarController> carTemplate;
    engine::CallRecorder& host = engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
};

TEST_F(OpponentCarFactoryPlacementTest, ACarIsPlacedWithAnAiDriverAndLaunchedAtThePlayersPaceOrTheMinimum) {
    struct Case {
        float factor;
        float minimum;
        float expectedSpeed;
    };
    for (const Case& c : {Case{1.5f, 10.0f, 30.0f}, Case{0.1f, 10.0f, 10.0f}}) {
        SCOPED_TRACE(c.factor);
        OpponentSpawnRequest request = Request({5, 1, 40});
        request.speedLimit = 120.0f;
        request.launch = true;
        request.launchDirection = {2, 0, 0};
        request.launchSpeedFactor = c.factor;
        request.launchMinimumSpeed = c.minimum;
        CarController* car = Spawn(std::move(request));
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(car->gameObject().activeSelf());
        EXPECT_EQ(car->transform().position(), (Vector3{5, 1, 40}));
        const auto* driver = car->GetComponent<AICarController>();
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(driver->limitSpeed);
        EXPECT_FLOAT_EQ(driver->maximumSpeed, 120.0f);
        EXPECT_NEAR((car->Rigid->velocity() - Vector3{c.expectedSpeed, 0, 0}).magnitude(), 0.0f, 1e-3f);
    }
}

TEST_F(OpponentCarFactoryPlacementTest, APreparedCarWaitsParkedUntilASpawnAsksForItsId) {
    const int32_t id = OpponentCarFactory::NextSpawnId();
    OpponentSpawnRequest park = Request({0, 1000, 0});
    park.spawnId = id;
    park.prepared = true;
    EXPECT_EQ(Spawn(std::move(park)), nullptr) << "a parked car is not announced";
    CarController* parked = OpponentCarFactory::Parked(id);
    ASSERT_NE(parked, nullptr);
    EXPECT_FALSE(parked->gameObject().activeSelf());

    OpponentSpawnRequest arrive = Request({3, 0, 80});
    arrive.spawnId = id;
    EXPECT_EQ(Spawn(std::move(arrive)), parked) << "the parked car is used instead of a new one";
    EXPECT_TRUE(parked->gameObject().activeSelf());
    EXPECT_EQ(parked->transform().position(), (Vector3{3, 0, 80}));
    EXPECT_EQ(OpponentCarFactory::Parked(id), nullptr);

    OpponentSpawnRequest unknown = Request({0, 0, 0});
    unknown.spawnId = 99;
    CarController* fresh = Spawn(std::move(unknown));
    ASSERT_NE(fresh, nullptr) << "an id with no parked car builds a new car";
    EXPECT_NE(fresh, parked);
}

TEST_F(OpponentCarFactoryPlacementTest, ParkedCarsAreDestroyedByIdAndByTheNextRacesReset) {
    engine::Ref<CarController> parked[2];
    for (int i = 0; i < 2; ++i) {
        const int32_t id = OpponentCarFactory::NextSpawnId();
        OpponentSpawnRequest park = Request({0, 1000, 0});
        park.spawnId = id;
        park.prepared = true;
        Spawn(std::move(park));
        parked[i] = engine::Ref<CarController>(OpponentCarFactory::Parked(id));
        ASSERT_TRUE(parked[i]);
    }
    OpponentCarFactory::DestroySpawned(1);
    EXPECT_EQ(OpponentCarFactory::Parked(1), nullptr);
    OpponentCarFactory::Reset();
    EXPECT_EQ(OpponentCarFactory::Parked(2), nullptr);
    world.Frame();
    EXPECT_FALSE(parked[0]);
    EXPECT_FALSE(parked[1]);
}

}  // namespace
}  // namespace zephrin
