#pragma once

#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zephrin {

class AICarController;
class CarController;
class GameContext;
class OpponentsPoolData;
class RoadProjection;

/// The opponents of a free ride: the level's pool is met one car at a time, in pool order. Each one
/// is spawned ahead of the player; once the player has left it far behind it counts as overtaken and
/// the next one comes. The index of the next opponent is kept in the save store under the level's
/// key, so the following free ride goes on from there and starts again after the last one.
/// Driven by the race state messages; its tasks run on GameContext::TaskHost.
class FreeRideOpponentsController {
public:
    /// Start-up: keeps the context and listens for loaded races for the life of the process.
    static void Initialize(GameContext& context);
    /// Race loading: announces the cars of the stored index and the next one to the factory.
    static void PrepareRace();

    /// A loaded free ride with a pool: reads the stored index, announces count and progress and
    /// listens to the race until it exits.
    static void Activate();
    /// Index from the store (0 outside a free ride), then StopAll.
    static void Reset();
    /// The first spawn: at once, or after the level's delay.
    static void StartSpawning();
    /// Stores the index of the next opponent (0 after the last).
    static void SaveProgress();
    /// Stops every task and removes the opponent on the road.
    static void StopAll();
    /// Stops listening to the race, then StopAll.
    static void Shutdown();

    // Read by tests.
    static int32_t Index() { return index_; }
    static AICarController* CurrentOpponent();
    static bool Spawning();
    static bool Watching();
    static bool Delaying();
    static void ResetForTests();

private:
    static engine::Task SpawnRoutine(float distance, bool first);
    static engine::Task WatchRoutine();
    static engine::Task OpponentsDelay();
    static void StartSpawnTask(float distance, bool first);
    static void DestroyCurrent();
    static void OnOpponentSpawned(AICarController& driver, CarController& car);
    static void Subscribe();
    static void Unsubscribe();

    /// The stored index of the level, 0 when absent or outside the pool.
    static int32_t StoredIndex();
    static std::string StoreKey();
    /// Spawn distance of the opponents after the first, by the current index.
    static float NextDistance();
    static std::string PaintText();
    /// Logs what a pool lacks for its cars; true when nothing.
    static bool CheckPool(const OpponentsPoolData& pool);
    /// The car template of a pool position; empty when unknown.
    static engine::Ref<CarController> TemplateAt(int32_t position);
    static void Preload(int32_t position);
    static int32_t CarCount();
    static bool InFreeRide();

    static inline GameContext* context_ = nullptr;
    static inline int32_t index_ = 0;
    static inline std::shared_ptr<OpponentsPoolData> pool_;
    static inline float torqueMultiplier_ = 1.0f;
    static inline bool randomPaint_ = false;
    /// Seconds before the first opponent.
    static inline int32_t delay_ = 0;
    static inline engine::Ref<AICarController> current_;
    static inline engine::Ref<RoadProjection> playerProjection_;
    static inline engine::TaskHandle spawnTask_;
    static inline engine::TaskHandle watchTask_;
    static inline engine::TaskHandle delayTask_;
};

}  // namespace zephrin
