/*
 * Checks traffic vehicle templates from their JSON up to cars driving on a road. The first tests
 * parse bad or damaged data and look at what is logged and which defaults remain. The others load
 * a packaged template, have the builder turn it into a template object, store that in carTemplate
 * and only then call Spawn, so the car under test is the one just built. They run frames of 0.02 s
 * and judge the car relative to the road under it: the offset is split along the road's right and
 * up directions for lane and height, and the velocity is taken along its forward direction.
 * Neighbouring vehicles are kinematic boxes that the tests place by hand before each frame.
 */
#include "world/traffic/TrafficVehicleTemplate.h"
#include "world/traffic/TrafficVehicleTemplateBuilder.h"

#include "tests/engine/storage/JsonDamage.h"
#include "tests/world/traffic/TrafficRunnerTestRoad.h"

#include "core/services/GameLayers.h"
#include "data/settings_records/CarTemplateDatabase.h"
#include "car/wheels/Skidmarks.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/WheelCollider.h"
#include "engine/random/Random.h"
#include "world/traffic/TrafficLaneRunner.h"
#include "world/traffic/TrafficTrailerCollision.h"
#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zephrin {
namespace {

using testing::TrafficRunnerTestRoad;

// Covers two grades of bad input. Text that is not a JSON object gives no template at all, while
// an object with bad fields still gives one, in which each bad field keeps its default and is
// named in the log.
TEST(TrafficVehicleTemplateTest, BadFieldsAreLoggedAndKeepTheirDefaults) {
    engine::LogCapture log;
    EXPECT_FALSE(TrafficVehicleTemplate::Parse("Broken", "[1, 2]"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TrafficVehicleTemplate.Parse: Broken: "));

    // Four fields are wrong: a text mass, a size with two numbers, layers that are not in the
    // expected form and a trailer that is a number. The good values beside them, such as clampMax
    // next to layers, must still be read.
    const auto parsed = TrafficVehicleTemplate::Parse(
        "Odd", R"({"body": {"mass": "heavy", "size": [1, 2]}, "front": {"radius": 0.4, "z": 1.5},
                   "drive": {"layers": "Traffic", "clampMax": 4000}, "trailer": 3})");
    ASSERT_TRUE(parsed);
    // Compared with a default-constructed template, so the test holds when the default numbers
    // change.
    const TrafficVehicleTemplate defaults;
    EXPECT_FLOAT_EQ(parsed->body.mass, defaults.body.mass);
    EXPECT_EQ(parsed->body.box.size, defaults.body.box.size);
    // No rear axle is given, so it is derived from the front: the radius 0.4 is copied and z
    // changes sign, from 1.5 to -1.5.
    EXPECT_FLOAT_EQ(parsed->rear.radius, 0.4f) << "the rear axle starts as the front one";
    EXPECT_FLOAT_EQ(parsed->rear.z, -1.5f) << "mirrored behind";
    EXPECT_EQ(parsed->drive.layers, defaults.drive.layers);
    EXPECT_FLOAT_EQ(parsed->drive.clampMax, 4000.0f);
    EXPECT_FALSE(parsed->trailer);
    for (const char* field : {"body.mass", "body.size", "drive.layers", "trailer"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, field)) << field;
    }
    EXPECT_FALSE(TrafficVehicleTemplate::Load("NoSuchCar"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TrafficVehicleTemplate.Load: no traffic template \"NoSuchCar\"."));
}

/// Every packaged traffic template, damaged every way a file can be: no crash, always a logged
/// error, and no template at all from one that cannot be read or is over the size limit.
TEST(TrafficVehicleTemplateTest, EveryDamageOfAPackagedTemplateIsLogged) {
    for (const char* car : {"TrafficCompact", "TrafficHatch", "TrafficSedan", "TrafficVan", "TrafficTruck"}) {
        engine::testing::ForEachDamagedResource(
            std::string("Traffic/") + car,
            [car](const engine::testing::JsonDamage& damage, engine::testing::DamageScope scope) {
                SCOPED_TRACE(std::string(car) + ": " + damage.name);
                // A new capture for each damage, so that the count below cannot be met by an error
                // from the one before.
                engine::LogCapture log;
                const std::optional<TrafficVehicleTemplate> loaded = TrafficVehicleTemplate::Load(car);
                EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
                if (scope.unreadable) {
                    // Only unreadable files must give nothing; other damage may still yield a
                    // template with defaults, as long as an error is logged.
                    EXPECT_FALSE(loaded.has_value());
                }
                if (scope.huge) {
                    // The two numbers are 50 MiB and 32 MiB in bytes, so the message has to state
                    // both the actual size and the limit.
                    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                             "is 52428800 bytes, more than the limit of 33554432"));
                }
            });
    }
}

