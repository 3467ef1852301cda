/*
 * Spawns AI opponent cars through OpponentCarFactory in a small test world and checks what comes
 * out. The fixture resets the shared DataRouter and factory state around each test, builds a car
 * template and a player, and records the announced drivers. A test fills a request, and Spawn
 * starts it as a task and steps frames until it ends; the car arrives through the request's
 * callback. Prepared cars skip that callback and wait under their spawn id until a later request
 * with the same id takes them. Other tests call the factory's helpers for start speed, driver
 * setup, fight duration and tire directly.
 */
#include "ai/OpponentCarFactory.h"

#include "ai/AICarController.h"
#include "ai/OpponentResetter.h"
#include "ai/PlayerCollisionDetector.h"
#include "car/CarController.h"
#include "car/testing/FlatTestGround.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "data/gamedata/CarData.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "race/scoring/Slipstream.h"
#include "replay/ReplayOpponentSource.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

/// The factory over a context whose player drives along +z, with a bare car template: a body without
/// gravity, a car controller that stays off, a collider tagged as the player's, a head light and two
/// mesh renderers (one on the global map's layer).
class OpponentCarFactoryTest : public ::testing::Test {
protected:
    // The order matters: the resets come before Initialize, so that no parked car, spawn id or
    // subscription of an earlier test is left over, and the subscription comes after the router's
    // reset, which would otherwise drop it. Layers are initialised before the template uses their
    // numbers and masks.
    OpponentCarFactoryTest() {
        DataRouter::ResetForTests();
        GameLayers::Init();
        OpponentCarFactory::ResetForTests();
        context.RaceSettings = settings;
        context.RaceType = RaceType::SinglePlayer;

        engine::GameObject& templateObject = engine::GameObject::CreateTemplate("CarTemplate");
        templateObject.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        CarController& car = templateObject.AddComponent<CarController>();
        car.SetEnabled(false);
        // Put on the template so that a test can show that a built car no longer has it.
        templateObject.AddComponent<RoadProjection>();
        engine::GameObject& body = engine::GameObject::Create("Body", templateObject.transform());
        // The collider sits on a child that carries the player's tag, so a build that changed only
        // the root object would leave this tag and layer behind and be noticed.
        body.SetTag("playerCar");
        car.allColliders.emplace_back(body.AddComponent<engine::BoxCollider>());
        body.AddComponent<engine::MeshRenderer>();
        engine::GameObject& mapIcon = engine::GameObject::Create("MapIcon", templateObject.transform());
        mapIcon.SetLayer(GameLayers::GlobalMap());
        mapIcon.AddComponent<engine::MeshRenderer>();
        engine::GameObject& lamp = engine::GameObject::Create("Lamp", templateObject.transform());
        engine::Light& light = lamp.AddComponent<engine::Light>();
        light.type = engine::LightType::Spot;
        // The mask starts with the AI car layer alone, the reverse of what a built opponent should
        // have, so both the removed and the added bits show up in the test.
        light.cullingMask = GameLayers::AiVehicleMask();
        car.headLights.emplace_back(light);
        carTemplate = engine::Ref<CarController>(car);

        engine::GameObject& playerObject = engine::GameObject::Create("Player");
        playerObject.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        CarController& player = playerObject.AddComponent<CarController>();
        player.SetEnabled(false);
        context.PlayerCar = engine::Ref<CarController>(player);
        // Needs context.PlayerCar, which the line before sets, because the speed is written to
        // that car's body.
        SetPlayerSpeed(20.0f);
        OpponentCarFactory::Initialize(context);

        DataRouter::Subscribe(DataType::RaceOpponentInstantiated,
                              ObserverCallback::FromFunction(
                                  &announced,
                                  [this] {
                                      // Reads the driver back from the router while the
                                      // announcement is being delivered, so the list keeps the
                                      // order in which cars were announced.
                                      announced.push_back(DataRouter::GetData<engine::Ref<AICarController>>(
                                          DataType::RaceOpponentInstantiated));
                                  },
                                  "announced"));
    }
    ~OpponentCarFactoryTest() override {
        // Runs before the members are destroyed. The subscribed callback captures this fixture, so
        // the router must let go of it while the announced list still exists.
        OpponentCarFactory::ResetForTests();
        DataRouter::ResetForTests();
    }

    // Takes metres per second, while the request's speed limit is in km/h: 20 here stands for 72
    // km/h there.
    void SetPlayerSpeed(float metresPerSecond) {
        context.PlayerCar->Rigid->SetVelocity({0, 0, metresPerSecond});
    }

