/*
 * Turns a finished race's result into silver and gold, writes the breakdown into the result record
 * held by the context and pays the player's wallet. A result message leads to a handler that
 * computes the reward, pays it if one is due and then publishes the matching RewardCalculated
 * message, so subscribers get a record that is already filled in. Free rides also keep a running
 * estimate: OnRaceLoading prepares the rates and subscriptions, the bonus handlers update the
 * shared record, and LiveRoutine publishes the sum while play is active. The final pay comes from
 * the result record, not from that estimate. Initialize has to run first, because the handlers
 * dereference the stored context.
 */
#include "race/scoring/RewardCalculator.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "race/events/AEvent.h"
#include "race/scoring/Wallet.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

namespace zephrin {

namespace {

struct Fields {
    GameContext* context = nullptr;
    bool subscribed = false;
    // Tracks the in-race subscriptions apart from the permanent ones. OnPlayActivated also reads
    // it as the sign that a free ride is loaded.
    bool liveSubscribed = false;
    // Holds the latest total received, whereas bonusSum grows by each award.
    float driftTotal = 0.0f;
    int32_t bonusSum = 0;
    int32_t overtakeSum = 0;
    // This and driftReciprocal are 0 when the level's coefficient is 0, which drops that term from
    // the live points.
    float distanceReciprocal = 0.0f;
    float driftReciprocal = 0.0f;
    /// The free-ride kind whose record the overtake sum reads.
    RaceType liveRaceType = RaceType::FreeRide;
    // A copy taken at loading, so OnPlayerProgress can price overtakes without going back to the
    // level record.
    std::vector<engine::Vector2> liveOpponentRewards;
    engine::TaskHandle liveRoutine;
};

Fields fields;

// Rejects -1, which the rank code uses for "no rank", as well as indexes past the end.
template <typename T>
bool InRange(const std::vector<T>& list, int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size();
}

// Does no range check of its own; the caller has to establish that the index is inside the list.
template <typename T>
const T& At(const std::vector<T>& list, int32_t i) {
    return list[static_cast<std::size_t>(i)];
}

/// The list entry, or the default with a logged error when the index is outside the list.
template <typename T>
T EntryOr(const std::vector<T>& list, int32_t i, const char* what, T fallback = T{}) {
    if (InRange(list, i)) {
        return At(list, i);
    }
    engine::Log::Error(std::string("RewardCalculator: ") + what + " has no entry " + std::to_string(i));
    return fallback;
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    return Wallet::SaturatingAdd(a, b);
}

// Drops the fraction towards zero and keeps the result inside int32_t, since casting an
// out-of-range double is undefined. 12.9 gives 12, -3.7 gives -3, 3e9 gives 2147483647, and NaN or
// infinity gives 0.
int32_t TruncToInt(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp<double>(std::trunc(value), std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

// Matches DivOrZero in treating a zero coefficient as "pays nothing", so the estimate and the
// final reward agree on it.
float Reciprocal(int32_t coeff) {
    return coeff == 0 ? 0.0f : 1.0f / static_cast<float>(coeff);
}

// Decides which races get the live estimate in OnRaceLoading; the result handlers do not consult
// it.
bool IsFreeRide(RaceType type) {
    return type == RaceType::FreeRide || type == RaceType::FreeRideGM || type == RaceType::FreeRideNew;
}

// Null means the level has no pool, and the caller then leaves its reward list empty. The pointer
// refers into the pool's own list, so it must not be kept beyond the pool's life.
template <typename Level>
const std::vector<engine::Vector2>* OpponentRewardsOf(const Level& level) {
    return level.OpponentsPool ? &level.OpponentsPool->OpponentReward : nullptr;
}

// Works for any level type that has these reward fields. A missing level is logged and leaves the
// level's values at their defaults, while the speed and slipstream rates come from the race and
// car settings and are filled in either way.
template <typename Level>
RewardCalculator::FreeRideCoefficients CoefficientsOf(const Level* level, const char* what) {
    RewardCalculator::FreeRideCoefficients values;
    if (level == nullptr) {
        engine::Log::Error(std::string("RewardCalculator: no ") + what + " level record; its reward is 0");
    } else {
        values.distanceSilverCoeff = level->RewardDistanceSilverCoeff;
        values.driftSilverCoeff = level->RewardDPSilverCoeff;
        values.riskSilverCoeff = level->RewardRiskSilverCoeff;
        if (const auto* rewards = OpponentRewardsOf(*level)) {
            values.opponentRewards = *rewards;
        }
    }
    const GameContext& context = *fields.context;
    if (context.RaceSettings) {
        values.speedBonusPoints = context.RaceSettings->SpeedBonus.points;
    }
    if (context.CarSettings) {
        values.slipstreamPointsPerSec = context.CarSettings->slipstreamSettings.bonus.pointsPerSec;
    }
    return values;
}

/// The free-ride level and the overtaken list of a free-ride kind.
RewardCalculator::FreeRideCoefficients CoefficientsFor(RaceType type) {
    const GameContext& context = *fields.context;
    switch (type) {
        case RaceType::FreeRideGM:
            return CoefficientsOf(context.GlobalMapParams.freeRideLevel.get(), "global-map road");
        case RaceType::FreeRideGMTest:
            return CoefficientsOf(context.SelectedFreeRideGMTestData.get(), "test-level");
        case RaceType::FreeRideNew:
            return CoefficientsOf(context.SelectedFreeRideNewData.get(), "new free-ride");
        default:
            return CoefficientsOf(context.SelectedFreeRideData.get(), "free-ride");
    }
}

// Counts the whole list from zero on each call, silver only. An index outside the rewards is
// skipped without a log entry, and a repeated index counts again: with silver rewards 100 and
// 250.5, the list 0, 1, 1 gives 100 + 250 + 250 = 600.
template <typename List>
int32_t OvertakeSilver(const std::shared_ptr<List>& overtaken, const std::vector<engine::Vector2>& rewards) {
    int32_t sum = 0;
    if (!overtaken) {
        return sum;
    }
    for (int32_t k : *overtaken) {
        if (InRange(rewards, k)) {
            sum = SaturatingAdd(sum, TruncToInt(At(rewards, k).x));
        }
    }
    return sum;
}

}  // namespace

// ---- Reward rules --------------------------------------------------------------------------------

engine::Vector2Int RewardCalculator::Trunc(engine::Vector2 pair) {
    return engine::Vector2Int(TruncToInt(pair.x), TruncToInt(pair.y));
}

// The lowest int32_t divided by -1 does not fit the type and is undefined, so it gives 0 just as a
// zero divisor does.
int32_t RewardCalculator::DivOrZero(int32_t value, int32_t divisor) {
    if (divisor == 0 || (divisor == -1 && value == std::numeric_limits<int32_t>::min())) {
        return 0;
    }
    return value / divisor;
}

// Fills the record and returns what is to be paid now. The Total fields hold the full worth of the
// rank reached, the Reward fields only the part that is paid. RanksDriftPoints has to rise with
// the index, because the search starts at the highest rank and stops at the first threshold met.
engine::Vector2Int RewardCalculator::SinglePlayerReward(SinglePlayerResult& result,
                                                        const SinglePlayerData* level,
                                                        EventStanding standing) {
    // Cleared before the null check, so a race without a level record does not keep the figures of
    // an earlier one.
    result.RankIdx = -1;
    result.RankName.clear();
    result.PreviousRankName.clear();
    result.RankDriftPointsRequired = 0;
    result.TotalRewardSilver = result.TotalRewardGold = 0;
    result.RewardSilver = result.RewardGold = 0;
    if (level == nullptr) {
        engine::Log::Error("RewardCalculator: no single-player level record; the race pays nothing");
        return {};
    }
    const auto& ranks = level->RanksDriftPoints;
    int32_t i = static_cast<int32_t>(ranks.size()) - 1;
    // With thresholds 1000, 2000 and 3000, a result of 2500 fails 3000 and stops at index 1.
    // Exactly 2000 also earns index 1, while 500 runs down to -1, which means no rank.
    while (i >= 0 && result.DriftPoints < At(ranks, i)) {
        --i;
    }
    result.RankIdx = i;
    // Without a rank this shows the lowest threshold, the one the player fell short of; an empty
    // list gives 0.
    result.RankDriftPointsRequired = i >= 0 ? At(ranks, i) : (ranks.empty() ? 0 : ranks.front());
    if (i >= 0) {
        result.RankName = EntryOr(level->RanksNames, i, "RanksNames");
    }
    const int32_t prev = standing.previousRank;
    if (standing.fromEvent && InRange(level->RanksNames, prev)) {
        result.PreviousRankName = At(level->RanksNames, prev);
    }
    const engine::Vector2Int total =
        i >= 0 ? Trunc(EntryOr(level->RanksRewards, i, "RanksRewards")) : engine::Vector2Int{};
    result.TotalRewardSilver = total.x;
    result.TotalRewardGold = total.y;

    engine::Vector2Int reward{};
    // A closed event pays nothing. In an open event with an earlier rank only the improvement is
    // paid: if ranks 0 and 1 are worth 100 and 250 silver, going from 0 to 1 pays 150, and
    // repeating rank 1 pays 0. A first rank in the event, or a race outside events, pays the full
    // total.
    if (standing.fromEvent && !standing.eventOpen) {
        reward = {};
    } else if (standing.fromEvent && prev >= 0) {
        if (i >= 0 && prev < i) {
            reward = total - Trunc(EntryOr(level->RanksRewards, prev, "RanksRewards"));
        }
    } else {
        reward = total;
    }
    result.RewardSilver = reward.x;
    result.RewardGold = reward.y;
    return reward;
}

engine::Vector2Int RewardCalculator::EnduranceReward(EnduranceResult& result, const EnduranceData* level,
                                                     EventStanding standing) {
    result.RankIdx = -1;
    result.RankName.clear();
    result.PreviousRankName.clear();
    result.RankDistanceRequired = 0;
    result.TotalRewardSilver = result.TotalRewardGold = 0;
    result.RewardSilver = result.RewardGold = 0;
    if (level == nullptr) {
        engine::Log::Error("RewardCalculator: no endurance level record; the race pays nothing");
        return {};
    }
    // The three lists may differ in length. Cutting them to the shortest makes every index below n
    // valid in all of them, which is why the lookups below can use At without a check.
    const int32_t n = static_cast<int32_t>(
        std::min({level->RanksNames.size(), level->RanksRewards.size(), level->RanksDistances.size()}));
    int32_t i = n - 1;
    // Walks down from the top rank as in SinglePlayerReward, so RanksDistances has to be in rising
    // order too.
    while (i >= 0 && result.Distance < At(level->RanksDistances, i)) {
        --i;
    }
    result.RankIdx = i;
    if (i >= 0) {
        result.RankName = At(level->RanksNames, i);
        result.RankDistanceRequired = At(level->RanksDistances, i);
    } else if (n > 0) {
        result.RankDistanceRequired = level->RanksDistances.front();
    }
    const int32_t prev = standing.previousRank;
    if (prev >= 0 && prev < n) {
        result.PreviousRankName = At(level->RanksNames, prev);
    }
    const engine::Vector2Int total = i >= 0 ? Trunc(At(level->RanksRewards, i)) : engine::Vector2Int{};
    result.TotalRewardSilver = total.x;
    result.TotalRewardGold = total.y;

    engine::Vector2Int reward{};
    // Reads only eventOpen, not fromEvent, so there is no pay at all without an active event. The
    // test prev < i also keeps prev inside the lists, since i is below n. With silver rewards 100,
    // 300 and 600, moving from rank 0 to rank 2 pays 500, and a first result at rank 2 pays 600.
    if (standing.eventOpen && i >= 0 && prev < i) {
        reward = prev < 0 ? total : total - Trunc(At(level->RanksRewards, prev));
    }
    result.RewardSilver = reward.x;
    result.RewardGold = reward.y;
    return reward;
}

// Takes no event standing, so every run pays its rank in full, even when the same rank was reached
// before.
engine::Vector2Int RewardCalculator::TimeRaceReward(TimeRaceResult& result, const TimeRaceData* level) {
    result.RankTimeRequired = 0.0f;
    result.RankName.clear();
    result.RewardSilver = result.RewardGold = 0;
    if (level == nullptr || level->RanksTime.empty()) {
        engine::Log::Error(
            level == nullptr
                ? "RewardCalculator: no time-race level record; the race pays nothing"
                : "RewardCalculator: the time-race level has no RanksTime; the race pays nothing");
        return {};
    }
    const auto& ranks = level->RanksTime;
    int32_t i = 0;
    const int32_t last = static_cast<int32_t>(ranks.size()) - 1;
    // Less is better here, so the search goes up through rising times. The last entry is never
    // tested and catches everything slower: with 60, 75 and 90 seconds, a run of 70 gets index 1
    // and a run of 200 gets index 2. The negated comparison sends a NaN duration to the last entry
    // as well.
    while (i < last && !(result.Duration <= At(ranks, i))) {
        ++i;
    }
    result.RankTimeRequired = At(ranks, i);
    result.RankName = EntryOr(level->RanksNames, i, "RanksNames");
    const engine::Vector2Int reward = Trunc(EntryOr(level->RanksRewards, i, "RanksRewards"));
    result.RewardSilver = reward.x;
    result.RewardGold = reward.y;
    return reward;
}

// Distance, drift and risk pay are assigned, but overtakes, speeds, slipstreams and the final sum
// are added to what the record already holds. Running this twice on one record therefore raises
// the result, so it has to be given a record whose reward fields are still at their starting
// values.
template <typename FreeRideRecord>
engine::Vector2Int RewardCalculator::FreeRideReward(FreeRideRecord& result,
                                                    const FreeRideCoefficients& values) {
    // Distance and drift coefficients are divisors, units per silver, and only full units pay:
    // 2599 with a coefficient of 100 gives 25. The risk, speed and slipstream rates further down
    // are multipliers.
    result.RewardDistance.x = DivOrZero(result.Distance, values.distanceSilverCoeff);
    result.RewardDriftPoints.x = DivOrZero(result.DriftPoints, values.driftSilverCoeff);
    result.RewardRisks.x = TruncToInt(static_cast<double>(result.Risks) * values.riskSilverCoeff);
    if (result.OpponentsOvertaken) {
        // Each index selects its own entry in the reward list, so an index that appears twice pays
        // twice. One without an entry is logged and adds nothing.
        for (int32_t k : *result.OpponentsOvertaken) {
            const engine::Vector2Int pay = Trunc(EntryOr(values.opponentRewards, k, "OpponentReward"));
            result.RewardOpponentsOvertaken.x = SaturatingAdd(result.RewardOpponentsOvertaken.x, pay.x);
            result.RewardOpponentsOvertaken.y = SaturatingAdd(result.RewardOpponentsOvertaken.y, pay.y);
        }
    }
    result.RewardSpeeds.x = SaturatingAdd(
        result.RewardSpeeds.x, TruncToInt(static_cast<double>(result.Speeds) * values.speedBonusPoints));
    result.RewardSlipstreams.x =
        SaturatingAdd(result.RewardSlipstreams.x,
                      TruncToInt(static_cast<double>(result.Slipstreams) * values.slipstreamPointsPerSec));
    const int32_t plainSilver =
        SaturatingAdd(SaturatingAdd(SaturatingAdd(result.RewardDistance.x, result.RewardDriftPoints.x),
                                    result.RewardRisks.x),
                      SaturatingAdd(result.RewardSpeeds.x, result.RewardSlipstreams.x));
    result.RewardFinal.x =
        SaturatingAdd(result.RewardFinal.x, SaturatingAdd(plainSilver, result.RewardOpponentsOvertaken.x));
    // Gold comes from overtakes alone; the other parts pay only silver.
    result.RewardFinal.y = SaturatingAdd(result.RewardFinal.y, result.RewardOpponentsOvertaken.y);
    return result.RewardFinal;
}

// The template's body is in this source file, so the record types are instantiated here for other
// files to link against. A further record type used elsewhere needs its own line.
template engine::Vector2Int RewardCalculator::FreeRideReward(FreeRideResult&, const FreeRideCoefficients&);
template engine::Vector2Int RewardCalculator::FreeRideReward(FreeRideGMResult&, const FreeRideCoefficients&);
template engine::Vector2Int RewardCalculator::FreeRideReward(FreeRideNewResult&, const FreeRideCoefficients&);

// Each product is cut to a whole number before the sum. With a bonus of 30, overtakes of 100,
// drift 1250 at 0.25 and distance 1000.9 at 0.125, the parts are 30 + 100 + 312 + 125 = 567.
int32_t RewardCalculator::LivePoints(int32_t bonusSum, int32_t overtakeSum, float driftTotal,
                                     float driftReciprocal, double roadDistance, float distanceReciprocal) {
    const int32_t drift = TruncToInt(static_cast<double>(driftTotal) * driftReciprocal);
    const int32_t distance = TruncToInt(roadDistance * distanceReciprocal);
    return SaturatingAdd(SaturatingAdd(bonusSum, overtakeSum), SaturatingAdd(drift, distance));
}

// ---- Hub wiring ----------------------------------------------------------------------------------

void RewardCalculator::Initialize(GameContext& context) {
    fields.context = &context;
    // A repeated call replaces the context but does not bind the handlers a second time.
    if (fields.subscribed) {
        return;
    }
    fields.subscribed = true;
    DataRouter::Subscribe(DataType::RaceSinglePlayerResult, ObserverCallback::Bind<&OnSinglePlayerResult>());
    DataRouter::Subscribe(DataType::RaceEnduranceResult, ObserverCallback::Bind<&OnEnduranceResult>());
    DataRouter::Subscribe(DataType::RaceOpponentRaceResult, ObserverCallback::Bind<&OnOpponentRaceResult>());
    DataRouter::Subscribe(DataType::RaceTandemResult, ObserverCallback::Bind<&OnTandemResult>());
    DataRouter::Subscribe(DataType::RaceTimeRaceResult, ObserverCallback::Bind<&OnTimeRaceResult>());
    DataRouter::Subscribe(DataType::RaceFreeRideResult, ObserverCallback::Bind<&OnFreeRideResult>());
    DataRouter::Subscribe(DataType::RaceFreeRideGMResult, ObserverCallback::Bind<&OnFreeRideGMResult>());
    DataRouter::Subscribe(DataType::RaceFreeRideNewResult, ObserverCallback::Bind<&OnFreeRideNewResult>());
    DataRouter::Subscribe(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&OnRaceLoading>());
    DataRouter::Subscribe(DataType::StateRacePlay_Activated, ObserverCallback::Bind<&OnPlayActivated>());
    DataRouter::Subscribe(DataType::StateRacePlay_Deactivated, ObserverCallback::Bind<&OnPlayDeactivated>());
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&OnRaceRestart>());
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&OnRaceExiting>());
}

int32_t RewardCalculator::BonusSum() {
    return fields.bonusSum;
}
int32_t RewardCalculator::OvertakeSum() {
    return fields.overtakeSum;
}
float RewardCalculator::DriftTotal() {
    return fields.driftTotal;
}
bool RewardCalculator::LiveSubscribed() {
    return fields.liveSubscribed;
}

void RewardCalculator::ResetForTests() {
    // The live parts go first, because stopping them needs the flag, the context and the task
    // handle that the final assignment wipes.
    UnsubscribeLive();
    StopLiveRoutine();
    if (fields.subscribed) {
        DataRouter::Unsubscribe(DataType::RaceSinglePlayerResult,
                                ObserverCallback::Bind<&OnSinglePlayerResult>());
        DataRouter::Unsubscribe(DataType::RaceEnduranceResult, ObserverCallback::Bind<&OnEnduranceResult>());
        DataRouter::Unsubscribe(DataType::RaceOpponentRaceResult,
                                ObserverCallback::Bind<&OnOpponentRaceResult>());
        DataRouter::Unsubscribe(DataType::RaceTandemResult, ObserverCallback::Bind<&OnTandemResult>());
        DataRouter::Unsubscribe(DataType::RaceTimeRaceResult, ObserverCallback::Bind<&OnTimeRaceResult>());
        DataRouter::Unsubscribe(DataType::RaceFreeRideResult, ObserverCallback::Bind<&OnFreeRideResult>());
        DataRouter::Unsubscribe(DataType::RaceFreeRideGMResult,
                                ObserverCallback::Bind<&OnFreeRideGMResult>());
        DataRouter::Unsubscribe(DataType::RaceFreeRideNewResult,
                                ObserverCallback::Bind<&OnFreeRideNewResult>());
        DataRouter::Unsubscribe(DataType::StateRaceLoading_Activated,
                                ObserverCallback::Bind<&OnRaceLoading>());
        DataRouter::Unsubscribe(DataType::StateRacePlay_Activated,
                                ObserverCallback::Bind<&OnPlayActivated>());
        DataRouter::Unsubscribe(DataType::StateRacePlay_Deactivated,
                                ObserverCallback::Bind<&OnPlayDeactivated>());
        DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated,
                                ObserverCallback::Bind<&OnRaceRestart>());
        DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated,
                                ObserverCallback::Bind<&OnRaceExiting>());
    }
    fields = Fields{};
}

