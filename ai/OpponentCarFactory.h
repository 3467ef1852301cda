#pragma once

#include "ai/AICarController.h"
#include "ai/OpponentSpawnRequest.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zephrin {

class CarController;
class CarData;
class GameContext;

/// The hold-back settings of one spawn, kept on its car for as long as its driver reads them.
class OpponentFarHolder : public engine::Component {
public:
    OpponentFarHolder() = default;
    OpponentFarHolder(const OpponentFarHolder& original) = default;
    OpponentFar settings;
};

/// The one maker of AI cars: race opponents, free-ride and random opponents, police. A spawn turns a
/// car template into a configured AI car over three frames (car, driver, companions) and launches it;
/// a prepared spawn builds the car disabled, draws it once off screen and parks it under its spawn id
/// until a later spawn of that id takes it. Static; main thread only.
class OpponentCarFactory {
public:
    /// A parked car and its already configured driver.
    struct PreparedOpponent {
        engine::Ref<CarController> car;
        engine::Ref<AICarController> driver;
    };

    /// m/s (380 km/h): the start speed cap of free-ride opponents.
    static constexpr float kFreeRideStartSpeedCap = 105.564f;
    static constexpr float kKmhToMs = 0.2778f;
    static constexpr const char* kSandTireId = "TireRacing";
    static constexpr const char* kCollisionSignal = "RaceOpponentPlayerCollision";
    static constexpr const char* kWarmupCameraName = "Initial car GPU warmup camera";
    static constexpr int32_t kWarmupTargetSize = 512;

    /// Start-up: keeps the context for the life of the process.
    static void Initialize(GameContext& context);

    /// Race load: destroys the cars prepared for the last race.
    static void Reset() { DestroyAllPrepared(); }
    /// Ends on its first step.
    static engine::Task WaitUntilReady();
    /// The frame-stepped spawn; callers run it on the context's task host.
    static engine::Task SpawnOpponent(OpponentSpawnRequest request);
    /// A new spawn id, counting up from 1, never reused.
    static int32_t NextSpawnId() { return nextSpawnId_++; }
    /// Takes the car prepared under that id out of the table. False with empty outputs for an id below 1
    /// or without entry; false (and the car destroyed) when its car or driver is gone.
    static bool TryTakePrepared(int32_t spawnId, engine::Ref<AICarController>& driver,
                                engine::Ref<CarController>& car);
    /// Destroys the car prepared under that id, if any.
    static void DestroySpawned(int32_t spawnId);
    static void DestroyAllPrepared();
    /// The car prepared under that id; null when none.
    static CarController* Parked(int32_t spawnId);
    /// A hook for cars expected soon; nothing to do in this game.
    static void PreloadCar(engine::Ref<CarController> /*carTemplate*/, float /*distance*/,
                           int32_t /*index*/) {}

    /// The opponent tire, or the racing tire when the car stands on sand or snow of the road.
    static std::string OpponentTireId(const CarController& car);
    static void ApplyOpponentTires(CarController& car);
    /// Default tuning, then the opponent's own tuning text and (unless tuning-specific) the player's
    /// engine, body and suspension.
    static void ApplyCarSetup(CarController& car, const CarData& carData, const std::string& tuningText,
                              bool tuningSpecific);
    /// Launches the car at the player's speed times `factor`, at least `minimum` m/s, capped by the speed
    /// limit (km/h, 0 = none), the free-ride cap (not for police) and the driver's own clamp; along
    /// `direction`, or the car's forward axis for the zero vector.
    static void ApplyStartVelocity(CarController& car, float capKmh, float factor, float minimum,
                                   engine::Vector3 direction);
    /// The driver's settings for the context's race type; `fightDurationMultiplier` scales the fights.
    /// The far settings are kept by reference: `farSettings` must outlive the driver.
    static AiDriverSetup DriverSetup(const OpponentSpawnRequest& request, const OpponentFar& farSettings,
                                     float fightDurationMultiplier);
    /// 1, or in a map race the designer curve at the car's peak power (not below 0).
    static float FightDurationMultiplier(const CarController& car);
    /// Draws the car once off screen so that its meshes and textures are uploaded; everything it
    /// changes is put back.
    static engine::Task WarmUpOnGpu(engine::Ref<CarController> car);

    static GameContext* Context() { return context_; }
    static void ResetForTests();

private:
    static void PlaceBody(CarController& car, engine::Vector3 position, engine::Quaternion rotation);
    static void MakePreparedLive(CarController& car, AICarController& driver,
                                 const OpponentSpawnRequest& request);
    /// Step 0 of a new car; false when there is nothing to build from.
    static bool BuildCar(const OpponentSpawnRequest& request, engine::Ref<CarController>& car,
                         engine::Ref<AICarController>& driver);
    static void SetUpDriver(CarController& car, AICarController& driver, const OpponentSpawnRequest& request);
    static void AddCompanions(CarController& car, AICarController& driver,
                              const OpponentSpawnRequest& request);
    static void MoveToAiLayers(CarController& car);
    static void Announce(AICarController& driver, CarController& car, const OpponentSpawnRequest& request);
    static bool IsDark();

    static inline GameContext* context_ = nullptr;
    static inline int32_t nextSpawnId_ = 1;
    static inline std::unordered_map<int32_t, PreparedOpponent> prepared_ =
        std::unordered_map<int32_t, PreparedOpponent>(12);
};

}  // namespace zephrin