    /// Starts a spawn; `done` turns true when it has ended.
    void Start(OpponentSpawnRequest request, bool& done) {
        // The lambda captures nothing and gets the request by value, so the coroutine keeps its
        // own copy in its frame after this function has returned. The flag is passed by reference
        // and has to outlive the task.
        auto routine = [](OpponentSpawnRequest r, bool& finished) -> engine::Task {
            co_await OpponentCarFactory::SpawnOpponent(std::move(r));
            finished = true;
        };
        host.StartTask(routine(std::move(request), done));
    }

    /// Runs one spawn to its end; the car handed to its callback, or null.
    CarController* Spawn(OpponentSpawnRequest request) {
        CarController* spawned = nullptr;
        // A callback is needed to learn which car was built. A test's own callback is kept and
        // called first, so its changes to the driver are made before the car is noted.
        if (!request.onSpawned) {
            request.onSpawned = [&spawned](AICarController&, CarController& car) { spawned = &car; };
        } else {
            // Copied out first and captured by value, because the request's callback is replaced
            // on the next line and must not end up calling itself.
            auto inner = request.onSpawned;
            request.onSpawned = [&spawned, inner](AICarController& ai, CarController& car) {
                inner(ai, car);
                spawned = &car;
            };
        }
        bool done = false;
        Start(std::move(request), done);
        // The limit of ten frames turns a spawn that hangs into a failed expectation instead of an
        // endless loop. A normal build needs two frames after the first step.
        for (int frame = 0; frame < 10 && !done; ++frame) {
            world.Frame();
        }
        EXPECT_TRUE(done) << "the spawn ends within a few frames";
        // Null means the callback did not run, which is the expected result for a prepared car or
        // a missing template, and not a sign that the spawn failed to end.
        return spawned;
    }

    // The quarter turn about y points the car away from the player's +z direction, so a test can
    // tell a launch along the car's own axis from one along a given direction.
    OpponentSpawnRequest Request(Vector3 position = {5, 1, 40}) const {
        OpponentSpawnRequest request;
        request.carTemplate = carTemplate;
        request.position = position;
        request.rotation = Quaternion::Euler(0.0f, 90.0f, 0.0f);
        request.laneOffsets = {1.5f, 4.5f};
        request.minimapMarker = "MinimapOpponent";
        return request;
    }

    // Gives a request whose car is built and parked under the id instead of being handed out. Id 0
    // is accepted here, but such a car cannot be parked.
    OpponentSpawnRequest Prepared(int32_t spawnId) const {
        OpponentSpawnRequest request = Request({0, 1000, 0});
        request.spawnId = spawnId;
        request.prepared = true;
        return request;
    }

    // Members are built in this order, so the world exists before host creates its object in it,
    // and it is destroyed after the members below.
    engine::TestWorld world;
    engine::LogCapture log;
    std::shared_ptr<RaceSettings> settings = std::make_shared<RaceSettings>();
    GameContext context;
    engine::Ref<CarController> carTemplate;
    // Runs the spawn coroutines, so spawning does not depend on a component of a car that is still
    // being built or may be destroyed.
    engine::CallRecorder& host =
        engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    // Holds one entry for each announcement, not for each car built: preparing a car adds nothing,
    // taking it adds one.
    std::vector<engine::Ref<AICarController>> announced;
};

// ---- Building, announcing, preparing --------------------------------------------------------------

TEST_F(OpponentCarFactoryTest, StartUpKeepsTheContext) {
    EXPECT_EQ(OpponentCarFactory::Context(), &context);
}

TEST_F(OpponentCarFactoryTest, ABuiltCarCarriesItsReplaySourceWithCarTuningAndLook) {
    OpponentSpawnRequest request = Request();
    request.carData = std::make_shared<CarData>();
    request.tuningText = "opponent tuning";
    request.tuningSpecific = true;
    // A second owner is kept because the request is moved away below; the pointer is later
    // compared with the one the replay source holds, which shows it is the same record and not a
    // copy.
    const std::shared_ptr<const CarData> carData = request.carData;
    CarController* car = Spawn(std::move(request));
    ASSERT_NE(car, nullptr);
    const auto* source = car->GetComponent<ReplayOpponentSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Car(), car);
    EXPECT_EQ(source->CarData(), carData);
    EXPECT_EQ(source->Tuning(), "opponent tuning");
    EXPECT_TRUE(source->PlayerStyleTuning());
    EXPECT_FALSE(source->CustomizationItems().has_value()) << "no paint text, no item ids";
    EXPECT_GE(source->Revision(), 1);
    const auto& enabled = ReplayOpponentSource::Enabled();
    // The enabled sources are held as references, so the search compares the objects they point
    // to.
    EXPECT_NE(std::find_if(enabled.begin(), enabled.end(), [source](const auto& ref) { return ref.Get() == source; }),
              enabled.end());
}