// The two event flags are independent: a selected active event counts as open even if the race was
// not started from it. The reward rules decide how to combine them.
RewardCalculator::EventStanding RewardCalculator::Standing() {
    const GameContext& context = *fields.context;
    EventStanding standing;
    standing.fromEvent = context.RaceFromEvent;
    standing.eventOpen = context.SelectedEvent != nullptr && context.SelectedEvent->IsActive();
    standing.previousRank = context.EventPreviousRankIndex;
    return standing;
}

void RewardCalculator::Pay(engine::Vector2Int reward) {
    PlayerData* player = fields.context->PlayerData.get();
    if (player == nullptr) {
        engine::Log::Error("RewardCalculator: no player data; the reward is not added");
        return;
    }
    // The wallet is changed before the message goes out, so a subscriber that reads the balance
    // sees the new amount. A zero reward passes through here too and still publishes the message;
    // without player data neither step happens.
    Wallet::Add(*player, reward);
    DataRouter::Publish(DataType::RewardCalculator_CurrencyAdded, int32_t{0});
}

void RewardCalculator::OnSinglePlayerResult() {
    GameContext& context = *fields.context;
    // The reward call fills the context's record in place, so the record published next already
    // carries the rank and the amounts.
    Pay(SinglePlayerReward(context.SinglePlayerResult, context.SelectedSinglePlayerData.get(), Standing()));
    DataRouter::Publish(DataType::RaceSinglePlayerResultRewardCalculated, context.SinglePlayerResult);
}