// Adds two things to the road fixture: building a packaged car by name, and a box vehicle that
// ignores physics forces and goes where the test puts it.
class TrafficVehicleTemplateDriveTest : public TrafficRunnerTestRoad {
protected:
    // The name must be one that loads, since the data is dereferenced right after the check. The
    // check is a non-fatal one because the fatal form cannot be used in a function that returns a
    // value.
    engine::GameObject& Build(const std::string& name) {
        const auto data = TrafficVehicleTemplate::Load(name);
        EXPECT_TRUE(data) << name;
        return TrafficVehicleTemplateBuilder::BuildTemplate(*data);
    }

    /// A car-sized kinematic box on the given layer, moved by hand each frame.
    struct MovedCar {
        // Holds references only; the objects belong to the test world, and this must not be used
        // after they are destroyed.
        engine::GameObject& object;
        engine::Rigidbody& body;
        engine::BoxCollider& box;

        // Writes the pose to the transform and to the body, so that neither overwrites the other
        // with an old pose in the next step.
        void Place(const engine::Vector3& at, const engine::Quaternion& rotation) {
            object.transform().SetPositionAndRotation(at, rotation);
            body.SetPosition(at);
            body.SetRotation(rotation);
        }
    };

    static MovedCar AddMovedCar(const char* name, const char* layer, const engine::Vector3& size) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.SetLayer(engine::LayerMask::NameToLayer(layer));
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetIsKinematic(true);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        // Raised by 0.9 m: a box 1.4 m high then reaches from 0.2 m to 1.6 m above the object's
        // origin and stays off the road surface.
        box.SetCenter({0.0f, 0.9f, 0.0f});
        return {object, body, box};
    }
};

// Every packaged traffic car is listed, loads without a complaint and has its four paired wheels,
// its light blocks and a trailer only when it says so.
TEST_F(TrafficVehicleTemplateDriveTest, EveryPackagedTrafficCarBuildsWithPairedWheelsAndLightBlocks) {
    const CarTemplateDatabase database = CarTemplateDatabase::Load();
    // Without a minimum, an empty list would skip the loop and pass.
    ASSERT_GE(database.trafficCars.size(), 4u);
    for (const std::string& name : database.trafficCars) {
        SCOPED_TRACE(name);
        engine::GameObject& vehicle = Build(name);
        auto* runner = vehicle.GetComponent<TrafficLaneRunner>();
        ASSERT_NE(runner, nullptr);
        EXPECT_EQ(runner->prefabName, name);
        EXPECT_NE(vehicle.GetComponent<LightweightVehiclePhysics>(), nullptr);
        EXPECT_EQ(vehicle.layer(), engine::LayerMask::NameToLayer("Traffic"));
        // Goes over pointers to the runner's references, so all four wheels are checked without
        // copying them. Each must have its lightweight wheel on the same object as the engine's
        // collider.
        for (const auto* wheel : {&runner->FrontLeftWheelCollider, &runner->FrontRightWheelCollider,
                                  &runner->RearLeftWheelCollider, &runner->RearRightWheelCollider}) {
            ASSERT_TRUE(*wheel);
            EXPECT_NE((*wheel)->GetComponent<LightweightWheelCollider>(), nullptr);
        }
        EXPECT_TRUE(runner->FrontLeftWheelTransform && runner->RearRightWheelTransform);
        EXPECT_NE(runner->layer.value, 0);
        int lightBlocks = 0;
        for (auto* collider : vehicle.GetComponentsInChildren<engine::BoxCollider>(true)) {
            lightBlocks += collider->gameObject().layer() == GameLayers::LightBlock() ? 1 : 0;
        }
        EXPECT_GE(lightBlocks, 1);
        const bool trailer = static_cast<bool>(runner->rigidTrailer);
        // A vehicle that tows a trailer must not be pooled, and every other one must be poolable,
        // so the two answers are exact opposites.
        EXPECT_EQ(runner->CanBePooled(), !trailer);
        if (trailer) {
            EXPECT_NE(runner->rigidTrailer->GetComponent<engine::ConfigurableJoint>(), nullptr);
            EXPECT_NE(runner->rigidTrailer->GetComponent<TrafficTrailerCollision>(), nullptr);
        }
    }
    // Checked after the loop, so a complaint from loading or building any of the listed cars fails
    // the test.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "TrafficVehicleTemplate"));
}

