#pragma once

#include "race/events/AEvent.h"

#include <memory>

namespace zephrin {

class TandemData;
struct TandemResult;

/// A tandem event: one goal of drift points beside the ghost; only a win completes it.
class EventTandem final : public AEvent {
public:
    std::shared_ptr<TandemData> data;

    /// An event that is neither stored nor read (tests, scripted races).
    EventTandem() = default;
    EventTandem(int32_t index, std::shared_ptr<TandemData> level, std::shared_ptr<EventSettings> settings, bool load,
                bool forceSpecialCar, bool noSpecialCar);

    int32_t SpriteIndex() const override;
    int32_t SpriteBackIndex() const override;
    RaceType EventRaceType() const override { return RaceType::Tandem; }
    std::string LevelKey() const override;
    std::string Name() const override { return "TWIN DRIFT"; }
    void CloseIfOutOfAttempts() override { CloseGoalIfOutOfAttempts(); }
    int32_t MaxAttempts() const override;
    std::shared_ptr<OpponentsPoolData> SpecialCarPool() const override;
    /// "{0} DP" with the goal's drift points, and the level's reward.
    bool TryGetGoal(std::string& text, engine::Vector2Int& reward) const override;

    const std::shared_ptr<TandemData>& Data() const { return data; }
    void ApplyResult(const TandemResult& result);
};

}  // namespace zephrin