void RewardCalculator::OnEnduranceResult() {
    GameContext& context = *fields.context;
    Pay(EnduranceReward(context.EnduranceResult, context.SelectedEnduranceData.get(), Standing()));
    DataRouter::Publish(DataType::RaceEnduranceResultRewardCalculated, context.EnduranceResult);
}

namespace {

/// Opponent races and tandems pay the level's one reward for a won race outside events or in an open one.
template <typename Record, typename Level>
bool PaysFixedReward(Record& result, const Level* level, const RewardCalculator::EventStanding& standing,
                     const char* what) {
    // A false return leaves the record's reward fields as they were. The handler then skips Pay
    // but still publishes the result.
    if (result.Result != RaceResult::Ok || (standing.fromEvent && !standing.eventOpen)) {
        return false;
    }
    if (level == nullptr) {
        engine::Log::Error(std::string("RewardCalculator: no ") + what +
                           " level record; the race pays nothing");
        return false;
    }
    const engine::Vector2Int reward = RewardCalculator::Trunc(level->Reward);
    result.RewardSilver = reward.x;
    result.RewardGold = reward.y;
    return true;
}

}  // namespace

void RewardCalculator::OnOpponentRaceResult() {
    GameContext& context = *fields.context;
    OpponentRaceResult& result = context.OpponentRaceResult;
    if (PaysFixedReward(result, context.SelectedOpponentRaceData.get(), Standing(), "opponent-race")) {
        Pay({result.RewardSilver, result.RewardGold});
    }
    DataRouter::Publish(DataType::RaceOpponentRaceResultRewardCalculated, result);
}

