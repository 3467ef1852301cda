// Handling of each packaged car on the flat test road, driven through the on-screen controls as a
// player would: 0-100 km/h time, top speed, 100-0 km/h braking distance, and the cost of one fixed
// step of one car. A reference car made of Bullet's own raycast vehicle, of the same mass on the same
// kind of road, gives the step cost a scale.

#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"

#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/time/Time.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <string>

namespace {

using zephrin::CarController;

constexpr float kStep = 0.02f;
constexpr int kStepsPerSecond = 50;
constexpr const char* kCars[] = {"Kestrel", "Boreas", "Monarch"};

struct Scene {
    explicit Scene(const char* key) {
        engine::Time::SetFixedDeltaTime(kStep);
        zephrin::FlatTestGround::Create();
        const auto data = zephrin::CarTemplate::Load(key);
        carTemplate = &zephrin::CarTemplateBuilder::BuildTemplate(data.value_or(zephrin::CarTemplate{}));
        car = &zephrin::CarTemplateBuilder::Spawn(*carTemplate, {0.0f, 0.2f, -1500.0f});
        world.Frame(3 * kStepsPerSecond);  // settle and start the engine
    }
    float SpeedKmh() const { return car->Rigid->velocity().magnitude() * 3.6f; }

    engine::TestWorld world{kStep};
    engine::GameObject* carTemplate = nullptr;
    CarController* car = nullptr;
};

/// Seconds of full throttle until the speed reaches `kmh`; -1 when it does not within the limit.
float SecondsTo(Scene& scene, float kmh, float limitSec) {
    scene.car->ctrAcceleration = 1.0f;
    scene.car->ctrBrake = 0.0f;
    int steps = 0;
    while (scene.SpeedKmh() < kmh && steps < static_cast<int>(limitSec * kStepsPerSecond)) {
        scene.world.Frame();
        ++steps;
    }
    return scene.SpeedKmh() < kmh ? -1.0f : static_cast<float>(steps) / kStepsPerSecond;
}

/// Top speed: full throttle until the speed gains less than 0.2 km/h over 2 s (or 90 s pass).
float TopSpeed(Scene& scene) {
    scene.car->ctrAcceleration = 1.0f;
    float last = -1.0f;
    for (int window = 0; window < 45 && scene.SpeedKmh() - last > 0.2f; ++window) {
        last = scene.SpeedKmh();
        scene.world.Frame(2 * kStepsPerSecond);
    }
    return scene.SpeedKmh();
}

/// Metres from 100 km/h to a stop under full brakes (the run-up is not counted); -1 when the car
/// never reaches 100 km/h.
float BrakingDistance(Scene& scene) {
    if (SecondsTo(scene, 100.0f, 60.0f) < 0.0f) {
        return -1.0f;
    }
    scene.car->ctrAcceleration = 0.0f;
    scene.car->ctrBrake = 1.0f;
    const engine::Vector3 start = scene.car->Rigid->position();
    for (int steps = 0; scene.SpeedKmh() > 0.5f && steps < 30 * kStepsPerSecond; ++steps) {
        scene.world.Frame();
    }
    return (scene.car->Rigid->position() - start).magnitude();
}

void BM_CarHandling(benchmark::State& state) {
    const char* key = kCars[state.range(0)];
    state.SetLabel(key);
    for (auto _ : state) {
        Scene acceleration(key);
        state.counters["zero_to_100_s"] = SecondsTo(acceleration, 100.0f, 60.0f);
        state.counters["top_speed_kmh"] = TopSpeed(acceleration);
        Scene braking(key);
        state.counters["brake_100_0_m"] = BrakingDistance(braking);
    }
}
BENCHMARK(BM_CarHandling)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// One fixed step (car, wheels, rigid-body world) of one car at full throttle.
void BM_CarFixedStep(benchmark::State& state) {
    const char* key = kCars[state.range(0)];
    state.SetLabel(key);
    Scene scene(key);
    scene.car->ctrAcceleration = 1.0f;
    scene.world.Frame();
    for (auto _ : state) {
        scene.world.FixedStep();
    }
    benchmark::DoNotOptimize(scene.car->Rigid->position());
}
BENCHMARK(BM_CarFixedStep)->DenseRange(0, 2);

// Bullet's raycast vehicle of a Kestrel's mass and wheel places on a flat triangle road.
void BM_BulletRaycastVehicleReference(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0, -9.81f, 0});
    std::array<float, 12> vertices{-2000, 0, -2000, -2000, 0, 2000, 2000, 0, 2000, 2000, 0, -2000};
    std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
    btTriangleIndexVertexArray arrays(2, indices.data(), 3 * sizeof(int), 4, vertices.data(), 3 * sizeof(float));
    btBvhTriangleMeshShape roadShape(&arrays, true);
    btCollisionObject road;
    road.setCollisionShape(&roadShape);
    world.addCollisionObject(&road);
    btBoxShape chassisShape({0.87f, 0.6f, 2.1f});
    btVector3 inertia;
    chassisShape.calculateLocalInertia(1150.0f, inertia);
    btRigidBody chassis(1150.0f, nullptr, &chassisShape, inertia);
    chassis.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, 0.9f, 0}));
    chassis.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&chassis);
    btDefaultVehicleRaycaster raycaster(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
    vehicle.setCoordinateSystem(0, 1, 2);
    world.addAction(&vehicle);
    const std::array<btVector3, 4> corners{btVector3{-0.74f, -0.55f, 1.28f}, btVector3{0.74f, -0.55f, 1.28f},
                                           btVector3{-0.74f, -0.55f, -1.24f}, btVector3{0.74f, -0.55f, -1.24f}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        vehicle.addWheel(corners[i], {0, -1, 0}, {-1, 0, 0}, 0.2f, 0.31f, tuning, i < 2);
        vehicle.applyEngineForce(i < 2 ? 0.0f : 2000.0f, static_cast<int>(i));
    }
    for (auto _ : state) {
        world.stepSimulation(kStep, 0, kStep);
    }
    benchmark::DoNotOptimize(chassis.getWorldTransform());
}
BENCHMARK(BM_BulletRaycastVehicleReference);

}  // namespace
