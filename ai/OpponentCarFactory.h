#pragma once

#include "ai/OpponentSpawnRequest.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <map>
#include <string>

namespace zephrin {

class CarController;
class CarData;
class GameContext;

/// Stand-in for the static factory of opponent and police cars. It only places cars: a copy of the
/// template at the asked pose with an AI driver (and the asked speed limit), launched when asked;
/// tuning, paint, torque, minimap marker and the driver's settings wait for the real factory.
class OpponentCarFactory {
public:
    /// Start-up: keeps the context and logs what the stand-in does.
    static void Initialize(GameContext& context);

    /// Forgets the cars of the last race: parked cars that were never used are destroyed.
    static void Reset();
    /// Ends at once: nothing is being prepared.
    static engine::Task WaitUntilReady();
    /// Ends at once. A car parked under the request's spawn id is placed and activated; else a new car
    /// is copied from the template (none without a template). A prepared request parks the new car
    /// inactive under its id and calls nobody; otherwise the callback gets the driver and the car.
    static engine::Task SpawnOpponent(OpponentSpawnRequest request);
    /// A new spawn id, counting up from 1.
    static int32_t NextSpawnId() { return ++lastSpawnId_; }
    /// Takes the car prepared under that id out of the table; false (and the car destroyed) when its
    /// objects are gone, false with empty outputs for no entry.
    static bool TryTakePrepared(int32_t spawnId, engine::Ref<AICarController>& driver, engine::Ref<CarController>& car);
    /// Destroys the car parked under that id, if any.
    static void DestroySpawned(int32_t spawnId);
    /// Destroys every prepared car.
    static void DestroyAllPrepared() { Reset(); }
    /// The car parked under that id; null when none.
    static CarController* Parked(int32_t spawnId);
    /// An empty hook.
    static void PreloadCar(engine::Ref<CarController> /*carTemplate*/, float /*distance*/, int32_t /*index*/) {}
    static void ApplyOpponentTires(CarController& /*car*/) {}
    static void ApplyCarSetup(CarController& /*car*/, const CarData& /*carData*/, const std::string& /*tuningText*/,
                              bool /*playerStyle*/) {}

    static GameContext* Context() { return context_; }
    static void ResetForTests();

private:
    static void Launch(CarController& car, const OpponentSpawnRequest& request);
    /// The car's driver, AI-marked and configured with the shared set-up against the player's car.
    static engine::Ref<AICarController> PrepareDriver(CarController& car, const OpponentSpawnRequest& request);

    static inline GameContext* context_ = nullptr;
    static inline int32_t lastSpawnId_ = 0;
    static inline std::map<int32_t, engine::Ref<CarController>> parked_;
};

}  // namespace zephrin