void RewardCalculator::OnTandemResult() {
    GameContext& context = *fields.context;
    TandemResult& result = context.TandemResult;
    if (PaysFixedReward(result, context.SelectedTandemData.get(), Standing(), "tandem")) {
        Pay({result.RewardSilver, result.RewardGold});
    }
    DataRouter::Publish(DataType::RaceTandemResultRewardCalculated, result);
}

void RewardCalculator::OnTimeRaceResult() {
    GameContext& context = *fields.context;
    Pay(TimeRaceReward(context.TimeRaceResult, context.SelectedTimeRaceData.get()));
    DataRouter::Publish(DataType::RaceTimeRaceResultRewardCalculated, context.TimeRaceResult);
}

void RewardCalculator::OnFreeRideResult() {
    GameContext& context = *fields.context;
    Pay(FreeRideReward(context.FreeRideResult, CoefficientsFor(RaceType::FreeRide)));
    DataRouter::Publish(DataType::RaceFreeRideResultRewardCalculated, context.FreeRideResult);
}

void RewardCalculator::OnFreeRideGMResult() {
    GameContext& context = *fields.context;
    FreeRideGMResult& result = context.FreeRideGMResult;
    // A test level is a map road raced from the garage's list with no map road chosen: its own record pays.
    const RaceType paidAs =
        context.RaceType == RaceType::FreeRideGMTest ? RaceType::FreeRideGMTest : RaceType::FreeRideGM;
    const engine::Vector2Int final = FreeRideReward(result, CoefficientsFor(paidAs));
    // The delivery reward goes into the payment but not into RewardFinal. With a final of 500
    // silver and a delivery of 200, the wallet gets 700 while the published record still says 500,
    // so a reader who wants the paid amount has to add the two.
    Pay(engine::Vector2Int(SaturatingAdd(final.x, result.RewardDeliveryEvent.x),
                           SaturatingAdd(final.y, result.RewardDeliveryEvent.y)));
    DataRouter::Publish(DataType::RaceFreeRideGMResultRewardCalculated, result);
}