// The world shifts back toward the origin under a driving car: the car, its lane and its target
// point move together and it drives on as before.
TEST_F(TrafficVehicleTemplateDriveTest, ACarDrivesOnThroughAShiftOfTheWorld) {
    auto& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    generator->SetFloatingOrigin(&origin);
    carTemplate = &Build("TrafficSedan");
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.1f, 16, 1, 1.8f);
    world.Frame(100);
    const engine::Vector3 shift(300.0f, 0.0f, -200.0f);
    const engine::Vector3 before = runner.transform().position();
    origin.Shift(shift);
    // The shift is subtracted from every position: a car at (2, 0, 40) ends up at (-298, 0, 240).
    EXPECT_NEAR((runner.transform().position() - (before - shift)).magnitude(), 0.0f, 0.01f);
    world.Frame(150);
    ASSERT_TRUE(runner.follow);
    engine::LevelSegment* segment = runner.currentSegment();
    ASSERT_NE(segment, nullptr);
    const engine::Vector3 position = runner.transform().position();
    // Measured against the segment and not in world coordinates. Had the road or the target point
    // stayed behind while the car moved, the offset from the lane would show it after these 3 s.
    const engine::SplineSample road = segment->Project(position);
    EXPECT_NEAR(engine::Vector3::Dot(position - road.position, road.right()), 1.8f, 0.6f);
    EXPECT_NEAR(engine::Vector3::Dot(Body(runner).velocity(), road.forward), 16.0f, 3.0f);
}

TEST_F(TrafficVehicleTemplateDriveTest, TheLightweightOnlySettingReachesTheCarsWheels) {
    carTemplate = &Build("TrafficVan");
    traffic.lightweightWheelsOnly = true;
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.1f, 12);
    EXPECT_TRUE(runner.GetComponent<LightweightVehiclePhysics>()->lightweightWheelsOnly);
    // The same runner is set up a second time with the setting turned off. The new value must
    // reach its wheels, so a reused car does not keep the one from its earlier run.
    traffic.lightweightWheelsOnly = false;
    runner.gameObject().SetActive(false);
    runner.Setup(Segment(1), 0.1f, 12, "TrafficVan", traffic, 1.8f, 1, 0.0f);
    EXPECT_FALSE(runner.GetComponent<LightweightVehiclePhysics>()->lightweightWheelsOnly);
}

