/*
 * Adds an endurance level, a best rank and a best distance to the shared event state. Construction
 * sets the level and then loads or resets through the overrides here, which run the base step
 * before handling their own two fields. Race results go through the base class's ranked rules,
 * which update both fields by reference.
 */
#include "race/events/EventEndurance.h"

#include "core/context/EnduranceResult.h"
#include "data/settings_records/DesignerSettings.h"

#include <utility>

namespace zephrin {

EventEndurance::EventEndurance(int32_t index, std::shared_ptr<EnduranceData> level,
                               std::shared_ptr<EventSettings> settings, bool load, bool forceSpecialCar,
                               bool noSpecialCar)
    : AEvent(index, std::move(settings)), data(std::move(level)) {
    // Belongs in this constructor's body: by then data is set, and virtual calls reach this
    // class's Load, Reset and SpecialCarPool.
    Initialize(load, forceSpecialCar, noSpecialCar);
}

int32_t EventEndurance::SpriteIndex() const { return data ? data->SpriteIndex : 0; }
int32_t EventEndurance::SpriteBackIndex() const { return data ? data->SpriteBackIndex : 0; }
std::string EventEndurance::LevelKey() const { return data ? data->Key : std::string(); }
int32_t EventEndurance::MaxAttempts() const { return Settings().EnduranceAttempts; }
std::shared_ptr<OpponentsPoolData> EventEndurance::SpecialCarPool() const { return data ? data->SpecialCars : nullptr; }

void EventEndurance::Load() {
    AEvent::Load();
    rank = ReadInt("E_Rank", -1);
    bestDistance = ReadInt("E_BestDistance", 0);
}

void EventEndurance::Reset() {
    AEvent::Reset();
    // Rank 0 is a real rank, so -1 marks that none was reached, matching the default Load reads.
    rank = -1;
    StoreInt("E_Rank", rank);
    bestDistance = 0;
    StoreInt("E_BestDistance", bestDistance);
}

bool EventEndurance::TryGetRanks(const std::vector<std::string>*& names, const std::vector<engine::Vector2>*& rewards,
                                 const std::vector<int32_t>*& thresholds) const {
    if (!data) {
        return AEvent::TryGetRanks(names, rewards, thresholds);
    }
    // The pointers refer into the level record, so callers must not use them after it is gone.
    names = &data->RanksNames;
    rewards = &data->RanksRewards;
    thresholds = &data->RanksDistances;
    return true;
}

int32_t EventEndurance::RewardRankIndex() const { return data ? RankOfStoredReward(data->RanksRewards) : -1; }

void EventEndurance::ApplyResult(const EnduranceResult& result) {
    // Without a level a default record stands in, so a longer distance is still stored.
    static const EnduranceData noLevel;
    const EnduranceData& level = data ? *data : noLevel;
    ApplyRankedResult(rank, bestDistance, "E_BestDistance", result.Distance, result.RankIdx, level.RanksNames,
                      level.RanksRewards);
}

}  // namespace zephrin