void RewardCalculator::OnFreeRideNewResult() {
    GameContext& context = *fields.context;
    Pay(FreeRideReward(context.FreeRideNewResult, CoefficientsFor(RaceType::FreeRideNew)));
    DataRouter::Publish(DataType::RaceFreeRideNewResultRewardCalculated, context.FreeRideNewResult);
}

// ---- Race state and the live estimate ------------------------------------------------------------

void RewardCalculator::ClearRaceState() {
    fields.driftTotal = 0.0f;
    fields.bonusSum = 0;
    fields.overtakeSum = 0;
}

void RewardCalculator::OnRaceLoading() {
    ClearRaceState();
    const RaceType type = fields.context->RaceType;
    // A race of another type drops subscriptions that an earlier free ride may have left;
    // otherwise its drift and bonus messages would still feed the sums.
    if (!IsFreeRide(type)) {
        UnsubscribeLive();
        return;
    }
    SubscribeLive();
    const FreeRideCoefficients values = CoefficientsFor(type);
    // The level's rates are fixed here for the whole race; the handlers and LiveRoutine do not
    // look up the level again.
    fields.distanceReciprocal = Reciprocal(values.distanceSilverCoeff);
    fields.driftReciprocal = Reciprocal(values.driftSilverCoeff);
    fields.liveRaceType = type;
    fields.liveOpponentRewards = values.opponentRewards;
}