// A truck puppet in a replay: its trailer keeps the pose it had behind the truck when it was frozen,
// follows every replayed pose, and both bodies come back to physics afterwards.
TEST_F(TrafficVehicleTemplateDriveTest, AReplayedTruckTowsItsTrailerAtTheFrozenPose) {
    carTemplate = &Build("TrafficTruck");
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.3f, 12);
    world.Frame(100);
    engine::Vector3 trailerAt;
    engine::Quaternion trailerTurn;
    ASSERT_TRUE(runner.TryGetTrailerPose(trailerAt, trailerTurn));
    // Expresses the trailer's position in the truck's own frame: the inverse rotation undoes the
    // truck's heading, so the result can be compared again under any other pose.
    const engine::Quaternion inverse = engine::Quaternion::Inverse(runner.transform().rotation());
    const engine::Vector3 behind = inverse * (trailerAt - runner.transform().position());
    EXPECT_LT(behind.z, -3.0f) << "the trailer follows behind";

    runner.FreezeForReplay();
    engine::Rigidbody& trailer = *runner.rigidTrailer;
    EXPECT_TRUE(trailer.isKinematic());
    const engine::Quaternion turned = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    runner.SetReplayPose({10.0f, 2.0f, 10.0f}, turned, 0.05f);
    ASSERT_TRUE(runner.TryGetTrailerPose(trailerAt, trailerTurn));
    // The stored offset is turned with the new heading. With the trailer 8 m behind, (0, 0, -8)
    // turned by 90 degrees becomes (-8, 0, 0), which puts it at (2, 2, 10).
    EXPECT_NEAR((trailerAt - (engine::Vector3(10.0f, 2.0f, 10.0f) + turned * behind)).magnitude(), 0.0f, 0.05f);

    runner.UnfreezeFromReplay();
    // Both bodies are checked, because a trailer left kinematic would no longer be moved by the
    // truck's joint.
    EXPECT_FALSE(trailer.isKinematic());
    EXPECT_FALSE(Body(runner).isKinematic());
}

// A hard side hit: the car spins out sliding, lays skid marks, then finds its road again and drives
// back into its lane.
TEST_F(TrafficVehicleTemplateDriveTest, AfterASpinOutTheCarLaysSkidMarksAndReturnsToItsLane) {
    // The escape heading comes from the shared generator, up to 89 degrees off the road; a steep one
    // takes the car off this test road within the spin. Seed it so the run does not depend on what
    // earlier tests in the same process drew.
    engine::Random::InitState(0);
    auto& marks = engine::GameObject::Create("Skidmarks").AddComponent<Skidmarks>();
    carTemplate = &Build("TrafficSedan");
    // Set on the template before Spawn, so the spawned car has it from the start.
    carTemplate->GetComponent<TrafficLaneRunner>()->skidmarks = engine::Ref<Skidmarks>(marks);
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.1f, 16, 1, 1.8f);
    world.Frame(100);
    engine::GameObject& other = engine::GameObject::Create("Hitter");
    other.SetLayer(engine::LayerMask::NameToLayer("Traffic"));
    auto& box = other.AddComponent<engine::BoxCollider>();
    engine::Rigidbody& body = Body(runner);
    // The hit is not simulated: the collision is passed to the runner by hand below, so the
    // sideways speed a real one would give has to be added here.
    body.SetVelocity(body.velocity() + runner.transform().right() * 7.0f);
    engine::Collision hit;
    hit.collider = &box;
    // The impulse has exactly the size of collisionStun, so a hit right at that value must already
    // start the spin.
    hit.impulse = runner.transform().right() * runner.collisionStun;
    runner.OnCollisionEnter(hit);
    ASSERT_TRUE(runner.isSpinning());
    // Marks are due within 0.4 s of the hit, and the spin must be over after 1.4 s. The car then
    // gets 5 s to steer back before its lane is checked.
    world.Frame(20);
    EXPECT_GT(marks.markCount(), 0) << "the sliding wheels mark the road";
    world.Frame(50);
    EXPECT_FALSE(runner.isSpinning());
    EXPECT_TRUE(runner.follow);
    world.Frame(250);
    ASSERT_NE(runner.currentSegment(), nullptr);
    EXPECT_FALSE(runner.IsTippedOver());
    const engine::Vector3 position = runner.transform().position();
    const engine::SplineSample road = runner.currentSegment()->Project(position);
    EXPECT_NEAR(engine::Vector3::Dot(position - road.position, road.right()), 1.8f, 1.0f) << "back in its lane";
    EXPECT_GT(engine::Vector3::Dot(body.velocity(), road.forward), 8.0f) << "and on its way";
}

