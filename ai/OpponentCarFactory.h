#pragma once

#include "ai/OpponentSpawnRequest.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <string>

namespace zephrin {

class CarController;
class CarData;
class GameContext;

/// Stand-in for the static factory of opponent and police cars: it builds no car yet.
class OpponentCarFactory {
public:
    /// Start-up: keeps the context and logs that opponent cars are not built yet.
    static void Initialize(GameContext& context);

    /// Forgets the cars of the last race.
    static void Reset() {}
    /// Ends at once: nothing is being prepared.
    static engine::Task WaitUntilReady();
    /// Ends at once without a car: the callback is not called.
    static engine::Task SpawnOpponent(OpponentSpawnRequest request);
    /// A new spawn id, counting up from 1.
    static int32_t NextSpawnId() { return ++lastSpawnId_; }
    static void DestroySpawned(int32_t /*spawnId*/) {}
    /// An empty hook.
    static void PreloadCar(engine::Ref<CarController> /*carTemplate*/, float /*distance*/, int32_t /*index*/) {}
    static void ApplyOpponentTires(CarController& /*car*/) {}
    static void ApplyCarSetup(CarController& /*car*/, const CarData& /*carData*/, const std::string& /*tuningText*/,
                              bool /*playerStyle*/) {}

    static GameContext* Context() { return context_; }
    static void ResetForTests();

private:
    static inline GameContext* context_ = nullptr;
    static inline int32_t lastSpawnId_ = 0;
};

}  // namespace zephrin