void RewardCalculator::OnPlayActivated() {
    // Play is activated again after each pause, so a routine that is still running must not get a
    // second one beside it. Races other than free rides leave here because they hold no live
    // subscriptions.
    if (!fields.liveSubscribed || fields.liveRoutine.IsRunning()) {
        return;
    }
    if (!fields.context->TaskHost) {
        engine::Log::Error("RewardCalculator: no task host; the live points are not published");
        return;
    }
    fields.liveRoutine = fields.context->TaskHost->StartTask(LiveRoutine(), "RewardCalculator.Live");
}

void RewardCalculator::OnPlayDeactivated() {
    StopLiveRoutine();
}

void RewardCalculator::OnRaceRestart() {
    ClearRaceState();
}

void RewardCalculator::OnRaceExiting() {
    // The sums themselves stay readable after the exit; the next loading clears them.
    UnsubscribeLive();
    StopLiveRoutine();
}

void RewardCalculator::OnDriftPoints() {
    // The message carries a running total, so it replaces the stored value; adding it would count
    // earlier drift again.
    fields.driftTotal = DataRouter::GetData<float>(DataType::RaceDriftPoints);
}

void RewardCalculator::OnRisk() {
    fields.bonusSum =
        SaturatingAdd(fields.bonusSum, DataRouter::GetData<int32_t>(DataType::RaceFreeRideRisk));
}