// Follows one build step by step without the Spawn helper, since that would run past the states
// between the frames. The slipstream appears with the configuration in the first frame, the
// resetter and the replay source by the end of the second.
TEST_F(OpponentCarFactoryTest, ANewCarIsAnnouncedAtOnceConfiguredAFrameLaterAndCompletedAFrameAfterThat) {
    bool done = false;
    Start(Request(), done);
    ASSERT_EQ(announced.size(), 1u) << "announced in the first step";
    AICarController* driver = announced[0].Get();
    ASSERT_NE(driver, nullptr);
    // The driver may not know its car before it is configured, so the car is then looked up on the
    // same object.
    CarController* car = driver->car() != nullptr ? driver->car() : driver->GetComponent<CarController>();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(driver->configured()) << "announced before it is configured";
    EXPECT_EQ(car->GetComponent<Slipstream>(), nullptr);

    world.Frame();
    EXPECT_TRUE(driver->configured());
    EXPECT_TRUE(driver->enabled());
    EXPECT_NE(car->GetComponent<Slipstream>(), nullptr);
    EXPECT_EQ(car->GetComponent<OpponentResetter>(), nullptr);

    world.Frame();
    EXPECT_TRUE(done);
    EXPECT_NE(car->GetComponent<OpponentResetter>(), nullptr);
    EXPECT_NE(car->GetComponent<ReplayOpponentSource>(), nullptr);
    // Still one: the later steps of a build do not announce the car a second time.
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(OpponentCarFactoryTest, ABuiltCarIsAnAiCarOnTheAiLayersWithItsCompanions) {
    OpponentSpawnRequest request = Request();
    request.torqueMultiplier = 1.3f;
    CarController* car = Spawn(std::move(request));
    ASSERT_NE(car, nullptr);
    const int32_t ai = GameLayers::AiVehicle();
    EXPECT_EQ(car->gameObject().layer(), ai);
    engine::GameObject& body = car->allColliders.at(0)->gameObject();
    EXPECT_EQ(body.tag(), "Untagged");
    EXPECT_EQ(body.layer(), ai);
    for (const engine::MeshRenderer* renderer :
         car->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The map icon is the exception to the move onto the AI layer, as it has to stay on the
        // layer the global map uses.
        const bool onMap = renderer->gameObject().name() == "MapIcon";
        EXPECT_EQ(renderer->gameObject().layer(), onMap ? GameLayers::GlobalMap() : ai)
            << renderer->gameObject().name();
    }
    EXPECT_TRUE(car->canControl);
    EXPECT_FALSE(car->TCS);
    EXPECT_TRUE(car->NotPlayer);
    EXPECT_TRUE(car->AIController);
    EXPECT_FLOAT_EQ(car->Torquemult, 1.3f);
    EXPECT_FLOAT_EQ(car->engineTorqueCap, settings->OpponentAndCopMaxTorque);
    // The setting is scaled by a tenth before it reaches the car.
    EXPECT_FLOAT_EQ(car->aiSteeringPredictionTime, settings->AISteeringHelper * 0.1f);
    EXPECT_EQ(car->gameObject().GetComponentInChildren<RoadProjection>(true), nullptr)
        << "the player projection goes";

    const auto* detector = car->GetComponent<PlayerCollisionDetector>();
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(detector->signalName, "RaceOpponentPlayerCollision");
    const engine::Light& light = *car->headLights.at(0);
    // The mask is tested bit by bit, so other layers the light may shine on do not affect the
    // result.
    EXPECT_EQ(light.cullingMask & GameLayers::AiVehicleMask(), 0) << "opponent lights skip the AI cars";
    EXPECT_NE(light.cullingMask & GameLayers::PlayerVehicleMask(), 0) << "and light the player";

    engine::Transform* marker = nullptr;
    for (engine::Transform* child : car->transform().children()) {
        if (child->gameObject().name() == "MinimapOpponent") {
            marker = child;
        }
    }
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->localPosition(), (Vector3{0, 30, 0}));
    // Compared by angle because a quaternion and its negation describe the same rotation, so
    // comparing components could fail for an equal pose.
    EXPECT_NEAR(Quaternion::Angle(marker->localRotation(), Quaternion::Euler(90.0f, 0.0f, 0.0f)), 0.0f,
                0.01f);
}

