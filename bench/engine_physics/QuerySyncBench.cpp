// Cost of a query among many colliders when something moved just before it: a level's worth of
// static boxes and 30 moving bodies, one of which is written between two casts, as cars do when
// each steps in turn.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_CastAfterAWrite(benchmark::State& state) {
    using namespace engine;
    TestWorld world(0.02);
    const int statics = static_cast<int>(state.range(0));
    for (int i = 0; i < statics; ++i) {
        GameObject& object = GameObject::Create("Wall");
        object.transform().SetPosition({static_cast<float>(i % 40) * 5.0f, 0, static_cast<float>(i / 40) * 5.0f});
        object.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 30; ++i) {
        GameObject& car = GameObject::Create("Car");
        car.transform().SetPosition({static_cast<float>(i) * 6.0f, 5, -20});
        car.AddComponent<BoxCollider>().SetSize({1.8f, 1.4f, 4.4f});
        Rigidbody& body = car.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        bodies.push_back(&body);
    }
    world.FixedStep();
    PhysicsWorld& physics = PhysicsWorld::Default();
    QueryFilter filter;
    RaycastHit hit;
    std::size_t next = 0;
    float x = 0.0f;
    for (auto _ : state) {
        Transform& moved = bodies[next]->transform();
        moved.SetPosition(moved.position() + Vector3{0, 0, 0.01f});
        next = (next + 1) % bodies.size();
        x = x > 190.0f ? 0.0f : x + 0.5f;
        benchmark::DoNotOptimize(physics.Raycast({x, 10, 10}, Vector3::down, hit, 20.0f, filter));
    }
    state.counters["colliders"] = static_cast<double>(statics + 30);
}

}  // namespace

BENCHMARK(BM_CastAfterAWrite)->Arg(200)->Arg(2000);