void RewardCalculator::OnSpeedBonus() {
    fields.bonusSum = SaturatingAdd(fields.bonusSum, DataRouter::GetData<int32_t>(DataType::Race_SpeedBonus));
}

void RewardCalculator::OnSlipstreamBonus() {
    const auto award = DataRouter::GetData<std::pair<int32_t, int32_t>>(DataType::Race_SlipstreamBonus);
    // Only the first number of the pair counts towards the points.
    fields.bonusSum = SaturatingAdd(fields.bonusSum, award.first);
}

// Takes the overtaken list from the result record of the kind noted at loading. The sum is worked
// out anew and replaced, so repeated progress messages do not count the same overtake twice.
void RewardCalculator::OnPlayerProgress() {
    const GameContext& context = *fields.context;
    const auto& rewards = fields.liveOpponentRewards;
    switch (fields.liveRaceType) {
        case RaceType::FreeRideGM:
            fields.overtakeSum = OvertakeSilver(context.FreeRideGMResult.OpponentsOvertaken, rewards);
            break;
        case RaceType::FreeRideNew:
            fields.overtakeSum = OvertakeSilver(context.FreeRideNewResult.OpponentsOvertaken, rewards);
            break;
        default:
            fields.overtakeSum = OvertakeSilver(context.FreeRideResult.OpponentsOvertaken, rewards);
            break;
    }
}

