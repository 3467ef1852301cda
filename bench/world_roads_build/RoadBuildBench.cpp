/*
 * Times the level generator on natural road: once building a long road segment by segment, and
 * once projecting a point onto a finished level. Both set up a test world, configure a generator
 * with one sequence of one template, start it and run frames so that segments exist. The build
 * benchmark does all of this inside the timed loop, the projection benchmark before it.
 */
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "world/roads/NaturalRoadGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Plans and builds 10 km of natural road as 100 m segments (spline, mesh and collider each), the
/// live list capped at 12 segments as in a race.
void PlanAndBuildTenKilometres(benchmark::State& state) {
    for (auto _ : state) {
        // A new world for each iteration, so no road carries over; its setup and teardown are part
        // of the measured time.
        engine::TestWorld world;
        auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator.generateAhead = 100;
        generator.maxSegments = 12;
        generator.buildsPerFrame = 1;
        generator.SetSharedPathGenerator(std::make_shared<zephrin::NaturalRoadGenerator>());
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 100.0f;
        segment.lanes = {{-1.75f, 1}, {1.75f, 1}};
        sequence.templates.push_back(segment);
        generator.sequences.push_back(sequence);
        generator.StartGeneration();
        world.Frame(12);
        // Counts builds separately, because the live count stops at 12 and would never reach 100.
        // Starting from 12 live segments, 88 passes follow, and 100 segments of 100 m make the 10
        // km.
        for (int built = generator.segmentCount(); built < 100; ++built) {
            generator.GetSegment(generator.segmentCount() - 1)->Enter();
            generator.BuildOneMoreSegment();
        }
        benchmark::DoNotOptimize(generator.segmentCount());
    }
    state.SetLabel("10 km");
}
BENCHMARK(PlanAndBuildTenKilometres)->Unit(benchmark::kMillisecond);

/// One projection of a point onto a live level of 12 segments (the road projection's per-update work).
void ProjectOntoLevel(benchmark::State& state) {
    engine::TestWorld world;
    auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
    // Eleven ahead plus the current one fill the 12 live segments, and the build allowance of 12
    // lets a single frame make them.
    generator.generateAhead = 11;
    generator.maxSegments = 12;
    generator.buildsPerFrame = 12;
    generator.SetSharedPathGenerator(std::make_shared<zephrin::NaturalRoadGenerator>());
    engine::LevelSequence sequence;
    sequence.templates.push_back(engine::SegmentTemplate{});
    generator.sequences.push_back(sequence);
    generator.StartGeneration();
    world.Frame();
    // Shifted off the evaluated road position, so the projection has a real distance to resolve.
    const engine::Vector3 point = generator.Evaluate(0.37).position + engine::Vector3(1.5f, 0.5f, 0.0f);
    engine::SplineSample sample;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.Project(point, sample, state.range(0) != 0));
    }
}
// Runs the benchmark twice, with the last argument of Project false and then true.
BENCHMARK(ProjectOntoLevel)->Arg(0)->Arg(1);

}  // namespace