// Goes through the whole life of a prepared car: built and parked inactive, taken by id and
// placed, then gone from the parked set, so that the same id builds a new car.
TEST_F(OpponentCarFactoryTest, APreparedCarIsReusedOnceKeepsItsSetUpAndIsAnnouncedOnlyWhenTaken) {
    EXPECT_EQ(Spawn(Prepared(7)), nullptr) << "a prepared car is not handed out";
    EXPECT_TRUE(announced.empty());
    CarController* parked = OpponentCarFactory::Parked(7);
    ASSERT_NE(parked, nullptr);
    EXPECT_FALSE(parked->gameObject().activeSelf());
    EXPECT_FALSE(parked->Rigid->isKinematic()) << "the warm-up puts the body back";
    // The set-up has already run while the car is parked; only activation, placing and the
    // announcement are left for the moment it is taken.
    EXPECT_TRUE(parked->canControl);
    EXPECT_EQ(engine::GameObject::Find(OpponentCarFactory::kWarmupCameraName), nullptr);
    for (const engine::MeshRenderer* renderer :
         parked->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (renderer->gameObject().name() == "MapIcon") {
            EXPECT_EQ(renderer->gameObject().layer(), GameLayers::GlobalMap())
                << "the warm-up puts the layers back";
        }
    }
    AICarController* driver = parked->GetComponent<AICarController>();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->configured());
    // Configured but switched off, so the driver does not steer a parked car. Taking the car
    // switches it on.
    EXPECT_FALSE(driver->enabled());

    OpponentSpawnRequest take = Request({3, 0, 80});
    take.spawnId = 7;
    take.launchDirection = {0, 0, 1};
    EXPECT_EQ(Spawn(std::move(take)), parked) << "no new instance";
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].Get(), driver);
    EXPECT_TRUE(parked->gameObject().activeSelf());
    EXPECT_TRUE(driver->enabled());
    EXPECT_TRUE(driver->configured());
    EXPECT_EQ(parked->transform().position(), (Vector3{3, 0, 80}));
    // A component count of one shows that taking the car skips the set-up; running it again would
    // add a second slipstream.
    EXPECT_EQ(parked->gameObject().GetComponents<Slipstream>().size(), 1u) << "no second set-up";
    EXPECT_EQ(OpponentCarFactory::Parked(7), nullptr);

    OpponentSpawnRequest again = Request();
    // Id 7 was released when the car was taken, so this request finds nothing parked and goes
    // through a full build with its own announcement.
    again.spawnId = 7;
    CarController* fresh = Spawn(std::move(again));
    ASSERT_NE(fresh, nullptr) << "the id is used up: a new car is built";
    EXPECT_NE(fresh, parked);
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(OpponentCarFactoryTest, PreparedCarsAreDestroyedByIdByTheNextRacesResetAndWhenNothingCouldTakeThem) {
    Spawn(Prepared(1));
    Spawn(Prepared(2));
    // References are taken while the cars are still parked, because Parked returns null for them
    // afterwards and their destruction could no longer be observed.
    engine::Ref<CarController> first(OpponentCarFactory::Parked(1));
    engine::Ref<CarController> second(OpponentCarFactory::Parked(2));
    ASSERT_TRUE(first && second);
    OpponentCarFactory::DestroySpawned(1);
    EXPECT_EQ(OpponentCarFactory::Parked(1), nullptr);
    OpponentCarFactory::Reset();
    EXPECT_EQ(OpponentCarFactory::Parked(2), nullptr);
    // The ids are free at once, but the objects are only checked after a frame, since destruction
    // is not immediate.
    world.Frame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);

    // Zero means no id. Nothing could ask for such a car later, so it is destroyed instead of
    // being left in the scene. The search includes inactive objects, as a parked car would be one.
    Spawn(Prepared(0));
    world.Frame();
    EXPECT_EQ(engine::FindObjectsOfType<AICarController>(true).size(), 0u)
        << "a prepared car without id is destroyed";
}

