#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "race/scoring/DriftPointsCalculator.h"
#include "race/scoring/EnduranceRaceRules.h"
#include "race/scoring/FreeRideGMRaceRules.h"
#include "race/scoring/FreeRideGMTestRaceRules.h"
#include "race/scoring/OpponentRaceRules.h"
#include "race/scoring/RaceTimer.h"
#include "race/scoring/SinglePlayerRaceRules.h"
#include "race/scoring/StandInLog.h"
#include "race/scoring/TandemRaceRules.h"
#include "race/scoring/TimeRaceRules.h"
#include "race/scoring/TutorialRaceRules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>

namespace zephrin {

namespace {

/// The player's drift total truncated toward zero; 0 without a car or a drift scorer.
int32_t PlayerDriftPoints(const GameContext& context) {
    const CarController* car = context.PlayerCar.Get();
    const auto* scorer = car != nullptr ? car->gameObject().GetComponent<DriftPointsCalculator>() : nullptr;
    if (scorer == nullptr || !std::isfinite(scorer->TotalPoints())) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp<double>(std::trunc(scorer->TotalPoints()),
                                                   std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

double PublishedDistance() {
    return DataRouter::GetData<double>(DataType::RaceDistance);
}

bool GoalReached(int32_t goalMetres) {
    return PublishedDistance() >= static_cast<double>(goalMetres);
}

/// The goal of a level record, or none (logged) without the record.
template <typename Level>
bool GoalOf(const std::shared_ptr<Level>& level, const char* rules, int32_t& goal) {
    if (level == nullptr) {
        engine::Log::Error(std::string(rules) + ": no level record; the race cannot end by distance");
        return false;
    }
    goal = level->GoalDistance;
    return true;
}

void Subscribe(bool& active, DataType key, const ObserverCallback& callback) {
    active = true;
    DataRouter::Subscribe(key, callback);
}

}  // namespace

// ---- Single player ------------------------------------------------------------------------------

void SinglePlayerRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&SinglePlayerRaceRules::OnRaceDistance>(this));
    DataRouter::Subscribe(DataType::RaceNoTimeLeft,
                          ObserverCallback::Bind<&SinglePlayerRaceRules::OnNoTimeLeft>(this));
}

void SinglePlayerRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&SinglePlayerRaceRules::OnRaceDistance>(this));
    DataRouter::Unsubscribe(DataType::RaceNoTimeLeft,
                            ObserverCallback::Bind<&SinglePlayerRaceRules::OnNoTimeLeft>(this));
}

void SinglePlayerRaceRules::OnRaceDistance() {
    if (!GoalReached(goalDistance_)) {
        return;
    }
    context_.SinglePlayerResult.Result = RaceResult::Ok;
    context_.SinglePlayerResult.DriftPoints = PlayerDriftPoints(context_);
    DataRouter::Publish(DataType::RaceSinglePlayerResult, RaceResult::Ok);
}

void SinglePlayerRaceRules::OnNoTimeLeft() {
    context_.SinglePlayerResult.Result = RaceResult::NoTimeLeft;
    context_.SinglePlayerResult.DriftPoints = PlayerDriftPoints(context_);
    DataRouter::Publish(DataType::RaceSinglePlayerResult, RaceResult::NoTimeLeft);
}

// ---- Tandem -------------------------------------------------------------------------------------

void TandemRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&TandemRaceRules::OnRaceDistance>(this));
    DataRouter::Subscribe(DataType::RaceNoTimeLeft,
                          ObserverCallback::Bind<&TandemRaceRules::OnNoTimeLeft>(this));
}

void TandemRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&TandemRaceRules::OnRaceDistance>(this));
    DataRouter::Unsubscribe(DataType::RaceNoTimeLeft,
                            ObserverCallback::Bind<&TandemRaceRules::OnNoTimeLeft>(this));
}

void TandemRaceRules::Finish(int32_t requiredDriftPoints, bool timeOut) {
    TandemResult& result = context_.TandemResult;
    result.DriftPoints = PlayerDriftPoints(context_);
    result.DriftPointsRequired = requiredDriftPoints;
    if (timeOut) {
        result.Result = RaceResult::NoTimeLeft;
    } else {
        result.Result = result.DriftPoints < result.DriftPointsRequired ? RaceResult::NotEnoughDriftPoints
                                                                        : RaceResult::Ok;
    }
    DataRouter::Publish(DataType::RaceTandemResult, result.Result);
}

namespace {

int32_t RequiredTandemPoints(const GameContext& context) {
    if (context.SelectedTandemData == nullptr) {
        engine::Log::Error("TandemRaceRules: no tandem level record; no drift points are required");
        return 0;
    }
    return context.SelectedTandemData->GoalDriftPoints;
}

}  // namespace

void TandemRaceRules::OnRaceDistance() {
    if (GoalReached(goalDistance_)) {
        Finish(RequiredTandemPoints(context_), false);
    }
}

void TandemRaceRules::OnNoTimeLeft() {
    Finish(RequiredTandemPoints(context_), true);
}

// ---- Time race ----------------------------------------------------------------------------------

void TimeRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance, ObserverCallback::Bind<&TimeRaceRules::OnRaceDistance>(this));
}

void TimeRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&TimeRaceRules::OnRaceDistance>(this));
}

void TimeRaceRules::OnRaceDistance() {
    int32_t goal = 0;
    if (!GoalOf(context_.SelectedTimeRaceData, "TimeRaceRules", goal) || !GoalReached(goal)) {
        return;
    }
    context_.TimeRaceResult.Result = RaceResult::Ok;
    context_.TimeRaceResult.Duration = RaceTimer::Elapsed();
    DataRouter::Publish(DataType::RaceTimeRaceResult, RaceResult::Ok);
}