// One car at one lane speed. Cases that leave out the last field run without a camera.
struct DriveCase {
    const char* name;
    float speed;
    /// A camera rides beside the car, so it runs on the engine's wheel colliders.
    bool nearCamera = false;
};

class TrafficVehicleDrivesItsLane : public TrafficVehicleTemplateDriveTest,
                                    public ::testing::WithParamInterface<DriveCase> {};

// On the real road under gravity, on its lightweight wheels: the car keeps its lane at the lane's
// speed and stays upright.
TEST_P(TrafficVehicleDrivesItsLane, AtTheLaneSpeedUprightAndInLane) {
    const DriveCase c = GetParam();
    carTemplate = &Build(c.name);
    // The lane speed is passed as a whole number, so a case with a fraction would drive slower
    // than the speed it is checked against.
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.15f, static_cast<int32_t>(c.speed), 1, 1.8f);
    engine::Transform* camera = nullptr;
    if (c.nearCamera) {
        engine::GameObject& object = engine::GameObject::Create("Camera");
        object.SetTag("MainCamera");
        camera = &object.transform();
    }
    for (int frame = 0; frame < 300; ++frame) {  // 6 s
        if (camera != nullptr) {
            // Moved before every frame to about 6.3 m from the car, since a camera left standing
            // would soon be far behind.
            camera->SetPosition(runner.transform().position() + engine::Vector3(6.0f, 2.0f, 0.0f));
        }
        world.Frame();
    }
    if (c.nearCamera) {
        EXPECT_TRUE(runner.GetComponent<LightweightVehiclePhysics>()->usingNativeWheelColliders());
    }
    ASSERT_TRUE(runner.isActiveAndEnabled());
    ASSERT_TRUE(runner.follow);
    EXPECT_FALSE(runner.IsTippedOver());
    engine::LevelSegment* segment = runner.currentSegment();
    ASSERT_NE(segment, nullptr);
    const engine::Vector3 position = runner.transform().position();
    const engine::SplineSample road = segment->Project(position);
    // The offset from the nearest road point is split in two: its part along the road's right is
    // the lane position, its part along up the height.
    const float lateral = engine::Vector3::Dot(position - road.position, road.right());
    EXPECT_NEAR(lateral, 1.8f, 0.6f) << "in its lane";
    EXPECT_LT(std::abs(engine::Vector3::Dot(position - road.position, road.up)), 0.6f) << "on the road";
    const float speed = engine::Vector3::Dot(Body(runner).velocity(), road.forward);
    // The tolerance grows with the speed: a truck at 13 m/s may measure between 10.4 and 15.6.
    EXPECT_NEAR(speed, c.speed, c.speed * 0.2f);
}

INSTANTIATE_TEST_SUITE_P(PackagedCars, TrafficVehicleDrivesItsLane,
                         ::testing::Values(DriveCase{"TrafficCompact", 14.0f}, DriveCase{"TrafficHatch", 16.0f},
                                           DriveCase{"TrafficSedan", 17.0f}, DriveCase{"TrafficVan", 15.0f},
                                           DriveCase{"TrafficTruck", 13.0f}, DriveCase{"TrafficSedan", 17.0f, true},
                                           DriveCase{"TrafficTruck", 13.0f, true}),
                         [](const ::testing::TestParamInfo<DriveCase>& param) {
                             // Sedan and truck each appear twice, and test names must be unique
                             // within a suite, so the camera cases get a suffix.
                             return std::string(param.param.name) + (param.param.nearCamera ? "OnEngineWheels" : "");
                         });

