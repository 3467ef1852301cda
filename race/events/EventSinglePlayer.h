#pragma once

#include "race/events/AEvent.h"

#include <memory>
#include <string>

namespace zephrin {

class SinglePlayerData;
struct SinglePlayerResult;

/// A drift event: ranks by drift points; attempts used up with a rank complete it.
class EventSinglePlayer final : public AEvent {
public:
    std::shared_ptr<SinglePlayerData> data;
    /// Best rank index reached; -1 none.
    int32_t rank = -1;
    int32_t bestDriftPoints = 0;

    /// An event that is neither stored nor read (tests, scripted races).
    EventSinglePlayer() = default;
    EventSinglePlayer(int32_t index, std::shared_ptr<SinglePlayerData> level, std::shared_ptr<EventSettings> settings,
                      bool load, bool forceSpecialCar, bool noSpecialCar);

    int32_t SpriteIndex() const override;
    int32_t SpriteBackIndex() const override;
    RaceType EventRaceType() const override { return RaceType::SinglePlayer; }
    std::string LevelKey() const override;
    std::string Name() const override { return "DRIFT"; }
    void CloseIfOutOfAttempts() override { CloseRankedIfOutOfAttempts(rank); }
    int32_t MaxAttempts() const override;
    std::shared_ptr<OpponentsPoolData> SpecialCarPool() const override;
    void Load() override;
    void Reset() override;
    bool TryGetRanks(const std::vector<std::string>*& names, const std::vector<engine::Vector2>*& rewards,
                     const std::vector<int32_t>*& thresholds) const override;
    std::string GoalUnit() const override { return " DP"; }
    int32_t RewardRankIndex() const override;
    /// Deletes the event's ghost file.
    void Discard() override;

    const std::shared_ptr<SinglePlayerData>& Data() const { return data; }
    /// The level key, "_" and the race seed: the id of the event's ghost recording.
    std::string GhostRaceId() const { return LevelKey() + "_" + std::to_string(raceSeed); }
    void ApplyResult(const SinglePlayerResult& result);
};

}  // namespace zephrin
