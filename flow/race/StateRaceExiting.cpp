/*
 * Takes a race apart in steps spread over frames and then hands control to the menu. The exit can
 * be finished by RaceExitRoutine or by the road's cleared notification. Both test the shared
 * active flag, which Deactivate clears, so the menu is opened once. The tutorial is finished by
 * OnRoadCleared alone.
 */
#include "flow/race/StateRaceExiting.h"

#include "core/context/GameContext.h"
#include "core/environment/IEnvironmentManager.h"
#include "core/messages/DataRouter.h"
#include "engine/level/LevelGenerator.h"
#include "engine/scene/GameObject.h"
#include "flow/menu/StateMenu.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/RaceTeardown.h"
#include "flow/race/StateRace.h"

#include <cstdint>

namespace zephrin {

namespace {

// A clearedHandlerId of 0 means that no handler is registered.
struct ExitingState {
    bool active = false;
    int32_t clearedHandlerId = 0;
    engine::TaskHandle exitRoutine{};
};

ExitingState state;

bool IsTutorial(const GameContext& context) {
    return context.RaceType == RaceType::Tutorial;
}

}  // namespace

void StateRaceExiting::Activate() {
    state.active = true;
    DataRouter::Publish(DataType::StateRaceExiting_Activated, int32_t{0});
    // Registered before the routine starts, so a clear that the routine triggers cannot be missed.
    state.clearedHandlerId = engine::LevelGenerator::onCleared().Add([] { OnRoadCleared(); });
    state.exitRoutine = RaceTaskHost::Start(RaceExitRoutine(), "RaceExitRoutine");
}

void StateRaceExiting::Deactivate() {
    state.active = false;
    if (state.clearedHandlerId != 0) {
        engine::LevelGenerator::onCleared().Remove(state.clearedHandlerId);
        state.clearedHandlerId = 0;
    }
    DataRouter::Publish(DataType::StateRaceExiting_Deactivated, int32_t{0});
}

bool StateRaceExiting::IsActive() {
    return state.active;
}

void StateRaceExiting::ResetForTests() {
    RaceTaskHost::Stop(state.exitRoutine);
    if (state.clearedHandlerId != 0) {
        engine::LevelGenerator::onCleared().Remove(state.clearedHandlerId);
    }
    state = ExitingState{};
}

engine::Task StateRaceExiting::RaceExitRoutine() {
    GameContext* context = StateRace::Context();
    if (context == nullptr) {
        co_return;
    }
    // Recording and playback stop first, while the cars and the recorder still exist; the recorder
    // is disposed of only after the player car.
    StateRace::StopRecordingAndPlayback();
    StateRace::DestroyGhostCar();
    co_await engine::NextFrame{};

    RaceTeardown::RemoveOpponents(*context);
    co_await engine::NextFrame{};

    RaceTeardown::DestroyPlayerCar(*context);
    RaceTeardown::DisposeReplayRecorder(*context);
    co_await engine::NextFrame{};

    state.exitRoutine = {};
    // The tutorial branch returns without calling Deactivate. StartClear leads to the cleared
    // notification, and OnRoadCleared completes the exit.
    if (IsTutorial(*context)) {
        if (context->Environment != nullptr) {
            context->Environment->Clear();
        }
        co_await engine::NextFrame{};
        if (engine::LevelGenerator* generator = context->LevelGenerator.Get()) {
            generator->StartClear();
        } else {
            OnRoadCleared();  // no road to clear: finish the exit as the cleared notification would
        }
        co_return;
    }
    if (!state.active) {
        co_return;  // the road's cleared notification already finished the exit
    }
    Deactivate();
    StateRace::ReturnToMenu();
}

// Deactivate does not stop the routine. If the road is cleared early in an ordinary race, the menu
// opens from here while the routine goes on removing the opponents, the car and the recorder, then
// stops at its active check.
void StateRaceExiting::OnRoadCleared() {
    if (!state.active) {
        return;
    }
    GameContext* context = StateRace::Context();
    if (context != nullptr && context->LevelGenerator) {
        context->LevelGenerator->gameObject().SetActive(false);
    }
    Deactivate();
    if (context != nullptr && IsTutorial(*context)) {
        StateRace::Deactivate();
        StateMenu::Activate(false);
    } else {
        StateRace::ReturnToMenu();
    }
}

}  // namespace zephrin
