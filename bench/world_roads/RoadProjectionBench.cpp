#include <benchmark/benchmark.h>

#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/level/ProjectionHint.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "world/roads/NaturalRoadGenerator.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

/// A live level of natural road in 100 m segments: 12 as in a race, or 100 for 10 km at once.
struct LiveRoad {
    engine::TestWorld world;
    engine::LevelGenerator* generator = nullptr;

    explicit LiveRoad(int segments) {
        generator = &engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator->generateAhead = segments - 1;
        generator->activeAhead = segments - 1;
        generator->maxSegments = segments;
        generator->buildsPerFrame = segments;
        generator->SetSharedPathGenerator(std::make_shared<NaturalRoadGenerator>());
        engine::LevelSequence sequence;
        sequence.templates.push_back(engine::SegmentTemplate{});
        generator->sequences.push_back(sequence);
        generator->StartGeneration();
        for (int frame = 0; frame < 10 && !generator->ready(); ++frame) {
            world.Frame();
        }
    }

    /// A car's positions a metre apart down the whole road, weaving across it up to 5 m out, then
    /// back up it, so that each position follows on from the one before.
    std::vector<engine::Vector3> Drive() const {
        std::vector<engine::Vector3> there;
        const double total = generator->CalculateLength(0.0, 1.0);
        for (double metres = 0.5; metres < total - 0.5; metres += 1.0) {
            double travelled = 0.0;
            const engine::SplineSample at = generator->Evaluate(generator->Travel(0.0, metres, 1, travelled));
            const auto side = static_cast<float>(5.0 * std::sin(metres * 0.03));
            there.push_back(at.position + at.right() * side + at.up * 0.5f);
        }
        std::vector<engine::Vector3> back(there.rbegin(), there.rend());
        there.insert(there.end(), back.begin(), back.end());
        return there;
    }
};

void SetLabel(benchmark::State& state, const LiveRoad& road) {
    state.SetLabel(std::to_string(road.generator->segmentCount()) + " segments, " +
                   std::to_string(static_cast<int>(road.generator->CalculateLength(0.0, 1.0))) + " m");
}

/// The reference search, every chord of every live segment.
void ProjectEveryChord(benchmark::State& state) {
    const LiveRoad road(static_cast<int>(state.range(0)));
    const std::vector<engine::Vector3> drive = road.Drive();
    engine::SplineSample sample;
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(road.generator->Project(drive[next], sample));
        next = next + 1 == drive.size() ? 0 : next + 1;
    }
    SetLabel(state, road);
}
BENCHMARK(ProjectEveryChord)->Arg(12)->Arg(100)->Unit(benchmark::kMicrosecond);

/// A car projected every step, from where it was found the step before (range 1: accurate mode).
void ProjectFromLastPlace(benchmark::State& state) {
    const LiveRoad road(static_cast<int>(state.range(0)));
    const std::vector<engine::Vector3> drive = road.Drive();
    const bool accurate = state.range(1) != 0;
    engine::ProjectionHint hint;
    engine::SplineSample sample;
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(road.generator->Project(drive[next], sample, hint, accurate));
        next = next + 1 == drive.size() ? 0 : next + 1;
    }
    SetLabel(state, road);
}
BENCHMARK(ProjectFromLastPlace)->Args({12, 0})->Args({12, 1})->Args({100, 0})->Unit(benchmark::kMicrosecond);

/// A car found nowhere before (a new car, or its segment gone): the search starts from the nearest
/// bounds. Range 1: metres off the road.
void ProjectLost(benchmark::State& state) {
    const LiveRoad road(static_cast<int>(state.range(0)));
    std::vector<engine::Vector3> drive = road.Drive();
    const auto off = static_cast<float>(state.range(1));
    for (engine::Vector3& point : drive) {
        point.y += off;
    }
    engine::ProjectionHint hint;
    engine::SplineSample sample;
    std::size_t next = 0;
    for (auto _ : state) {
        hint.Forget();
        benchmark::DoNotOptimize(road.generator->Project(drive[next], sample, hint));
        next = next + 1 == drive.size() ? 0 : next + 1;
    }
    SetLabel(state, road);
}
BENCHMARK(ProjectLost)->Args({12, 0})->Args({100, 0})->Args({100, 2000})->Unit(benchmark::kMicrosecond);

/// One physics step of a race: 30 traffic cars, 5 opponents and the player each projected from
/// where they were the step before, spread over the road.
void ProjectARaceStep(benchmark::State& state) {
    const LiveRoad road(12);
    const std::vector<engine::Vector3> drive = road.Drive();
    constexpr std::size_t kCars = 36;
    std::vector<std::size_t> at(kCars);
    std::vector<engine::ProjectionHint> hints(kCars);
    for (std::size_t car = 0; car < kCars; ++car) {
        at[car] = car * drive.size() / kCars;
    }
    engine::SplineSample sample;
    for (auto _ : state) {
        for (std::size_t car = 0; car < kCars; ++car) {
            benchmark::DoNotOptimize(road.generator->Project(drive[at[car]], sample, hints[car]));
            at[car] = at[car] + 1 == drive.size() ? 0 : at[car] + 1;
        }
    }
    state.SetLabel("36 cars");
}
BENCHMARK(ProjectARaceStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zephrin