TEST_F(OpponentCarFactoryTest, APreparedCarWhoseObjectsWereDestroyedIsNotReturnedAndANewCarTakesItsPlace) {
    Spawn(Prepared(3));
    CarController* parked = OpponentCarFactory::Parked(3);
    ASSERT_NE(parked, nullptr);
    // Removes the driver alone and leaves the car alive, so the parked entry is only half valid.
    // The factory has to refuse it and leave both outputs empty, not just the driver.
    engine::DestroyImmediate(*parked->GetComponent<AICarController>());
    engine::Ref<AICarController> driver;
    engine::Ref<CarController> car;
    EXPECT_FALSE(OpponentCarFactory::TryTakePrepared(3, driver, car));
    EXPECT_FALSE(driver);
    EXPECT_FALSE(car);
    EXPECT_FALSE(OpponentCarFactory::TryTakePrepared(0, driver, car));

    Spawn(Prepared(4));
    engine::Ref<CarController> stale(OpponentCarFactory::Parked(4));
    // Here the whole object goes while its id is still registered. The request for id 4 must fall
    // back to a build, and the new driver must be fully configured.
    engine::DestroyImmediate(stale->gameObject());
    OpponentSpawnRequest take = Request();
    take.spawnId = 4;
    CarController* fresh = Spawn(std::move(take));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetComponent<AICarController>()->configured());
}

// An id holds one parked car. Replacing the entry without destroying the old car would leave that
// car in the scene with no id leading to it.
TEST_F(OpponentCarFactoryTest, PreparingTheSameIdAgainDestroysTheCarItReplaces) {
    Spawn(Prepared(5));
    engine::Ref<CarController> replaced(OpponentCarFactory::Parked(5));
    Spawn(Prepared(5));
    world.Frame();
    EXPECT_FALSE(replaced) << "it could never be taken or destroyed again";
    EXPECT_NE(OpponentCarFactory::Parked(5), nullptr);
}

TEST_F(OpponentCarFactoryTest, SpawnIdsCountUpFromOneAndASpawnWithoutTemplateBuildsNothing) {
    // Counting starts at 1 because the fixture reset the factory, and 0 stays free to mean no id.
    EXPECT_EQ(OpponentCarFactory::NextSpawnId(), 1);
    EXPECT_EQ(OpponentCarFactory::NextSpawnId(), 2);
    OpponentSpawnRequest request = Request();
    request.carTemplate = {};
    // The spawn still has to end normally: Spawn expects its flag to be set even though no car is
    // built, so whoever waits for the task is not blocked.
    EXPECT_EQ(Spawn(std::move(request)), nullptr);
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "OpponentCarFactory.SpawnOpponent: the car template is missing"));
}

// ---- Speed limit and start speed ----------------------------------------------------------------------

TEST_F(OpponentCarFactoryTest, TheSpeedLimitSwitchesTheDriversLimitAndCapsTheStartSpeed) {
    struct Case {
        float limit;
        bool limited;
        float startSpeed;
    };
    SetPlayerSpeed(50.0f);  // 180 km/h
    // A limit of 0 means no limit. The expected speeds go through km/h and back with the factor
    // 0.2778: 50 m/s is 180 km/h, giving 180 * 0.2778 = 50.004, and the limit gives 120 * 0.2778 =
    // 33.336.
    for (const Case& c : {Case{0.0f, false, 50.004f}, Case{120.0f, true, 33.336f}}) {
        SCOPED_TRACE(c.limit);
        OpponentSpawnRequest request = Request();
        request.speedLimit = c.limit;
        request.launch = true;
        request.launchSpeedFactor = 1.0f;
        request.launchMinimumSpeed = 10.0f;
        CarController* car = Spawn(std::move(request));
        ASSERT_NE(car, nullptr);
        const auto* driver = car->GetComponent<AICarController>();
        EXPECT_EQ(driver->limitSpeed, c.limited);
        // maximumSpeed is only checked when the limit is on, and it stays in km/h like the
        // request.
        if (c.limited) {
            EXPECT_FLOAT_EQ(driver->maximumSpeed, c.limit);
        }
        EXPECT_NEAR(car->Rigid->velocity().magnitude(), c.startSpeed, 1e-3f);
    }
}

