#pragma once

#include "engine/tasks/Task.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The player's place in an opponent race, published as "RaceOpponentRacePlayerPlace" (1 = first): from
/// the intro on, every 0.3 s of game time, when it changed. An opponent is behind when its road fraction
/// is below the player's; one level with the player counts as ahead.
class RacePlaceTracker {
public:
    RacePlaceTracker() = delete;

    static constexpr float kPeriodSeconds = 0.3f;

    /// From the race machine's set-up: subscribes "StateRaceIntro_Activated".
    static void Initialize(GameContext& context);
    static bool IsRunning();
    static void ResetForTests();

private:
    static void OnIntro();
    static void Stop();
    static engine::Task TrackRoutine();
};

}  // namespace zephrin
