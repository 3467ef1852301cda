#include "engine/runtime/Engine.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Task.h"

#include <benchmark/benchmark.h>

namespace engine {
namespace {

class Idle : public Component {};

class Ticker : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

Task Forever() {
    for (;;) {
        co_await NextFrame{};
    }
}

/// One frame of 1,000 components of which 10 have Update: the 990 idle ones should cost nothing.
void BM_FrameWithMostlyIdleComponents(benchmark::State& state) {
    TestWorld world(1.0 / 60.0);
    for (int i = 0; i < 100; ++i) {
        GameObject& object = GameObject::Create("object");
        for (int c = 0; c < 9; ++c) {
            object.AddComponent<Idle>();
        }
        if (i % 10 == 0) {
            object.AddComponent<Ticker>();
        } else {
            object.AddComponent<Idle>();
        }
    }
    world.Frame();
    for (auto _ : state) {
        Engine::Frame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithMostlyIdleComponents);

/// Starting and finishing a short task: the slot table is reused, so only the coroutine frame is allocated.
void BM_StartShortTask(benchmark::State& state) {
    TestWorld world(1.0 / 60.0);
    Component& host = GameObject::Create("host").AddComponent<Idle>();
    for (auto _ : state) {
        TaskHandle handle = host.StartTask(Forever());
        host.StopTask(handle);
        benchmark::DoNotOptimize(handle);
    }
}
BENCHMARK(BM_StartShortTask);

}  // namespace
}  // namespace engine
