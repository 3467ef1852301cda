#pragma once

#include "ai/OpponentSpawnRequest.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FloatingOrigin;
}

namespace zephrin {

class CarData;
class EnduranceRaceRules;
class OpponentRaceData;
class OpponentsPoolData;
class GameContext;
class RaceReplayRecorder;
class ReplayCarPlayback;
class SinglePlayerRaceRules;
class TandemRaceRules;

namespace race_detail {

/// The private static fields of StateRace, shared by the files its implementation spreads over.
struct RaceMachineState {
    GameContext* context = nullptr;
    bool active = false;
    engine::TaskHandle recordingRoutine{};
    engine::TaskHandle ghostPlaybackRoutine{};
    // The race owns the recorder and the ghost playback; the context holds handles to them.
    std::shared_ptr<RaceReplayRecorder> recorder;
    std::shared_ptr<ReplayCarPlayback> playback;
    /// The floating-origin handler that moves the watched car with the world's shifts; 0 none.
};

RaceMachineState& RaceMachine();

/// Creates the rule object of every race kind (the empty rules exist from the start).
void CreateRules(GameContext& context);
/// Drops the rule objects made by CreateRules and makes the empty rules current.
void ResetRules();
/// The rule objects the loading configures; null before CreateRules.
SinglePlayerRaceRules* SinglePlayerRules();
TandemRaceRules* TandemRules();
EnduranceRaceRules* EnduranceRules();

/// The car record of a key; null when the car table has none.
std::shared_ptr<CarData> FindCarData(const GameContext& context, const std::string& key);
/// Pool entries with a car, a tuning and (unless paints are drawn at random) a paint.
int32_t UsablePoolCount(const OpponentsPoolData& pool);
/// The pool indexes of an opponent race's opponents: the event's list (indexes outside the usable
/// pool dropped, logged), else MinMaxSpawn's bounds rounded half to even, a count drawn between
/// them and clamped to the usable entries, that many distinct indexes drawn.
std::vector<int32_t> ChooseOpponentIndexes(const GameContext& context, const OpponentsPoolData& pool,
                                           int32_t usable);
/// The spawn of the opponent at `position` of the row (pool entry `index`): on the player's lane,
/// OpponentFirstSpawnDistance + OpponentSpawnDistanceOffset x position metres ahead of the player.
OpponentSpawnRequest OpponentRequest(GameContext& context, const OpponentRaceData& race,
                                     const OpponentsPoolData& pool, int32_t position, int32_t index,
                                     std::shared_ptr<CarData> carData);

}  // namespace race_detail
}  // namespace zephrin
