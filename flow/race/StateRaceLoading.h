#pragma once

#include "engine/math/Vector3.h"
#include "engine/tasks/Task.h"

#include <cstdint>

namespace zephrin {

class GameContext;
class IRaceRules;

/// The first state of every race: race parameters, seed, road, player car, opponents, police,
/// scenery, ghost and recorder; it ends by activating StateRaceLoaded.
class StateRaceLoading {
public:
    StateRaceLoading() = delete;

    /// What SelectRaceTypeParameters chooses from the level records.
    struct RaceParameters {
        int32_t environmentIndex = 0;
        int32_t seed = 0;
        int32_t startLevel = 1;
        /// Local position of the sky sphere; only its height is replaced.
        engine::Vector3 skyPosition{};
        IRaceRules* rules = nullptr;
    };

    /// Waits one frame.
    static engine::Task Initialize(GameContext& context);
    static void Activate();
    static void Deactivate();
    static bool IsActive();
    /// The race parameters of the context's race type; publishes the goal messages, stores the
    /// global-map road and resets the result record. `parameters` keeps what a type does not set.
    static void SelectRaceTypeParameters(RaceParameters& parameters);
    /// The seed of the race: the event's, else the chosen one, else (0) a draw from 0..9999.
    static int32_t ChooseSeed(int32_t chosen);
    static engine::Task RaceLoadingRoutine();
    /// The road generator raised its ready notification since the road was started.
    static bool RoadReady();
    /// The road generator stopped without getting ready; loading has stopped.
    static bool RoadFailed();
    static void ResetForTests();

private:
    static void OnRoadReady();
};

}  // namespace zephrin
