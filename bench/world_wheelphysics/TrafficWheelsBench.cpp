// Cost of one fixed step (vehicle components, wheels and the rigid-body world) with 30 traffic cars on
// a flat road: all on lightweight wheels, and with the ones near the camera handed over to the
// engine's wheel colliders. One player car's fixed step on the same kind of road gives the scale.

#include "world/wheelphysics/LightweightVehiclePhysics.h"
#include "world/wheelphysics/testing/LightweightTestCar.h"

#include "car/CarController.h"
#include "car/testing/HandlingRun.h"

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using engine::Vector3;
using zephrin::LightweightTestCar;

constexpr float kStep = 0.02f;
constexpr int kLanes = 3;
/// Rows of three cars: 10 rows make the 30 cars of a busy road.
constexpr int kRows = 10;
constexpr float kLaneWidth = 3.5f;
constexpr float kRowGap = 15.0f;
constexpr float kCruiseSpeed = 15.0f;
/// The camera rides this far behind the last row: with 15 m rows, four rows lie within 60 m of it.
constexpr float kCameraBehind = 10.0f;

/// 30 cars in three lanes cruising on a long flat road, with a camera that keeps its distance to them.
struct TrafficScene {
    TrafficScene(bool lightweightOnly, int rows) {
        engine::Physics::ResetSettings();
        engine::Time::SetFixedDeltaTime(kStep);
        LightweightTestCar::Ground(Vector3::zero, 0.0f, 8000.0f);
        engine::GameObject& cameraObject = engine::GameObject::Create("Camera");
        cameraObject.SetTag("MainCamera");
        camera = &cameraObject.transform();
        for (int row = 0; row < rows; ++row) {
            for (int lane = 0; lane < kLanes; ++lane) {
                zephrin::LightweightTestCarSpec spec;
                spec.position = {(static_cast<float>(lane) - 1.0f) * kLaneWidth,
                                 LightweightTestCar::kRideHeight,
                                 -3000.0f + static_cast<float>(row) * kRowGap};
                cars.push_back(LightweightTestCar::Create(spec, [lightweightOnly](LightweightTestCar& car) {
                    car.vehicle->lightweightWheelsOnly = lightweightOnly;
                }));
            }
        }
        for (LightweightTestCar& car : cars) {
            car.body->SetVelocity({0, 0, kCruiseSpeed});
            // Just enough drive to make up for the wheels' spin damping at cruising speed.
            car.vehicle->SetInputs(0.0f, 0.018f, 0.0f);
        }
        FollowCamera();
        for (int i = 0; i < 100; ++i) {
            Step();
        }
    }

    void FollowCamera() {
        const Vector3 last = cars.front().body->position();
        camera->SetPosition({0.0f, 1.5f, last.z - kCameraBehind});
    }
    void Step() {
        FollowCamera();
        world.FixedStep();
    }
    int NativeCars() const {
        int count = 0;
        for (const LightweightTestCar& car : cars) {
            count += car.vehicle->usingNativeWheelColliders() ? 1 : 0;
        }
        return count;
    }

    engine::TestWorld world{kStep};
    engine::Transform* camera = nullptr;
    std::vector<LightweightTestCar> cars;
};

void RunTraffic(benchmark::State& state, bool lightweightOnly) {
    TrafficScene scene(lightweightOnly, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.Step();
    }
    state.counters["cars"] = static_cast<double>(scene.cars.size());
    state.counters["native_cars"] = scene.NativeCars();
    state.counters["speed_ms"] = scene.cars.back().body->velocity().z;
    benchmark::DoNotOptimize(scene.cars.back().body->position());
}

void BM_TrafficStepLightweightOnly(benchmark::State& state) {
    RunTraffic(state, true);
}
// 20 rows (60 cars) shows how the step grows with the number of cars.
BENCHMARK(BM_TrafficStepLightweightOnly)->Arg(kRows)->Arg(2 * kRows)->Unit(benchmark::kMicrosecond);

void BM_TrafficStepWithHandOver(benchmark::State& state) {
    RunTraffic(state, false);
}
BENCHMARK(BM_TrafficStepWithHandOver)->Arg(kRows)->Unit(benchmark::kMicrosecond);

// One fixed step of a Kestrel at full throttle, built as the car handling benchmark builds it.
void BM_PlayerCarStep(benchmark::State& state) {
    engine::TestWorld world{kStep};
    zephrin::FlatTestGroundSpec ground;
    ground.length = zephrin::HandlingRun::kLongRoadLength;
    zephrin::HandlingRun run(
        "Kestrel", [&world] { world.Frame(); }, ground,
        -0.5f * zephrin::HandlingRun::kLongRoadLength + 200.0f);
    run.car().ctrAcceleration = 1.0f;
    world.Frame();
    for (auto _ : state) {
        world.FixedStep();
    }
    benchmark::DoNotOptimize(run.car().Rigid->position());
}
BENCHMARK(BM_PlayerCarStep)->Unit(benchmark::kMicrosecond);

}  // namespace
