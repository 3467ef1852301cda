#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <vector>

namespace zephrin {

class EnduranceData;
class GameContext;
class OpponentsPoolData;
class SinglePlayerData;
class TimeRaceData;
struct EnduranceResult;
struct SinglePlayerResult;
struct TimeRaceResult;

/// Turns a race's result into ranks and currency. Initialised at start-up before the race machine, so
/// its handler of each result message runs before the machine's. Each handler completes the race
/// type's result record in GameContext, adds the reward to the player's silver and gold, publishes
/// "RewardCalculator_CurrencyAdded" and then the type's reward message with a copy of the record.
/// During free rides it publishes a live estimate of the points earned ("Race_Points").
///
/// A missing level record or a rank list too short for its index is logged and pays nothing, and the
/// reward message still goes out: the free-ride end waits for it.
class RewardCalculator {
public:
    RewardCalculator() = delete;

    /// Where the player stands in the race's event.
    struct EventStanding {
        bool fromEvent = false;
        /// An event is selected and neither failed nor completed.
        bool eventOpen = false;
        /// Rank index held before this race; -1 none.
        int32_t previousRank = -1;
    };

    /// The free-ride level values the reward reads.
    struct FreeRideCoefficients {
        int32_t distanceSilverCoeff = 0;
        int32_t driftSilverCoeff = 0;
        int32_t riskSilverCoeff = 0;
        /// Per opponent index: (silver, gold).
        std::vector<engine::Vector2> opponentRewards;
        /// Points of one speed bonus.
        int32_t speedBonusPoints = 0;
        /// Points of one slipstream second.
        int32_t slipstreamPointsPerSec = 0;
    };

    /// Start-up: keeps the context and subscribes the result and race-state messages.
    static void Initialize(GameContext& context);

    // ---- Reward rules over plain values ----------------------------------------------------------
    /// Each component truncated toward zero.
    static engine::Vector2Int Trunc(engine::Vector2 pair);
    /// Completes the record's rank fields and returns the reward to pay. A null level pays nothing.
    static engine::Vector2Int SinglePlayerReward(SinglePlayerResult& result, const SinglePlayerData* level,
                                                 EventStanding standing);
    static engine::Vector2Int EnduranceReward(EnduranceResult& result, const EnduranceData* level,
                                              EventStanding standing);
    static engine::Vector2Int TimeRaceReward(TimeRaceResult& result, const TimeRaceData* level);
    /// Integer division truncating toward zero; a divisor of 0 gives 0.
    static int32_t DivOrZero(int32_t value, int32_t divisor);
    /// Fills the reward pairs of a free-ride record (FreeRideResult, FreeRideGMResult, FreeRideNewResult)
    /// from its counters; returns RewardFinal.
    template <typename FreeRideRecord>
    static engine::Vector2Int FreeRideReward(FreeRideRecord& result, const FreeRideCoefficients& values);
    /// The live estimate of a free ride's points.
    static int32_t LivePoints(int32_t bonusSum, int32_t overtakeSum, float driftTotal, float driftReciprocal,
                              double roadDistance, float distanceReciprocal);

    // ---- Live state (read by tests) --------------------------------------------------------------
    static int32_t BonusSum();
    static int32_t OvertakeSum();
    static float DriftTotal();
    static bool LiveSubscribed();

    /// Unsubscribes everything and returns every static field to its initial value.
    static void ResetForTests();

private:
    static void OnSinglePlayerResult();
    static void OnEnduranceResult();
    static void OnOpponentRaceResult();
    static void OnTandemResult();
    static void OnTimeRaceResult();
    static void OnFreeRideResult();
    static void OnFreeRideGMResult();
    static void OnFreeRideNewResult();
    static void OnRaceLoading();
    static void OnPlayActivated();
    static void OnPlayDeactivated();
    static void OnRaceRestart();
    static void OnRaceExiting();
    static void OnDriftPoints();
    static void OnRisk();
    static void OnSpeedBonus();
    static void OnSlipstreamBonus();
    static void OnPlayerProgress();
    static engine::Task LiveRoutine();
    static void SubscribeLive();
    static void UnsubscribeLive();
    static void StopLiveRoutine();
    static void ClearRaceState();
    static EventStanding Standing();
    static void Pay(engine::Vector2Int reward);
};

}  // namespace zephrin
