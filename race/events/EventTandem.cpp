/*
 * Runs a tandem event as a single pass-or-fail goal: the level supplies the drift points to show
 * and the reward, and AEvent does the rest.
 */
#include "race/events/EventTandem.h"

#include "core/context/TandemResult.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Format.h"

#include <utility>

namespace zephrin {

EventTandem::EventTandem(int32_t index, std::shared_ptr<TandemData> level, std::shared_ptr<EventSettings> settings,
                         bool load, bool forceSpecialCar, bool noSpecialCar)
    : AEvent(index, std::move(settings)), data(std::move(level)) {
    // Called after data is set, so overrides reached from it, such as LevelKey, see the level.
    Initialize(load, forceSpecialCar, noSpecialCar);
}

int32_t EventTandem::SpriteIndex() const { return data ? data->SpriteIndex : 0; }
int32_t EventTandem::SpriteBackIndex() const { return data ? data->SpriteBackIndex : 0; }
std::string EventTandem::LevelKey() const { return data ? data->Key : std::string(); }
int32_t EventTandem::MaxAttempts() const { return Settings().TandemAttempts; }
std::shared_ptr<OpponentsPoolData> EventTandem::SpecialCarPool() const { return data ? data->SpecialCars : nullptr; }

bool EventTandem::TryGetGoal(std::string& text, engine::Vector2Int& reward) const {
    if (!data) {
        return AEvent::TryGetGoal(text, reward);
    }
    // The goal text is built from the level each time; a goal of 5000 reads "5000 DP".
    text = engine::Format("{0} DP", data->GoalDriftPoints);
    reward = engine::Vector2Int(static_cast<int32_t>(data->Reward.x), static_cast<int32_t>(data->Reward.y));
    return true;
}

void EventTandem::ApplyResult(const TandemResult& result) {
    // Only RaceResult::Ok counts as a win; without a level the reward is a default Vector2.
    ApplyGoalResult(result.Result == RaceResult::Ok, data ? data->Reward : engine::Vector2());
}

}  // namespace zephrin
