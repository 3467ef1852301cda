#pragma once

#include "race/events/AEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

class OpponentRaceData;
struct OpponentRaceResult;

/// An opponent-race event: the opponents are drawn once from the level's pool and kept; only a win
/// completes it.
class EventOpponentRace final : public AEvent {
public:
    std::shared_ptr<OpponentRaceData> data;
    /// Indexes into the level's opponents pool.
    std::vector<int32_t> opponentIndexes;
    /// Per opponent position, an index into the pool's paint list.
    std::vector<int32_t> opponentPaints;

    /// An event that is neither stored nor read (tests, scripted races).
    EventOpponentRace() { Reserve(); }
    EventOpponentRace(int32_t index, std::shared_ptr<OpponentRaceData> level, std::shared_ptr<EventSettings> settings,
                      bool load, bool forceSpecialCar, bool noSpecialCar);

    int32_t SpriteIndex() const override;
    int32_t SpriteBackIndex() const override;
    RaceType EventRaceType() const override { return RaceType::OpponentRace; }
    std::string LevelKey() const override;
    std::string Name() const override { return "RACE"; }
    void CloseIfOutOfAttempts() override { CloseGoalIfOutOfAttempts(); }
    int32_t MaxAttempts() const override;
    std::shared_ptr<OpponentsPoolData> SpecialCarPool() const override;
    void Load() override;
    void Reset() override;
    /// The translated "win" and the level's reward.
    bool TryGetGoal(std::string& text, engine::Vector2Int& reward) const override;

    const std::shared_ptr<OpponentRaceData>& Data() const { return data; }
    void ApplyResult(const OpponentRaceResult& result);

    /// Hands out the index list; true when it is not empty.
    bool TryGetOpponentIndexes(std::vector<int32_t>& indexes) const;
    /// The paint text of opponent position i and true; false and an empty text when the level, the
    /// position or the paint index does not give one.
    bool TryGetOpponentPaint(int32_t i, std::string& paint) const;
    /// How many of the pool's opponents are fully set up (car, tuning and paint).
    int32_t ConfiguredOpponentsCount() const;

    void GenerateOpponentIndexes();
    void GenerateOpponentPaints();
    /// Reads the stored list, dropping parts that do not parse, are out of range or repeat; an
    /// empty result draws new opponents.
    void LoadOpponents();
    /// Reads the stored paints; a list that does not match the opponents draws new paints.
    void LoadOpponentPaints();
    void SaveOpponents() const;
    void SaveOpponentPaints() const;

    /// The decimal numbers of a comma list that parse whole; the rest are dropped.
    static std::vector<int32_t> ParseCommaList(const std::string& text);
    static std::string JoinCommaList(const std::vector<int32_t>& values);

private:
    void Reserve();
};

}  // namespace zephrin
