// Cost of one AI car's physics step with 30 traffic vehicles around it: the driver's own work (road
// position, navigator target, look-ahead, rays and their votes, speed and steering laws) without the
// car's physics. The driver's FixedUpdate is called on its own while the physics world stands still,
// so that neither the car's wheels nor the traffic's bodies are in the figure; the whole fixed step
// (driver, traffic, wheels and rigid bodies) is the second figure, for scale.

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "core/context/GameContext.h"
#include "core/services/GameLayers.h"
#include "data/settings_records/DesignerSettings.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "world/roads/RoadProjection.h"
#include "world/traffic/TrafficLaneRunner.h"
#include "world/traffic/TrafficVehicleTemplate.h"
#include "world/traffic/TrafficVehicleTemplateBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kSegments = 40;  // 2 km of road
constexpr float kCarSpeed = 25.0f;

struct Lane {
    float offset;
    int32_t speed;
    int32_t index;
};
// The coast road's four lanes, two each way.
constexpr Lane kLanes[] = {{-5.4f, -15, 0}, {-1.8f, -15, 1}, {1.8f, 15, 0}, {5.4f, 15, 1}};

/// A straight-ish road of arcs, 30 traffic vehicles in rows just ahead and behind the middle, and an
/// AI-driven car (the first car of the packaged templates) among them.
struct AiCarInTraffic {
    AiCarInTraffic() {
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        zephrin::GameLayers::Init();
        engine::Time::SetFixedDeltaTime(kStep);
        BuildRoad();
        SpawnTraffic(30);
        SpawnCar();
        for (int i = 0; i < 50; ++i) {
            world.FixedStep();
        }
    }

    void BuildRoad() {
        generator = &engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator->generateAhead = kSegments;
        generator->activeAhead = kSegments;
        generator->maxSegments = kSegments + 4;
        generator->emergencyTriggerAhead = 0;
        generator->buildsPerFrame = 8;
        generator->SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 50.0f;
        segment.width = 16.0f;
        for (const Lane& lane : kLanes) {
            segment.lanes.push_back({lane.offset, 1});
        }
        sequence.templates.push_back(segment);
        generator->sequences.push_back(sequence);
        generator->StartGeneration();
        for (int i = 0; i < 400 && (!generator->ready() || generator->segmentCount() < kSegments); ++i) {
            world.Frame();
        }
    }

    void SpawnTraffic(int count) {
        zephrin::TrafficVehicleTemplate data;
        data.key = "BenchSedan";
        engine::GameObject& vehicleTemplate = zephrin::TrafficVehicleTemplateBuilder::BuildTemplate(data);
        for (int i = 0; i < count; ++i) {
            const Lane& lane = kLanes[i % 4];
            const int row = i / 4;
            // Rows every 25 m from 100 m behind the car to 100 m ahead of it.
            engine::LevelSegment& segment = *generator->GetSegment(kSegments / 2 - 2 + row / 2);
            const float percent = row % 2 == 0 ? 0.25f : 0.75f;
            engine::GameObject& copy =
                engine::Instantiate(vehicleTemplate, engine::Vector3::zero, engine::Quaternion::identity);
            copy.SetActive(false);
            auto& runner = *copy.GetComponent<zephrin::TrafficLaneRunner>();
            runner.Setup(segment, percent, lane.speed, data.key, traffic, lane.offset, lane.index, 0.0f);
            copy.SetActive(true);
            runners.push_back(&runner);
        }
    }

    void SpawnCar() {
        const std::optional<zephrin::CarTemplate> data = zephrin::CarTemplate::Load("Kestrel");
        if (!data) {
            return;
        }
        settings = zephrin::StatesSettings::Load().RaceSettings;
        context.RaceSettings = settings;
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(*generator);
        context.PassingLanesOffsets = {1.8f, 5.4f};
        context.OncomingLanesOffsets = {-1.8f, -5.4f};
        engine::LevelSegment& segment = *generator->GetSegment(kSegments / 2);
        const engine::SplineSample sample = segment.Evaluate(0.1);
        const engine::Vector3 position = sample.position + sample.right() * 1.8f + sample.up * 0.3f;
        car = &zephrin::CarTemplateBuilder::Spawn(zephrin::CarTemplateBuilder::BuildTemplate(*data), position,
                                                 sample.rotation());
        auto& projection = car->gameObject().AddComponent<zephrin::RoadProjection>();
        projection.levelGenerator = context.LevelGenerator;
        context.PlayerCar = engine::Ref<zephrin::CarController>(*car);
        context.ProjectedPlayer = engine::Ref<zephrin::RoadProjection>(projection);
        driver = zephrin::AICarController::MakeAiOpponent(*car, context, false, false, context.PassingLanesOffsets,
                                                          false)
                     .Get();
        car->Rigid->SetVelocity(sample.forward * kCarSpeed);
    }

    engine::TestWorld world{kStep};
    zephrin::Traffic traffic;
    zephrin::GameContext context;
    std::shared_ptr<zephrin::RaceSettings> settings;
    engine::LevelGenerator* generator = nullptr;
    std::vector<zephrin::TrafficLaneRunner*> runners;
    zephrin::CarController* car = nullptr;
    zephrin::AICarController* driver = nullptr;
};

// The driver's step alone: the world stands still, so each call sees the same road and traffic.
void BM_AiDriverStep(benchmark::State& state) {
    AiCarInTraffic scene;
    if (scene.driver == nullptr) {
        state.SkipWithError("no AI car");
        return;
    }
    for (auto _ : state) {
        scene.driver->FixedUpdate();
        benchmark::DoNotOptimize(scene.car->steerInput);
    }
    state.counters["traffic"] = static_cast<double>(scene.runners.size());
    state.counters["driving"] = scene.driver->IsDriving() ? 1.0 : 0.0;
    state.counters["steer"] = scene.car->steerInput;
    state.counters["gas"] = scene.car->gasInput;
}
BENCHMARK(BM_AiDriverStep)->Unit(benchmark::kMicrosecond);

// The whole fixed step with the AI car driving through the traffic (500 steps are 10 s of driving).
void BM_AiCarWorldStep(benchmark::State& state) {
    AiCarInTraffic scene;
    for (auto _ : state) {
        scene.world.FixedStep();
    }
    state.counters["traffic"] = static_cast<double>(scene.runners.size());
    benchmark::DoNotOptimize(scene.car);
}
BENCHMARK(BM_AiCarWorldStep)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