// Reads the shared sums afresh on each pass, so the handlers only have to update them. The first
// publish comes before the first wait, so points go out without a second's delay after each start.
// Without a projected player the distance counts as 0. The loop has no exit and ends only through
// StopLiveRoutine.
engine::Task RewardCalculator::LiveRoutine() {
    while (true) {
        const RoadProjection* projection = fields.context->ProjectedPlayer.Get();
        const double distance = projection != nullptr ? projection->distance() : 0.0;
        DataRouter::Publish(DataType::Race_Points,
                            LivePoints(fields.bonusSum, fields.overtakeSum, fields.driftTotal,
                                       fields.driftReciprocal, distance, fields.distanceReciprocal));
        co_await engine::WaitForSeconds{1.0f};
    }
}

void RewardCalculator::SubscribeLive() {
    // Two free rides can load one after the other without an exit in between; the flag keeps each
    // handler bound once.
    if (fields.liveSubscribed) {
        return;
    }
    fields.liveSubscribed = true;
    DataRouter::Subscribe(DataType::RaceDriftPoints, ObserverCallback::Bind<&OnDriftPoints>());
    DataRouter::Subscribe(DataType::RaceFreeRideRisk, ObserverCallback::Bind<&OnRisk>());
    DataRouter::Subscribe(DataType::Race_SpeedBonus, ObserverCallback::Bind<&OnSpeedBonus>());
    DataRouter::Subscribe(DataType::Race_SlipstreamBonus, ObserverCallback::Bind<&OnSlipstreamBonus>());
    DataRouter::Subscribe(DataType::RaceFreeRidePlayerProgress, ObserverCallback::Bind<&OnPlayerProgress>());
}

// The list has to match SubscribeLive. A message added there but not here would go on calling its
// handler in later races.
void RewardCalculator::UnsubscribeLive() {
    if (!fields.liveSubscribed) {
        return;
    }
    fields.liveSubscribed = false;
    DataRouter::Unsubscribe(DataType::RaceDriftPoints, ObserverCallback::Bind<&OnDriftPoints>());
    DataRouter::Unsubscribe(DataType::RaceFreeRideRisk, ObserverCallback::Bind<&OnRisk>());
    DataRouter::Unsubscribe(DataType::Race_SpeedBonus, ObserverCallback::Bind<&OnSpeedBonus>());
    DataRouter::Unsubscribe(DataType::Race_SlipstreamBonus, ObserverCallback::Bind<&OnSlipstreamBonus>());
    DataRouter::Unsubscribe(DataType::RaceFreeRidePlayerProgress,
                            ObserverCallback::Bind<&OnPlayerProgress>());
}

void RewardCalculator::StopLiveRoutine() {
    if (fields.liveRoutine.IsRunning() && fields.context != nullptr && fields.context->TaskHost) {
        fields.context->TaskHost->StopTask(fields.liveRoutine);
    }
    // Emptied even when there was no host to stop the task, so an old handle cannot keep
    // OnPlayActivated from starting a new routine.
    fields.liveRoutine = {};
}

}  // namespace zephrin