TEST_F(OpponentCarFactoryTest, TheStartSpeedFollowsThePlayerWithinItsFloorAndCaps) {
    struct Case {
        const char* name;
        RaceType race;
        bool cop;
        float playerSpeed;
        float limit;
        float factor;
        float expected;
    };
    // Worked in km/h: 20 m/s is 72, and 72 * 1.5 * 0.2778 = 30.0024. With factor 0.1 the result is
    // about 2, so the floor of 10 m/s applies. A player at 180 over a limit of 120 gives the limit
    // itself, 33.336, without the factor 0.5. With factor 2, 144 is cut to 100, or 27.78. The free
    // ride cap of 105.564 equals 380 km/h.
    const Case cases[] = {
        {"player pace times factor", RaceType::SinglePlayer, false, 20.0f, 0.0f, 1.5f, 30.0024f},
        {"floor", RaceType::SinglePlayer, false, 20.0f, 0.0f, 0.1f, 10.0f},
        {"player above the limit: the limit", RaceType::SinglePlayer, false, 50.0f, 120.0f, 0.5f, 33.336f},
        {"factor pushes past the limit: capped", RaceType::SinglePlayer, false, 20.0f, 100.0f, 2.0f, 27.78f},
        {"free ride cap", RaceType::FreeRide, false, 150.0f, 0.0f, 1.0f, 105.564f},
        {"map free ride cap", RaceType::FreeRideGM, false, 150.0f, 0.0f, 1.0f, 105.564f},
        {"no free ride cap for police", RaceType::FreeRide, true, 150.0f, 0.0f, 1.0f, 150.012f},
        {"no cap outside free rides", RaceType::Endurance, false, 150.0f, 0.0f, 1.0f, 150.012f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.RaceType = c.race;
        SetPlayerSpeed(c.playerSpeed);
        OpponentSpawnRequest request = Request();
        request.speedLimit = c.limit;
        request.launch = true;
        request.launchSpeedFactor = c.factor;
        request.launchMinimumSpeed = 10.0f;
        // Deliberately not of length one: the expected velocity has the plain speed along x, so a
        // direction that was not normalised would double it.
        request.launchDirection = {2, 0, 0};
        const bool cop = c.cop;
        // The driver becomes a cop inside the callback. The police case shows that the start speed
        // is worked out after the callback, since otherwise the free ride cap would still apply.
        request.onSpawned = [cop](AICarController& ai, CarController&) { ai.cop = cop; };
        CarController* car = Spawn(std::move(request));
        ASSERT_NE(car, nullptr);
        EXPECT_NEAR((car->Rigid->velocity() - Vector3{c.expected, 0, 0}).magnitude(), 0.0f, 1e-3f);
    }
}

TEST_F(OpponentCarFactoryTest, AZeroStartDirectionLaunchesAlongTheCarsForwardAxisAndKeepsItsSpin) {
    CarController* car = Spawn(Request());
    ASSERT_NE(car, nullptr);
    car->Rigid->SetAngularVelocity({0, 1, 0});
    // A zero vector means no direction was given. The player drives at 20 m/s, which becomes 72 *
    // 0.2778 = 20.0016, well above the floor of 10.
    OpponentCarFactory::ApplyStartVelocity(*car, 0.0f, 1.0f, 10.0f, Vector3::zero);
    const Vector3 forward = car->transform().forward();
    EXPECT_NEAR((car->Rigid->velocity() - forward * 20.0016f).magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(car->Rigid->angularVelocity(), (Vector3{0, 1, 0}));

    // The same speed with a direction of length 3, which is normalised too. Unlike the call above,
    // this one also clears the angular velocity.
    OpponentCarFactory::ApplyStartVelocity(*car, 0.0f, 1.0f, 10.0f, {0, 0, 3});
    EXPECT_NEAR((car->Rigid->velocity() - Vector3{0, 0, 20.0016f}).magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(car->Rigid->angularVelocity(), Vector3::zero) << "a given direction stops the spin";
}

// ---- Driver settings per race kind -------------------------------------------------------------------

TEST_F(OpponentCarFactoryTest, TheDriverSettingsFollowTheRaceKind) {
    // The values differ from the ones expected outside the map, so a setting that was not read, or
    // was read for the wrong race kind, shows up.
    settings->OpponentRaceStartVelocityMatchDuration = 3.5f;
    settings->OpponentRaceStartVelocityMatchAcceleration = 11.0f;
    settings->OpponentRaceStartVelocityMatchDeceleration = 13.0f;
    settings->FreeRideGMOpponentFarFightDistance = 31.0f;
    settings->FreeRideGMOpponentFarFightBoost = 1.2f;
    settings->FreeRideGMOpponentFarFightDuration = 4.0f;
    settings->FreeRideGMOpponentFarFightCooldown = 8.0f;
    settings->FreeRideGMOpponentNearFightDistance = 12.0f;
    settings->FreeRideGMOpponentNearFightBehindDistance = 5.0f;
    settings->FreeRideGMOpponentNearFightBoost = 1.6f;
    settings->FreeRideGMOpponentNearFightDuration = 2.5f;
    settings->FreeRideGMOpponentNearFightCooldown = 9.0f;
    settings->FreeRideGMOpponentTurnSpeedMultiplier = 0.8f;

    struct Case {
        RaceType race;
        bool fromEvent;
        bool rubberBanding;
        bool globalMap;
        bool tight;
        float startMatchDuration;
    };
    // The tight raycast check is off in two cases, an opponent race started from an event and the
    // map free ride. Matching the player's start speed belongs to opponent races alone, whether
    // from an event or not.
    const Case cases[] = {
        {RaceType::OpponentRace, false, false, false, true, 3.5f},
        {RaceType::OpponentRace, true, false, false, false, 3.5f},
        {RaceType::Endurance, false, false, false, true, 0.0f},
        {RaceType::FreeRide, false, true, false, true, 0.0f},
        {RaceType::FreeRideGM, false, true, true, false, 0.0f},
    };
    OpponentSpawnRequest request = Request();
    request.aiSpeedMultiplier = 1.4f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.race));
        context.RaceType = c.race;
        context.RaceFromEvent = c.fromEvent;
        const AiDriverSetup setup = OpponentCarFactory::DriverSetup(request, request.opponentFar, 2.0f);
        // The setup points to the caller's record and, further down, to the curve in the settings,
        // so both have to outlive it.
        EXPECT_EQ(setup.farSettings, &request.opponentFar);
        EXPECT_EQ(setup.rubberBanding, c.rubberBanding);
        EXPECT_EQ(setup.globalMapRace, c.globalMap);
        EXPECT_EQ(setup.tightRaycastCheck, c.tight);
        EXPECT_FLOAT_EQ(setup.startMatchDuration, c.startMatchDuration);
        EXPECT_FLOAT_EQ(setup.startMatchAcceleration, c.startMatchDuration > 0.0f ? 11.0f : 0.0f);
        EXPECT_FLOAT_EQ(setup.startMatchDeceleration, c.startMatchDuration > 0.0f ? 13.0f : 0.0f);
        EXPECT_EQ(setup.laneOffsets, request.laneOffsets);
        EXPECT_FLOAT_EQ(setup.fastForwardSpeedFactor, 1.4f);
        EXPECT_EQ(setup.throttleCurve, &settings->OpponentThrottleOpenTimeByPower);
        EXPECT_TRUE(setup.failedLaneChangeGasCut);
        const bool map = c.globalMap;
        EXPECT_FLOAT_EQ(setup.farFightDistance, map ? 31.0f : 0.0f);
        EXPECT_FLOAT_EQ(setup.farFightBoost, map ? 1.2f : 1.0f);
        // The multiplier passed in is 2, so 4 * 2 = 8 on the map and 2.5 * 2 = 5 for the near
        // fight below. Elsewhere the duration stays 3 and is not scaled, and the cooldowns are not
        // scaled in either case.
        EXPECT_FLOAT_EQ(setup.farFightDuration, map ? 8.0f : 3.0f) << "the map scales it by the multiplier";
        EXPECT_FLOAT_EQ(setup.farFightCooldown, map ? 8.0f : 7.0f);
        EXPECT_FLOAT_EQ(setup.nearFightDistance, map ? 12.0f : 0.0f);
        EXPECT_FLOAT_EQ(setup.nearFightBehindDistance, map ? 5.0f : 6.0f);
        EXPECT_FLOAT_EQ(setup.nearFightBoost, map ? 1.6f : 1.0f);
        EXPECT_FLOAT_EQ(setup.nearFightDuration, map ? 5.0f : 3.0f);
        EXPECT_FLOAT_EQ(setup.nearFightCooldown, map ? 9.0f : 7.0f);
        EXPECT_FLOAT_EQ(setup.turnSpeedMultiplier, map ? 0.8f : 1.0f);
    }
}