// Pairs a car with the layer of its neighbour, because that layer is what could make a wheel probe
// mistake the neighbour for ground.
struct AlongsideCase {
    const char* car;
    float speed;
    /// The layer of the vehicle riding beside it.
    const char* neighbour;
};

class TrafficVehicleWithANeighbour : public TrafficVehicleTemplateDriveTest,
                                     public ::testing::WithParamInterface<AlongsideCase> {};

// Another vehicle keeps pace 0.1 m off the car's flank, closer than the wheels' ground probe reaches:
// the car rides on the road, level and still following, and no wheel takes the other for ground.
TEST_P(TrafficVehicleWithANeighbour, RidesOnTheRoadLevelBesideIt) {
    const AlongsideCase c = GetParam();
    carTemplate = &Build(c.car);
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.15f, static_cast<int32_t>(c.speed), 1, 1.8f);
    // The car settles on its wheels first, so the tilt measured below comes from riding beside the
    // neighbour and not from the spawn.
    world.Frame(60);
    MovedCar other = AddMovedCar("Neighbour", c.neighbour, {1.8f, 1.4f, 4.5f});
    ASSERT_TRUE(runner.boxCollider);
    // Distance between the two centres: half the car's width, the 0.1 m gap and half of the
    // neighbour's 1.8 m. For a car 1.8 m wide that is 0.9 + 0.1 + 0.9 = 1.9 m.
    const float beside = 0.5f * runner.boxCollider->size().x + 0.1f + 0.9f;
    const std::array<const engine::Ref<engine::WheelCollider>*, 4> natives = {
        &runner.FrontLeftWheelCollider, &runner.FrontRightWheelCollider, &runner.RearLeftWheelCollider,
        &runner.RearRightWheelCollider};
    float worstTiltDeg = 0.0f;
    int wheelsOnNeighbour = 0;
    for (int frame = 0; frame < 150; ++frame) {  // 3 s
        const engine::Transform& car = runner.transform();
        // Placed along the car's own right and with its rotation, so the flanks stay parallel at
        // the same gap even when the car steers a little.
        other.Place(car.position() + car.right() * beside, car.rotation());
        world.Frame();
        ASSERT_NE(runner.currentSegment(), nullptr);
        const engine::SplineSample road = runner.currentSegment()->Project(car.position());
        // Tilt is taken against the road's up direction, so a slope does not count, and the worst
        // frame is kept so that a short lurch is not missed.
        worstTiltDeg = std::max(worstTiltDeg, engine::Vector3::Angle(car.up(), road.up));
        for (const auto* native : natives) {
            engine::WheelHit hit;
            const auto* wheel = (*native)->GetComponent<LightweightWheelCollider>();
            // The collider is compared only when the wheel found ground at all; each wheel and
            // frame that took the neighbour for ground adds one.
            wheelsOnNeighbour += wheel->GetGroundHit(hit) && hit.collider == &other.box ? 1 : 0;
        }
    }
    EXPECT_EQ(wheelsOnNeighbour, 0);
    EXPECT_LT(worstTiltDeg, 3.0f);
    ASSERT_TRUE(runner.follow) << "a tilted car stops following for good";
    const engine::Vector3 position = runner.transform().position();
    const engine::SplineSample road = runner.currentSegment()->Project(position);
    EXPECT_LT(std::abs(engine::Vector3::Dot(position - road.position, road.up)), 0.6f) << "on the road";
    // Also shows that the car does not brake for a vehicle beside it: at 15 m/s it must still do
    // at least 12.
    EXPECT_NEAR(engine::Vector3::Dot(Body(runner).velocity(), road.forward), c.speed, c.speed * 0.2f);
}

