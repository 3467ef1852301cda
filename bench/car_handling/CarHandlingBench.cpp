// Handling of each packaged car on a long flat test road, driven through the on-screen controls as a
// player would: 0-100 km/h time, top speed (with the engine speed it settles at), 100-0 km/h braking
// distance, and the cost of one fixed step of one car, also with its damage at work (a dented body easing
// back in a running race), with its sounds and effects, with all of these at once, and of one dent of
// the body. A reference car made of Bullet's own raycast
// vehicle, of the same mass on the same kind of road, gives the step cost a scale.

#include "car/CarController.h"
#include "car/CarRaceView.h"
#include "car/testing/FlatTestGround.h"
#include "car/testing/HandlingRun.h"
#include "car/wheels/Skidmarks.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/runtime/TestWorld.h"
#include "engine/time/Time.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace {

using zephrin::CarController;
using zephrin::HandlingRun;

constexpr float kStep = 0.02f;
constexpr const char* kCars[] = {"Kestrel", "Boreas", "Monarch"};

/// The car near the start of a road long enough for every packaged car to settle at its top speed.
struct Scene {
    explicit Scene(const char* key)
        : run(key, [this] { world.Frame(); }, LongRoad(), -0.5f * HandlingRun::kLongRoadLength + 200.0f) {}
    static zephrin::FlatTestGroundSpec LongRoad() {
        zephrin::FlatTestGroundSpec spec;
        spec.length = HandlingRun::kLongRoadLength;
        return spec;
    }

    engine::TestWorld world{kStep};
    HandlingRun run;
};

void BM_CarHandling(benchmark::State& state) {
    const char* key = kCars[state.range(0)];
    state.SetLabel(key);
    for (auto _ : state) {
        Scene acceleration(key);
        state.counters["zero_to_100_s"] = acceleration.run.SecondsTo(100.0f, 60.0f);
        const zephrin::TopSpeedResult top = acceleration.run.TopSpeed(150.0f);
        state.counters["top_speed_kmh"] = top.kmh;
        state.counters["left_road"] = top.leftRoad ? 1.0 : 0.0;
        state.counters["top_speed_rpm"] = acceleration.run.car().engineRPM;
        Scene braking(key);
        state.counters["brake_100_0_m"] = braking.run.BrakingDistance();
    }
}
BENCHMARK(BM_CarHandling)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// One fixed step (car, wheels, rigid-body world) of one car at full throttle.
void BM_CarFixedStep(benchmark::State& state) {
    const char* key = kCars[state.range(0)];
    state.SetLabel(key);
    Scene scene(key);
    scene.run.car().ctrAcceleration = 1.0f;
    scene.world.Frame();
    for (auto _ : state) {
        scene.world.FixedStep();
    }
    benchmark::DoNotOptimize(scene.run.car().Rigid->position());
}
BENCHMARK(BM_CarFixedStep)->DenseRange(0, 2);

/// Side hits that dent the body near the driver's door at a relative speed of 25 m/s.
void DentTheSide(CarController& car) {
    const engine::Vector3 normal = car.transform().right();
    const engine::ContactPoint contact{car.transform().TransformPoint({-0.9f, 0.9f, 0.4f}), normal, 0.0f};
    car.DeformMeshes({contact}, normal * 25.0f);
}

/// Ten dents on one side, then a repair slow enough to keep the meshes moving for the whole run.
void DentAndStartSlowRepair(Scene& scene, CarController& car) {
    for (int hit = 0; hit < 10; ++hit) {
        DentTheSide(car);
    }
    car.repairSpeed = 1e-3f;
    car.repairNow = true;
    scene.world.Frame();
}

// One frame (a fixed step and the frame update, where the repair runs) with the car's damage at work:
// armed in a running race, its dented body easing back
// slowly enough that the repair touches every vertex in every step.
void BM_CarFixedStepWithDamage(benchmark::State& state) {
    const char* key = kCars[state.range(0)];
    state.SetLabel(key);
    zephrin::CarRaceView::Install([] { return true; }, nullptr, nullptr);
    Scene scene(key);
    CarController& car = scene.run.car();
    car.ctrAcceleration = 1.0f;
    DentAndStartSlowRepair(scene, car);
    for (auto _ : state) {
        scene.world.Frame();
    }
    benchmark::DoNotOptimize(car.Rigid->position());
    zephrin::CarRaceView::Install(nullptr, nullptr, nullptr);
}
BENCHMARK(BM_CarFixedStepWithDamage)->DenseRange(0, 2);