// ---- Global-map road and its test level ---------------------------------------------------------

void FreeRideGMRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&FreeRideGMRaceRules::OnRaceDistance>(this));
}

void FreeRideGMRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&FreeRideGMRaceRules::OnRaceDistance>(this));
}

void FreeRideGMRaceRules::OnRaceDistance() {
    int32_t goal = 0;
    if (!GoalOf(context_.GlobalMapParams.freeRideLevel, "FreeRideGMRaceRules", goal) || !GoalReached(goal)) {
        return;
    }
    FreeRideGMResult& result = context_.FreeRideGMResult;
    result.Result = RaceResult::Ok;
    result.Distance = goal;
    result.DriftPoints = PlayerDriftPoints(context_);
    engine::Vector2Int deliveryReward{};
    if (context_.DeliveryActive) {
        const std::function<void(engine::Vector2Int)> keep = [&deliveryReward](engine::Vector2Int reward) {
            deliveryReward = reward;
        };
        DataRouter::Publish(DataType::Race_FreeRideGM_Delivery_RaceSuccess, keep);
    }
    result.RewardDeliveryEvent = deliveryReward;
    DataRouter::Publish(DataType::RaceFreeRideGMFinishLine, int32_t{0});
    DataRouter::Publish(DataType::RaceFreeRideGMResult, RaceResult::Ok);
}

void FreeRideGMTestRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&FreeRideGMTestRaceRules::OnRaceDistance>(this));
}

void FreeRideGMTestRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&FreeRideGMTestRaceRules::OnRaceDistance>(this));
}

void FreeRideGMTestRaceRules::OnRaceDistance() {
    int32_t goal = 0;
    if (!GoalOf(context_.SelectedFreeRideGMTestData, "FreeRideGMTestRaceRules", goal) || !GoalReached(goal)) {
        return;
    }
    FreeRideGMResult& result = context_.FreeRideGMResult;
    result.Result = RaceResult::Ok;
    result.Distance = goal;
    result.DriftPoints = PlayerDriftPoints(context_);
    DataRouter::Publish(DataType::RaceFreeRideGMResult, RaceResult::Ok);
}

// ---- Tutorial -----------------------------------------------------------------------------------

void TutorialRaceRules::Activate() {
    Subscribe(active_, DataType::RaceNoTimeLeft,
              ObserverCallback::Bind<&TutorialRaceRules::OnNoTimeLeft>(this));
}

void TutorialRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceNoTimeLeft,
                            ObserverCallback::Bind<&TutorialRaceRules::OnNoTimeLeft>(this));
}

void TutorialRaceRules::OnNoTimeLeft() {
    DataRouter::Publish(DataType::RaceTutorialResult, int32_t{0});
}

// ---- Opponent race (stand-in) -------------------------------------------------------------------

OpponentRaceRules::OpponentRaceRules(GameContext& context) : context_(context) {
    static bool logged = false;
    LogStandIn(logged, "OpponentRaceRules", "the finish-line crossing is not built yet");
}

// ---- Endurance ----------------------------------------------------------------------------------

EnduranceRaceRules::EnduranceRaceRules(GameContext& context) : context_(context) {
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated,
                          ObserverCallback::Bind<&EnduranceRaceRules::Reset>(this));
}

EnduranceRaceRules::~EnduranceRaceRules() {
    Deactivate();
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated,
                            ObserverCallback::Bind<&EnduranceRaceRules::Reset>(this));
}

void EnduranceRaceRules::Activate() {
    static bool logged = false;
    LogStandIn(logged, "EnduranceRaceRules", "the hard-crash finish is not built yet");
    finished_ = false;
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&EnduranceRaceRules::OnRaceDistance>(this));
    PublishProgress();
}

void EnduranceRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&EnduranceRaceRules::OnRaceDistance>(this));
}

void EnduranceRaceRules::Reset() {
    bestDistance_ = 0;
    finished_ = false;
}

void EnduranceRaceRules::OnRaceDistance() {
    const double metres = std::floor(PublishedDistance());
    const int32_t d =
        std::isfinite(metres)
            ? static_cast<int32_t>(std::clamp<double>(metres, 0.0, std::numeric_limits<int32_t>::max()))
            : 0;
    bestDistance_ = std::max(bestDistance_, d);
    context_.EnduranceResult.Distance = bestDistance_;
    PublishProgress();
    const EnduranceData* level = context_.SelectedEnduranceData.get();
    if (!finished_ && level != nullptr && !level->RanksDistances.empty() &&
        bestDistance_ >= level->RanksDistances.back()) {
        Finish(RaceResult::Ok);
    }
}

void EnduranceRaceRules::PublishProgress() const {
    EnduranceProgress progress;
    progress.Distance = bestDistance_;
    if (const EnduranceData* level = context_.SelectedEnduranceData.get()) {
        const std::size_t n = std::min(level->RanksDistances.size(), level->RanksNames.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (bestDistance_ < level->RanksDistances[i]) {
                progress.NextRankName = level->RanksNames[i];
                progress.NextRankDistance = level->RanksDistances[i];
                break;
            }
        }
    }
    DataRouter::Publish(DataType::RaceEnduranceProgress, progress);
}

void EnduranceRaceRules::FinishWithDistance(int32_t metres) {
    if (finished_) {
        return;
    }
    bestDistance_ = std::max(bestDistance_, std::max(metres, 0));
    Finish(RaceResult::Ok);
}

void EnduranceRaceRules::Finish(RaceResult result) {
    if (finished_) {
        return;
    }
    finished_ = true;
    context_.EnduranceResult.Result = result;
    context_.EnduranceResult.Distance = bestDistance_;
    DataRouter::Publish(DataType::RaceEnduranceResult, result);
}

}  // namespace zephrin
