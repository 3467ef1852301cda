#include <benchmark/benchmark.h>

#include <vector>

#include "core/messages/DataRouter.h"

namespace zephrin {
namespace {

struct SpeedReader {
    int32_t last = 0;
    void OnSpeed() { last = DataRouter::GetData<int32_t>(DataType::RaceSpeed); }
};

void PublishToSubscribers(benchmark::State& state) {
    DataRouter::ResetForTests();
    std::vector<SpeedReader> readers(static_cast<std::size_t>(state.range(0)));
    for (SpeedReader& reader : readers) {
        DataRouter::Subscribe(DataType::RaceSpeed, ObserverCallback::Bind<&SpeedReader::OnSpeed>(&reader));
    }
    int32_t speed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DataRouter::Publish(DataType::RaceSpeed, ++speed));
    }
    benchmark::DoNotOptimize(readers.data());
    DataRouter::ResetForTests();
}

// The per-frame and per-step messages go through here; with nobody listening it must cost two lookups.
BENCHMARK(PublishToSubscribers)->Arg(0)->Arg(1)->Arg(10);

}  // namespace
}  // namespace zephrin
