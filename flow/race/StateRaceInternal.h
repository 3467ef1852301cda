#pragma once

#include "engine/tasks/Task.h"

#include <memory>

namespace zephrin {

class EnduranceRaceRules;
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

}  // namespace race_detail
}  // namespace zephrin
