/*
 * Keeps the best rank and drift points of one drift event, reading and clearing them under the
 * same stored names, and hands results and rank tables to AEvent's shared ranking code. The level
 * supplies names, rewards and thresholds, while the level key and race seed together name the
 * ghost file that Discard deletes.
 */
#include "race/events/EventSinglePlayer.h"

#include "core/context/SinglePlayerResult.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "replay/GhostTools.h"

#include <utility>

namespace zephrin {

EventSinglePlayer::EventSinglePlayer(int32_t index, std::shared_ptr<SinglePlayerData> level,
                                     std::shared_ptr<EventSettings> settings, bool load, bool forceSpecialCar,
                                     bool noSpecialCar)
    : AEvent(index, std::move(settings)), data(std::move(level)) {
    Initialize(load, forceSpecialCar, noSpecialCar);
}

int32_t EventSinglePlayer::SpriteIndex() const { return data ? data->SpriteIndex : 0; }
int32_t EventSinglePlayer::SpriteBackIndex() const { return data ? data->SpriteBackIndex : 0; }
std::string EventSinglePlayer::LevelKey() const { return data ? data->Key : std::string(); }
int32_t EventSinglePlayer::MaxAttempts() const { return Settings().SinglePlayerAttempts; }
std::shared_ptr<OpponentsPoolData> EventSinglePlayer::SpecialCarPool() const {
    return data ? data->SpecialCars : nullptr;
}

void EventSinglePlayer::Load() {
    AEvent::Load();
    rank = ReadInt("E_Rank", -1);
    bestDriftPoints = ReadInt("E_BestDP", 0);
}

void EventSinglePlayer::Reset() {
    AEvent::Reset();
    // Both values are written back at once, so a later Load reads the cleared state and not the
    // earlier best.
    rank = -1;
    StoreInt("E_Rank", rank);
    bestDriftPoints = 0;
    StoreInt("E_BestDP", bestDriftPoints);
}

bool EventSinglePlayer::TryGetRanks(const std::vector<std::string>*& names,
                                    const std::vector<engine::Vector2>*& rewards,
                                    const std::vector<int32_t>*& thresholds) const {
    if (!data) {
        return AEvent::TryGetRanks(names, rewards, thresholds);
    }
    // The pointers lead into the level's own tables, nothing is copied; they hold only as long as
    // that level does.
    names = &data->RanksNames;
    rewards = &data->RanksRewards;
    thresholds = &data->RanksDriftPoints;
    return true;
}

int32_t EventSinglePlayer::RewardRankIndex() const { return data ? RankOfStoredReward(data->RanksRewards) : -1; }

void EventSinglePlayer::Discard() { GhostTools::DeleteGhostFile(1, GhostRaceId(), true); }

void EventSinglePlayer::ApplyResult(const SinglePlayerResult& result) {
    // An empty level stands in when there is none, so the references below have something to bind
    // to; being static, it outlives the call.
    static const SinglePlayerData noLevel;
    const SinglePlayerData& level = data ? *data : noLevel;
    ApplyRankedResult(rank, bestDriftPoints, "E_BestDP", result.DriftPoints, result.RankIdx, level.RanksNames,
                      level.RanksRewards);
}

}  // namespace zephrin