TEST_F(OpponentCarFactoryTest, TheTorqueCapAndDriveCompensationFollowTheRaceKindOnTheBuiltCar) {
    struct Case {
        RaceType race;
        bool tuningSpecific;
        float torqueCap;
        float compensation;
        bool rubberBanding;
    };
    const float cap = settings->OpponentAndCopMaxTorque;
    const float strength = settings->OpponentDriveCompensationStrength;
    // A cap of 0 is what opponent races get, while the others use the setting. Drive compensation
    // is given in opponent races and on the map, but specific tuning turns it off, as the second
    // case shows.
    const Case cases[] = {
        {RaceType::OpponentRace, false, 0.0f, strength, false},
        {RaceType::OpponentRace, true, 0.0f, 0.0f, false},
        {RaceType::FreeRideGM, false, cap, strength, true},
        {RaceType::Endurance, false, cap, 0.0f, false},
        {RaceType::FreeRide, false, cap, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.race));
        context.RaceType = c.race;
        OpponentSpawnRequest request = Request();
        request.tuningSpecific = c.tuningSpecific;
        CarController* car = Spawn(std::move(request));
        ASSERT_NE(car, nullptr);
        const auto* driver = car->GetComponent<AICarController>();
        EXPECT_FLOAT_EQ(car->engineTorqueCap, c.torqueCap);
        EXPECT_FLOAT_EQ(driver->speedState().compensationStrength, c.compensation);
        EXPECT_EQ(driver->rubberBandState().rubberBanding, c.rubberBanding);
    }
}

