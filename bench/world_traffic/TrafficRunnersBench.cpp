// Cost of one fixed step with traffic cars following their lanes on the generated road: the lane
// runners (brake-zone box casts, weave, target point, force law), their lightweight wheels and the
// rigid-body world, for 30 and 60 cars in three lanes, a third of them oncoming.

#include "world/traffic/TrafficLaneRunner.h"
#include "world/traffic/TrafficVehicleTemplate.h"
#include "world/traffic/TrafficVehicleTemplateBuilder.h"

#include "core/services/GameLayers.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kSegments = 40;  // 2 km of road
constexpr float kLaneSpeed = 15.0f;

struct Lane {
    float offset;
    int32_t speed;
    int32_t index;
};
constexpr Lane kLanes[] = {{-1.8f, -15, 0}, {1.8f, 15, 1}, {5.4f, 15, 2}};

struct TrafficRoad {
    explicit TrafficRoad(int rows) {
        zephrin::GameLayers::Init();
        engine::Time::SetFixedDeltaTime(kStep);
        BuildRoad();
        zephrin::TrafficVehicleTemplate data;
        data.key = "BenchSedan";
        engine::GameObject& vehicleTemplate = zephrin::TrafficVehicleTemplateBuilder::BuildTemplate(data);
        for (int row = 0; row < rows; ++row) {
            for (const Lane& lane : kLanes) {
                // Rows from the middle of the road, so that neither direction runs out of it.
                engine::LevelSegment& segment = *generator->GetSegment(kSegments / 2 - 4 + row / 2);
                const float percent = row % 2 == 0 ? 0.2f : 0.7f;
                engine::GameObject& copy = engine::Instantiate(vehicleTemplate, engine::Vector3::zero,
                                                               engine::Quaternion::identity);
                copy.SetActive(false);
                auto& runner = *copy.GetComponent<zephrin::TrafficLaneRunner>();
                runner.Setup(segment, percent, lane.speed, data.key, traffic, lane.offset, lane.index, 0.0f);
                copy.SetActive(true);
                runners.push_back(&runner);
            }
        }
        for (int i = 0; i < 150; ++i) {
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
        segment.lanes = {{-1.8f, 1}, {1.8f, 1}, {5.4f, 1}};
        sequence.templates.push_back(segment);
        generator->sequences.push_back(sequence);
        generator->StartGeneration();
        for (int i = 0; i < 400 && (!generator->ready() || generator->segmentCount() < kSegments); ++i) {
            world.Frame();
        }
    }

    int Driving() const {
        int count = 0;
        for (const zephrin::TrafficLaneRunner* runner : runners) {
            count += runner->isActiveAndEnabled() && runner->follow ? 1 : 0;
        }
        return count;
    }

    engine::TestWorld world{kStep};
    zephrin::Traffic traffic;
    engine::LevelGenerator* generator = nullptr;
    std::vector<zephrin::TrafficLaneRunner*> runners;
};

void BM_TrafficRunnersStep(benchmark::State& state) {
    TrafficRoad road(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        road.world.FixedStep();
    }
    state.counters["cars"] = static_cast<double>(road.runners.size());
    state.counters["driving"] = road.Driving();
    benchmark::DoNotOptimize(road.runners.front()->transform().position());
}
// 10 rows of three are the 30 cars of a busy road; 20 rows show how the step grows. 1500 steps are
// 30 s of driving, well inside the built road.
BENCHMARK(BM_TrafficRunnersStep)->Arg(1)->Arg(10)->Arg(20)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
