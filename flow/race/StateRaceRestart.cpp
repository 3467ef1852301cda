/*
 * Replays the current race in place as a coroutine spread over several frames. Activate subscribes
 * to the road generator's ready notification and starts the routine, which removes the last run,
 * rebuilds the road and then waits on a flag that the notification sets. Once the road is ready it
 * creates the player car, any opponents, the ghost and the replay recorder, and Deactivate hands
 * control to StateRaceLoaded. The handler and the routine meet only through the file-level
 * `state`, so one restart is tracked at a time.
 */
#include "flow/race/StateRaceRestart.h"

#include "ai/RandomOpponentsController.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GeneratorSeeding.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/RaceTeardown.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceLoaded.h"
#include "world/sky/DayNightCycle.h"

#include <cstdint>

namespace zephrin {

namespace {

// Shared by the ready handler, which sets `generatorReady`, and the routine, which polls it. A
// `readyHandlerId` of 0 means that no handler is registered.
struct RestartState {
    bool active = false;
    bool generatorReady = false;
    int32_t readyHandlerId = 0;
    engine::TaskHandle routine{};
};

RestartState state;

// Zeroing the id makes a repeated call do nothing, so each path may call this without knowing
// whether a handler is registered.
void StopListeningForReady() {
    if (state.readyHandlerId != 0) {
        engine::LevelGenerator::onReady().Remove(state.readyHandlerId);
        state.readyHandlerId = 0;
    }
}

// Only an event race with a day cycle moves the clock. The ghost is silenced here because its car
// lives on until the teardown one frame later.
void AdvanceEventTime(GameContext& context) {
    if (context.RaceFromEvent && context.DayCycle) {
        context.DayCycle->AdvanceMinutes(StateRaceRestart::kEventRestartMinutes);
    }
    if (CarController* ghost = context.GhostCar.Get()) {
        ghost->PauseAudio();
    }
}

// Recording and playback stop while the ghost and the player car still exist; the cars are removed
// afterwards.
void TearDownLastRun(GameContext& context) {
    StateRace::StopRecordingAndPlayback();
    StateRace::DestroyGhostCar();
    RaceTeardown::DisposeReplayRecorder(context);
    RaceTeardown::RemoveOpponents(context);
    if (context.PlayerCar) {
        RaceTeardown::DestroyPlayerCar(context);
    }
}

/// Same seed and start level as the run before, so the restarted race drives the same road.
void RestartRoad(GameContext& context) {
    // Without a generator nothing is started. RoadStopped reports the same case as stopped, so the
    // routine ends with an error instead of waiting forever.
    engine::LevelGenerator* generator = context.LevelGenerator.Get();
    if (generator == nullptr) {
        return;
    }
    // The old road is cleared first, and the start level and seed are in place before generation
    // starts, since they decide which road is built.
    generator->StartClear();
    generator->startLevelIndex = StateRace::StartLevel;
    GeneratorSeeding::ApplySeed(*generator, StateRace::Seed);
    generator->StartGeneration();
}

// Neither busy nor ready means that no notification can be expected. A generator that is ready
// while the flag is still unset does not count as stopped, so the routine keeps waiting.
bool RoadStopped(const engine::LevelGenerator* generator) {
    return generator == nullptr || (!generator->busy() && !generator->ready());
}

// Needs the new player car for its forward direction, so it can only take effect after
// InstantiatePlayer.
void TurnSky(GameContext& context) {
    StateRace::EnsurePersistentTime();
    DayNightCycle* sky = context.DayCycle.Get();
    CarController* car = context.PlayerCar.Get();
    if (sky == nullptr || car == nullptr) {
        return;
    }
    // The tutorial always has the sun in front; the short circuit means no random number is drawn
    // for it.
    const bool sunInFront = context.RaceType == RaceType::Tutorial || engine::Random::Range(0, 2) == 0;
    sky->TurnSkyToward(car->transform().forward(), sunInFront);
}

// A missing sky counts as daylight. The value is published even without a car, and returned so
// that the ghost is created with the same lighting.
bool SetHeadlights(GameContext& context) {
    DayNightCycle* sky = context.DayCycle.Get();
    const bool dark = sky != nullptr && sky->IsDark();
    if (CarController* car = context.PlayerCar.Get()) {
        car->headLightsOn = dark;
    }
    DataRouter::Publish(DataType::RaceHeadlights, dark);
    if (sky != nullptr) {
        sky->UpdateSunFlares();
    }
    return dark;
}

}  // namespace

void StateRaceRestart::Activate() {
    state.active = true;
    state.generatorReady = false;
    // Removes a handler left from an earlier activation, so that one notification never has two
    // handlers from here.
    StopListeningForReady();
    // Listening before the routine starts: its first steps run at once.
    state.readyHandlerId = engine::LevelGenerator::onReady().Add([] { OnGeneratorReady(); });
    state.routine = RaceTaskHost::Start(RaceRestartRoutine(), "RaceRestartRoutine");
    DataRouter::Publish(DataType::StateRaceRestart_Activated, int32_t{0});
}

// The state is already inactive when the message goes out, so a subscriber that asks IsActive gets
// false. The next state starts last.
void StateRaceRestart::Deactivate() {
    state.active = false;
    StopListeningForReady();
    DataRouter::Publish(DataType::StateRaceRestart_Deactivated, int32_t{0});
    StateRaceLoaded::Activate();
}

bool StateRaceRestart::IsActive() {
    return state.active;
}

void StateRaceRestart::OnGeneratorReady() {
    state.generatorReady = true;
}

// The handler is removed before the state is overwritten, because its id would be lost with the
// old state.
void StateRaceRestart::ResetForTests() {
    RaceTaskHost::Stop(state.routine);
    StopListeningForReady();
    state = RestartState{};
}

void StateRaceRestart::ResetRaceResult() {
    GameContext* context = StateRace::Context();
    if (context == nullptr) {
        return;
    }
    switch (context->RaceType) {
    case RaceType::FreeRide:
        context->FreeRideResult.Reset();
        break;
    case RaceType::SinglePlayer:
        context->SinglePlayerResult.Reset();
        break;
    case RaceType::OpponentRace:
        context->OpponentRaceResult.Reset();
        break;
    case RaceType::Tandem:
        context->TandemResult.Reset();
        break;
    case RaceType::TimeRace:
        context->TimeRaceResult.Reset();
        break;
    case RaceType::FreeRideGM:
        context->FreeRideGMResult.Reset();
        break;
    case RaceType::FreeRideNew:
        context->FreeRideNewResult.Reset();
        break;
    case RaceType::Endurance:
        context->EnduranceResult.Reset();
        break;
    // Tutorial and FreeRideGMTest end up here and reset nothing.
    default:
        break;
    }
}

engine::Task StateRaceRestart::RaceRestartRoutine() {
    GameContext* context = StateRace::Context();
    if (context == nullptr) {
        co_return;
    }
    AdvanceEventTime(*context);
    co_await engine::NextFrame{};

    TearDownLastRun(*context);
    co_await engine::NextFrame{};

    // Cleared again after the teardown frames: a notification that came in during them would end
    // the wait below before the new road exists.
    state.generatorReady = false;
    ResetRaceResult();
    RestartRoad(*context);
    // Waits at least one frame before the first check. The flag is tested before the generator's
    // state, so a road already reported as ready is never taken for a stopped one.
    do {
        co_await engine::NextFrame{};
        if (!state.generatorReady && RoadStopped(context->LevelGenerator.Get())) {
            engine::Log::Error("RaceRestart: the road generator stopped before the road was ready; restart stopped.");
            state.routine = {};
            co_return;
        }
    } while (!state.generatorReady);

    co_await StateRace::InstantiatePlayer();
    DataRouter::Publish(DataType::RacePlayerInstantiated, context->PlayerCar);
    if (context->RaceType == RaceType::Endurance) {
        co_await RandomOpponentsController::PrepareOpponentsRoutine();
    } else if (context->RaceType == RaceType::OpponentRace) {
        co_await StateRace::InstantiateOpponentRaceOpponents();
    }

    // The sky is turned a frame before its darkness is read for the headlights. This also has to
    // follow the player's creation.
    TurnSky(*context);
    co_await engine::NextFrame{};

    const bool dark = SetHeadlights(*context);
    const float ghostShift = context->RaceSettings ? context->RaceSettings->IntroGhostShift : 0.0f;
    co_await StateRace::InstantiateRaceGhost(dark, ghostShift);
    co_await StateRace::CreateReplayRecorder();

    // Cleared before Deactivate, which starts the next state from inside this routine, so the
    // handle no longer refers to a routine that is about to finish.
    state.routine = {};
    Deactivate();
}

}  // namespace zephrin
