#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace zephrin {

class AICarController;
class CarController;
class CopFastForward;
class CopSettings;
class CopsData;
class CopsSoundController;
class GameContext;

/// The static controller of a race's police cars. When a race loads it picks the police
/// configuration of the race type (sometimes a rare encounter in races that normally have none);
/// from the intro on it releases police cars at randomly drawn times, half ahead of the player and
/// half from behind, through the opponent car factory. Spent or wrecked police cars are despawned
/// and replaced by CopFastForward; CopsSoundController voices them.
///
/// The cars of the plan are drawn from the police's own copy of the global random state, so the
/// race's other random sequences (traffic, opponents) do not depend on how many police cars come.
class CopsController {
public:
    CopsController() = delete;

    /// Start-up: keeps the context, creates the fast-forward and sound companions and subscribes
    /// StateRaceLoading_Activated for good.
    static void Initialize(GameContext& context);
    /// Race loading, once the player car exists: plans the first one or two police cars.
    static void PrepareRace();
    /// Awaited by race loading: the police sounds' audio data.
    static engine::Task PreloadSoundsRoutine();
    /// Awaited by race loading (tutorial and global-map road races): builds the planned police cars
    /// in advance, parked out of sight, so that their arrival costs no building.
    static engine::Task PrepareCopsRoutine();
    /// Race end, restart and exit: removes every police car and the plan; keeps the configuration.
    static void Clear();

    /// Chooses the configuration of GameContext::RaceType (on StateRaceLoading_Activated).
    static void Activate();

    /// A record with a key that is neither empty nor "null", a pool with a car and a spawn time.
    static bool IsValidConfig(const CopsData* config);
    /// A record whose key is not "null" and that has a pool.
    static bool IsPresentConfig(const CopsData* config);

    /// Police cars the race's plan holds.
    static int32_t PlannedCopCount();
    /// The (min, max) spawn time of police car i, seconds.
    static engine::Vector2 SpawnDelayRange(int32_t index);
    /// A rare encounter on a global-map road (its clock starts when play starts).
    static bool IsRareFreeRideGM();
    /// Draws the spawn times of the plan (ascending); false, logged, without any.
    static bool GenerateSpawnDelays();

    /// Where the player's lane lies from the road's centre line, m. Race flow sets it to its own
    /// query; by default the second passing lane of GameContext (the first when there is one).
    static void SetPlayerLaneOffsetSource(std::function<float()> source);

    // Read by tests and the debug overlay.
    static const CopsData* Config();
    static const std::vector<float>& CopLanes();
    static bool RareEncounter();
    static bool Spawning();
    static const std::vector<float>& SpawnDelays();
    static const std::deque<int32_t>& PlannedCars();
    static const std::deque<int32_t>& PreparedIds();
    static int32_t PlannedCount();
    static const std::vector<engine::Ref<AICarController>>& ActiveCops();
    static CopFastForward* FastForward();
    static CopsSoundController* Sounds();
    /// Forgets everything, unsubscribes and drops the companions.
    static void ResetForTests();

private:
    static void SubscribeRace();
    static void UnsubscribeRace();
    static void RaceIntroActivated();
    static void RacePlayActivated();
    static void RaceExitingActivated();
    static void UseConfig(const std::shared_ptr<CopsData>& config, const std::vector<float>& lanes);
    static void TryUseRareEncounter(float chancePercent, const std::vector<float>& lanes);
    static void PlanCar(float distance, int32_t index);
    static void StartSpawning();
    static engine::Task SpawnLoopRoutine();
    static engine::Task SpawnCopRoutine(bool counted);
    static bool FindSpawnSample();
    static bool SampleBehindPlayer();
    static void OnCopSpawned(AICarController& ai, CarController& car);
    static void DespawnCop(AICarController& ai);
    static void RespawnCop();
    static float PlayerLaneOffset();
};

}  // namespace zephrin