INSTANTIATE_TEST_SUITE_P(PackagedCars, TrafficVehicleWithANeighbour,
                         ::testing::Values(AlongsideCase{"TrafficSedan", 15.0f, "PlayerVehicle"},
                                           AlongsideCase{"TrafficCompact", 14.0f, "AiVehicle"},
                                           AlongsideCase{"TrafficVan", 15.0f, "Traffic"},
                                           AlongsideCase{"TrafficTruck", 13.0f, "PlayerVehicle"}),
                         [](const ::testing::TestParamInfo<AlongsideCase>& param) {
                             // The layer is part of the name, as in
                             // TrafficSedanBesidePlayerVehicle, so a failure tells which pairing
                             // broke.
                             return std::string(param.param.car) + "Beside" + param.param.neighbour;
                         });

struct OverlapCase {
    const char* car;
    float speed;
};

class TrafficVehicleBehindAnOverlap : public TrafficVehicleTemplateDriveTest,
                                      public ::testing::WithParamInterface<OverlapCase> {};

// A slower car ahead sits almost wholly in the next lane, its flank 5 cm inside this car's path:
// the car still sees it and slows behind it instead of clipping its corner on the way past.
TEST_P(TrafficVehicleBehindAnOverlap, SlowsForACarJustInsideItsPath) {
    const OverlapCase c = GetParam();
    carTemplate = &Build(c.car);
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.05f, static_cast<int32_t>(c.speed), 1, 1.8f);
    world.Frame(50);
    // The box gives both the side offset and the gap below, so the test stops here if the car has
    // none.
    ASSERT_TRUE(runner.boxCollider);
    const engine::Vector3 ownSize = runner.boxCollider->size();
    const engine::Vector3 slowerSize(1.8f, 1.4f, 4.5f);
    MovedCar slower = AddMovedCar("Slower", "PlayerVehicle", slowerSize);

    const engine::Vector3 start = runner.transform().position();
    const engine::SplineSample road = runner.currentSegment()->Project(start);
    // Half of both widths would make the flanks just touch, and 0.05 m less makes them overlap:
    // two cars 1.8 m wide are placed 1.75 m apart.
    const float side = 0.5f * (ownSize.x + slowerSize.x) - 0.05f;
    const float slowSpeed = 0.5f * c.speed;
    // The road direction is sampled once and used for the whole run, which needs a straight road.
    // The start is 25 m ahead, centre to centre.
    engine::Vector3 at = start + road.forward * 25.0f + road.right() * side;
    float closest = 1000.0f;
    for (int frame = 0; frame < 400; ++frame) {  // 8 s
        // Half the car's speed over one 0.02 s step, or 0.17 m for a car at 17 m/s. If both are
        // 4.5 m long, the 20.5 m between them would close in about 2.4 s without braking, well
        // within the run.
        at += road.forward * (slowSpeed * 0.02f);
        slower.Place(at, runner.transform().rotation());
        world.Frame();
        // Free length between the two along the road: centres 6 m apart with two lengths of 4.5 m
        // leave 1.5 m. It turns negative once they are side by side, so slipping past fails the
        // check as surely as a hit.
        const float gap = engine::Vector3::Dot(at - runner.transform().position(), road.forward) -
                          0.5f * (ownSize.z + slowerSize.z);
        closest = std::min(closest, gap);
    }
    EXPECT_GT(closest, 0.5f) << "it never reached the slower car";
}

// Each car appears once, so its bare name is enough for a unique test name.
INSTANTIATE_TEST_SUITE_P(PackagedCars, TrafficVehicleBehindAnOverlap,
                         ::testing::Values(OverlapCase{"TrafficCompact", 14.0f}, OverlapCase{"TrafficHatch", 16.0f},
                                           OverlapCase{"TrafficSedan", 17.0f}, OverlapCase{"TrafficVan", 15.0f},
                                           OverlapCase{"TrafficTruck", 13.0f}),
                         [](const ::testing::TestParamInfo<OverlapCase>& param) { return std::string(param.param.car); });

}  // namespace
}  // namespace zephrin
