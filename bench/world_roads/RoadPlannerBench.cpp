#include <benchmark/benchmark.h>

#include "world/roads/RoadPlanner.h"

namespace zephrin {
namespace {

// A race plans its road segment by segment; 10 km is a long race's worth of planning.
void PlanTenKilometres(benchmark::State& state) {
    for (auto _ : state) {
        RoadPlanner planner(RoadPlanner::Settings{}, 1801, 0, 0);
        benchmark::DoNotOptimize(planner.SampleAt(10000));
    }
}
BENCHMARK(PlanTenKilometres)->Unit(benchmark::kMillisecond);

// The road generator takes three samples per control point from an already planned road.
void SamplePlannedRoad(benchmark::State& state) {
    RoadPlanner planner(RoadPlanner::Settings{}, 1801, 0, 0);
    planner.SampleAt(10000);
    double d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(planner.SampleAt(d));
        d = d >= 9990 ? 0 : d + 0.37;
    }
}
BENCHMARK(SamplePlannedRoad);

}  // namespace
}  // namespace zephrin
