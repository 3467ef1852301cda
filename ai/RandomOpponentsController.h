#pragma once

#include "engine/level/SplineSample.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

class AICarController;
class CarController;
class CarData;
class EventEndurance;
class GameContext;
class OpponentsPoolData;
class RaceSettings;
class RoadProjection;
struct OpponentSpawnRequest;

/// The opponents of the road races whose level carries an opponents pool (tutorial, global-map
/// races, the second free-ride kind, endurance). A plan drawn from the pool says which cars come,
/// at which distances, in which paint and in groups of what size; one group at a time is spawned
/// ahead of the player, those left far behind are removed and counted as overtaken, then the next
/// group comes. In endurance races the cars left behind wait in a reserve and come back in waves,
/// repainted. Driven by the race state messages; its tasks run on GameContext::TaskHost.
class RandomOpponentsController {
public:
    /// A driver on the road or in the reserve, with its index into the pool's cars.
    struct Opponent {
        engine::Ref<AICarController> driver;
        int32_t carIndex = 0;
    };

    /// Start-up: keeps the context and listens for loaded races and new player cars for the life
    /// of the process.
    static void Initialize(GameContext& context);
    /// Race loading, after the road is made: draws the plan.
    static void PrepareRace();
    /// Race loading and restart: parks the first planned cars, inactive, for the first group.
    static engine::Task PrepareOpponentsRoutine();

    // Race messages.
    static void Activate();
    static void OnPlayerInstantiated();
    static void StartSpawning();
    static void OnFinishLine();
    /// Stops every task and removes every opponent, parked car and plan of the race.
    static void ClearRace();
    /// Stops listening to the race, then ClearRace.
    static void Shutdown();

    /// Copies the level's values; false (nothing changed) when this race has no pool.
    static bool TryLoadLevelSettings();
    /// How many planned cars are parked ahead of the race.
    static int32_t PreloadCount();
    /// Plans groups until at least `count` cars are planned (endurance: one first wave). Leaves the
    /// global random sequence as it was.
    static void DrawGroupedPlan(int32_t count);
    /// Plans one group without a paint or a size; restores the global random state when asked.
    static void DrawSinglePlan(bool restore);
    /// Paint text of a planned car: random or by car index, empty when the pool has none.
    static std::string PaintForPlanIndex(int32_t carIndex);
    /// A paint text other than `previous` when the pool has one.
    static std::string PickDifferentPaint(int32_t carIndex, const std::string& previous);

    // Read by tests.
    static const std::vector<int32_t>& PlannedCars() { return carIndexes_; }
    static const std::vector<int32_t>& PlannedDistances() { return distanceIndexes_; }
    static const std::vector<int32_t>& SpawnIds() { return spawnIds_; }
    static const std::vector<std::string>& PlannedPaints() { return paints_; }
    static const std::deque<int32_t>& GroupSizes() { return groupSizes_; }
    static bool PlanDrawn() { return planDrawn_; }
    static const std::vector<Opponent>& Active() { return active_; }
    static const std::vector<Opponent>& Reserve() { return reserve_; }
    /// The recorded paint of an endurance driver; empty when none.
    static std::string PaintOf(const AICarController& driver);
    static bool Spawning();
    static bool Watching();
    static bool Delaying();
    static void ResetForTests();

private:
    struct PaintRecord {
        engine::Ref<AICarController> driver;
        std::string paint;
    };

    // Spawning.
    static engine::Task SpawnGroupRoutine();
    static engine::Task OpponentsDelay();
    static void StartSpawnTask();
    static void StartWatchTask();
    static void OnOpponentSpawned(AICarController& driver, CarController& car, int32_t carIndex,
                                  const std::string& paint);
    static void LaunchAtSpeed(AICarController& driver, CarController& car, float speedKmh, engine::Vector3 direction);
    static void ClaimPreparedForReserve(int32_t groupSize);
    /// Drops the first `count` planned entries after a group has been spawned.
    static void ConsumePlan(int32_t count);
    /// The request fields every spawn of this controller shares.
    static OpponentSpawnRequest BaseRequest(int32_t carIndex, const std::shared_ptr<CarData>& carData);

    // Watching.
    static engine::Task WatchRoutine();
    /// Road metres from the player to the opponent, negative behind the player.
    static double SignedLength(const AICarController& opponent);
    static int32_t CountOvertaken(int32_t carIndex);
    static void DestroyActive(std::size_t at);
    static void MoveToReserve(std::size_t at);

    // Endurance.
    static engine::Task ReactivateEnduranceOpponents();
    static void ShuffleReserve();
    static void RepaintOpponent(CarController* car, const CarData* carData, const std::string& paint);
    static float EnduranceOpponentSpeed();
    static void RecordPaint(AICarController& driver, const std::string& paint);
    static void ForgetPaint(const AICarController* driver);

    // Plan and level.
    static int32_t PlanLimit();
    static void PreloadPlanned();
    /// Logs what the pool lacks for its cars.
    static void CheckPool();
    static void ClearPlan();
    static void Subscribe();
    static void Unsubscribe();
    static void StopTasks();

    // Shared look-ups.
    static const RaceSettings& Settings();
    static bool IsEndurance();
    /// The selected endurance event; null outside an endurance race.
    static const EventEndurance* SelectedEndurance();
    static std::shared_ptr<CarData> CarRecord(int32_t carIndex);
    static engine::Ref<CarController> TemplateOf(const CarData* record);
    static std::string TuningAt(int32_t carIndex);
    static std::string PaintAt(int32_t index);
    static float DistanceAt(int32_t index);
    /// The road sample `distance` metres ahead of the player's projection; false without a road.
    static bool SampleAhead(float distance, engine::SplineSample& sample);
    static engine::Vector3 SpawnPosition(const engine::SplineSample& sample);
    static float PlayerSpeedKmh();

    static inline GameContext* context_ = nullptr;

    // Level values.
    static inline std::shared_ptr<OpponentsPoolData> pool_;
    static inline float torqueMultiplier_ = 1.0f;
    static inline int32_t speedLimit_ = 0;
    static inline std::vector<float> laneOffsets_;
    static inline bool tuningSpecific_ = false;
    static inline int32_t delay_ = 0;

    // Plan.
    static inline std::vector<int32_t> carIndexes_;
    static inline std::vector<int32_t> distanceIndexes_;
    static inline std::vector<int32_t> spawnIds_;
    static inline std::vector<std::string> paints_;
    static inline std::deque<int32_t> groupSizes_;
    static inline bool planDrawn_ = false;
    static inline bool firstGroup_ = true;

    // Race state.
    static inline std::vector<Opponent> active_;
    static inline std::vector<Opponent> reserve_;
    static inline std::vector<PaintRecord> paintByDriver_;
    static inline engine::Ref<RoadProjection> playerProjection_;
    static inline engine::SplineSample spawnSample_;
    /// The driver and car of the last spawn's callback.
    static inline engine::Ref<AICarController> lastDriver_;
    static inline engine::Ref<CarController> lastCar_;
    static inline engine::TaskHandle spawnTask_;
    static inline engine::TaskHandle watchTask_;
    static inline engine::TaskHandle delayTask_;
};

}  // namespace zephrin