// One dent of the body: the falloff, the limits with their bisection and the seams of every panel.
void BM_CarBodyDent(benchmark::State& state) {
    Scene scene(kCars[0]);
    state.SetLabel(kCars[0]);
    for (auto _ : state) {
        DentTheSide(scene.run.car());
    }
}
BENCHMARK(BM_CarBodyDent);

/// Gives the car a clip for every loop and smoke, sand and snow for each wheel, and lays its skid marks.
zephrin::Skidmarks& GiveSoundsAndEffects(CarController& car) {
    const auto clip = [](const char* name) { return engine::AudioClip::Create(name, 2.0f); };
    car.SetEngineClips(clip("EngineOn"), clip("EngineOff"));
    car.SetTransmissionWhineClip(clip("Whine"));
    car.asphaltSkidClip = clip("SkidAsphalt");
    for (const auto* source : {&car.windSource, &car.brakeSource}) {
        (*source)->clip = clip("Loop");
        (*source)->Play();
    }
    car.popcornClips = {clip("Pop")};
    for (auto [field, name] : {std::pair{&CarController::wheelSlipAsphalt, "Smoke"},
                               std::pair{&CarController::wheelSlipSand, "Sand"},
                               std::pair{&CarController::wheelSlipSnow, "Snow"}}) {
        engine::GameObject& effect = engine::GameObject::CreateTemplate(name);
        effect.AddComponent<engine::ParticleSystem>();
        car.*field = engine::Ref<engine::GameObject>(effect);
    }
    car.wheelEffectsReady = false;
    car.CreateWheelSlipEffects();
    engine::GameObject& marksObject = engine::GameObject::Create("Skidmarks");
    auto& marks = marksObject.AddComponent<zephrin::Skidmarks>();
    car.SetSkidmarks(std::shared_ptr<zephrin::Skidmarks>(std::shared_ptr<zephrin::Skidmarks>{}, &marks));
    return marks;
}

/// Full throttle for 3 s, then a slide on the handbrake with the wheel turned, so that the skid
/// loops, smoke and marks all run.
void StartSliding(Scene& scene) {
    CarController& car = scene.run.car();
    car.ctrAcceleration = 1.0f;
    scene.world.Frame(150);
    car.ctrHandbrake = 1.0f;
    car.ctrSteeringWheel = 0.5f;
    scene.world.Frame(10);
}

// The same step with the car's sounds and effects at work.
void BM_CarFixedStepWithAudioAndEffects(benchmark::State& state) {
    const char* key = kCars[state.range(0)];
    state.SetLabel(key);
    Scene scene(key);
    CarController& car = scene.run.car();
    const zephrin::Skidmarks& marks = GiveSoundsAndEffects(car);
    StartSliding(scene);
    for (auto _ : state) {
        scene.world.FixedStep();
    }
    state.counters["smoke_slip"] = car.smokeSlipSmoothed;
    state.counters["skid_marks"] = marks.markCount();
    benchmark::DoNotOptimize(car.Rigid->position());
}
BENCHMARK(BM_CarFixedStepWithAudioAndEffects)->DenseRange(0, 2);

// The whole car at once, beside the bare step above and Bullet's vehicle below: one frame (fixed step
// and frame update) of a sliding car in a running race with its sounds, smoke, skid marks and
// dented body easing back all at work.
void BM_CarFrameWithAudioEffectsAndDamage(benchmark::State& state) {
    const char* key = kCars[state.range(0)];
    state.SetLabel(key);
    zephrin::CarRaceView::Install([] { return true; }, nullptr, nullptr);
    Scene scene(key);
    CarController& car = scene.run.car();
    const zephrin::Skidmarks& marks = GiveSoundsAndEffects(car);
    StartSliding(scene);
    DentAndStartSlowRepair(scene, car);
    for (auto _ : state) {
        scene.world.Frame();
    }
    state.counters["smoke_slip"] = car.smokeSlipSmoothed;
    state.counters["skid_marks"] = marks.markCount();
    benchmark::DoNotOptimize(car.Rigid->position());
    zephrin::CarRaceView::Install(nullptr, nullptr, nullptr);
}
BENCHMARK(BM_CarFrameWithAudioEffectsAndDamage)->DenseRange(0, 2);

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