TEST_F(OpponentCarFactoryTest, MapFightsLastLongerOrShorterByTheCarsPower) {
    CarController* car = Spawn(Request());
    ASSERT_NE(car, nullptr);
    context.RaceType = RaceType::FreeRide;
    // The curve is flat, so the result is 2 whatever the power of the test car is, and the test
    // does not depend on the car's data.
    settings->FreeRideGMOpponentFightDurationMultiplierByPower =
        engine::AnimationCurve::Linear(0, 2, 1000, 2);
    EXPECT_FLOAT_EQ(OpponentCarFactory::FightDurationMultiplier(*car), 1.0f) << "only on the map";
    context.RaceType = RaceType::FreeRideGM;
    EXPECT_FLOAT_EQ(OpponentCarFactory::FightDurationMultiplier(*car), 2.0f);
    settings->FreeRideGMOpponentFightDurationMultiplierByPower =
        engine::AnimationCurve::Linear(0, -1, 1000, -1);
    // A negative factor would make a negative fight duration, so -1 is raised to 0.
    EXPECT_FLOAT_EQ(OpponentCarFactory::FightDurationMultiplier(*car), 0.0f) << "never below 0";
    settings->FreeRideGMOpponentFightDurationMultiplierByPower = engine::AnimationCurve();
    EXPECT_FLOAT_EQ(OpponentCarFactory::FightDurationMultiplier(*car), 1.0f) << "an empty curve leaves 1";
}

// ---- Tires ---------------------------------------------------------------------------------------------

TEST_F(OpponentCarFactoryTest, ACarOnSandOrSnowGetsTheRacingTire) {
    using Ground = CarController::GroundMaterial;
    FlatTestGroundSpec spec;
    // The strips are numbered in this order from 0, and the unmapped one follows as strip 4. Grass
    // and the unmapped strip keep the configured tire, so only sand and snow switch it.
    spec.strips = {Ground::Asphalt, Ground::Sand, Ground::Snow, Ground::Grass};
    spec.unmappedStrips = 1;
    spec.stripWidth = 20.0f;
    FlatTestGround::Create(spec);
    settings->OpponentTireId = "TireSport";
    CarController* car = Spawn(Request());
    ASSERT_NE(car, nullptr);
    struct Case {
        int strip;
        const char* tire;
    };
    for (const Case& c : {Case{0, "TireSport"}, Case{1, "TireRacing"}, Case{2, "TireRacing"},
                          Case{3, "TireSport"}, Case{4, "TireSport"}}) {
        SCOPED_TRACE(c.strip);
        // Half of the 20 wide strip is added to its start, which puts the car in the middle, away
        // from the neighbouring ground.
        car->transform().SetPosition({FlatTestGround::StripStartX(spec, c.strip) + 10.0f, 1.0f, 0.0f});
        world.FixedStep();
        EXPECT_EQ(OpponentCarFactory::OpponentTireId(*car), c.tire);
    }
    // Over the same sand strip as case 1 but 30 high instead of 1, where the ray finds no ground
    // and the configured tire stays.
    car->transform().SetPosition({FlatTestGround::StripStartX(spec, 1) + 10.0f, 30.0f, 0.0f});
    world.FixedStep();
    EXPECT_EQ(OpponentCarFactory::OpponentTireId(*car), "TireSport") << "sand out of the ray's reach";
}

}  // namespace
}  // namespace zephrin
