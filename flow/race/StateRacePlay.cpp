/*
 * Runs the driving phase of a race: Activate hands over the controls, starts the rule object and
 * two background tasks, and the ways out call Deactivate before they activate the next state.
 * Those exits are router messages (pause, tire screen, results, car reset) or the watchdog task
 * giving its Reset verdict. All of them share one file-level PlayState, whose active flag makes
 * the handlers ignore messages outside play. Meanwhile segment entries reported by the level
 * generator set the base time scale, which is kept in StateRace::BaseTimeScale for the next
 * activation.
 */
#include "flow/race/StateRacePlay.h"

#include "ai/AICarController.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"
#include "flow/race/FallBelowRoadWatchdog.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRacePause.h"
#include "flow/race/StateRacePostFinish.h"
#include "flow/race/StateRaceResetCar.h"
#include "race/scoring/IRaceRules.h"
#include "race/scoring/TimeScaleControl.h"
#include "services/StoreReviewService.h"
#include "world/traffic/TrafficController.h"

#include <array>
#include <cstdint>

namespace zephrin {

namespace {

/// The rule objects' result messages; each ends play.
constexpr std::array kRaceResultMessages = {
    DataType::RaceSinglePlayerResult, DataType::RaceEnduranceResult, DataType::RaceOpponentRaceResult,
    DataType::RaceTandemResult,       DataType::RaceTimeRaceResult,  DataType::RaceFreeRideGMResult,
    DataType::RaceTutorialResult,
};

struct PlayState {
    bool active = false;
    engine::TaskHandle fastForwardRoutine{};
    engine::TaskHandle watchdogRoutine{};
    FallBelowRoadWatchdog watchdog{};
    // The generator that holds the handler, remembered so that the removal goes to this object
    // even if the context has a different generator by then.
    engine::Ref<engine::LevelGenerator> enteredSource{};
    int32_t enteredHandlerId = 0;
};

PlayState state;

GameContext* Context() {
    return StateRace::Context();
}

engine::Component* TaskHost() {
    GameContext* context = Context();
    return context != nullptr ? context->TaskHost.Get() : nullptr;
}

// The handle is cleared even when the task has ended or no host is left, so a stale handle never
// carries over into the next activation.
void StopOnHost(engine::TaskHandle& handle) {
    if (handle.IsRunning()) {
        if (engine::Component* host = TaskHost()) {
            host->StopTask(handle);
        }
    }
    handle = {};
}

void Switch(DataType key, const ObserverCallback& callback, bool subscribe) {
    if (subscribe) {
        DataRouter::Subscribe(key, callback);
    } else {
        DataRouter::Unsubscribe(key, callback);
    }
}

void StopListeningForSegmentEntries() {
    if (engine::LevelGenerator* generator = state.enteredSource.Get()) {
        generator->onSegmentEntered.Remove(state.enteredHandlerId);
    }
    state.enteredSource = {};
    state.enteredHandlerId = 0;
}

}  // namespace

void StateRacePlay::Activate(bool afterIntro) {
    GameContext* context = Context();
    StoreReviewService::OnRaceStarted();
    // Uses the shared value that OnSegmentEntered keeps, so play resumed in the middle of the slow
    // segment does not need a new entry event to get its speed.
    TimeScaleControl::SetBaseScale(StateRace::BaseTimeScale);
    StateRace::StartRecording();
    SendRoadLanesToCamera();
    DataRouter::Publish(DataType::StateRacePlay_Activated, afterIntro);

    // Set before the subscriptions, because the handlers drop whatever arrives while it is false.
    state.active = true;
    SetSubscriptions(true);
    if (context != nullptr) {
        if (CarController* car = context->PlayerCar.Get()) {
            car->canControl = true;
        }
        if (engine::LevelGenerator* generator = context->LevelGenerator.Get()) {
            // Removes a handler left from an earlier activation first; otherwise its id would be
            // overwritten below and it could no longer be removed.
            StopListeningForSegmentEntries();
            state.enteredSource = engine::Ref<engine::LevelGenerator>(generator);
            state.enteredHandlerId = generator->onSegmentEntered.Add(
                [](engine::LevelSegment& segment) { OnSegmentEntered(segment); });
        }
    }
    StateRace::CurrentRules().Activate();
    if (engine::Component* host = TaskHost()) {
        state.fastForwardRoutine = host->StartTask(FastForwardResetRoutine(), "FastForwardResetRoutine");
        state.watchdogRoutine = host->StartTask(FallBelowRoadWatchdogRoutine(), "FallBelowRoadWatchdog");
    }
}

bool StateRacePlay::IsActive() {
    return state.active;
}

// The exit handlers call this before they activate the next state. StateRacePostFinish, for one,
// binds the controls again, and an unbind that came after it would take them away. The flag drops
// first, so a message published during the teardown cannot start a second exit.
void StateRacePlay::Deactivate() {
    state.active = false;
    StopOnHost(state.fastForwardRoutine);
    StopOnHost(state.watchdogRoutine);
    SetSubscriptions(false);
    StopListeningForSegmentEntries();
    StateRace::CurrentRules().Deactivate();
    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
}

// One list serves both directions, so a message added here is also unsubscribed when play ends.
void StateRacePlay::SetSubscriptions(bool subscribe) {
    if (subscribe) {
        StateRace::BindControls();
    } else {
        StateRace::UnbindControls();
    }
    Switch(DataType::UI_RacePause, ObserverCallback::Bind<&StateRacePlay::OnPause>(), subscribe);
    Switch(DataType::UI_Race_Tire, ObserverCallback::Bind<&StateRacePlay::OnTire>(), subscribe);
    for (DataType key : kRaceResultMessages) {
        Switch(key, ObserverCallback::Bind<&StateRacePlay::OnRaceResult>(), subscribe);
    }
    Switch(DataType::Hotkey_PlayerAI, ObserverCallback::Bind<&StateRacePlay::OnPlayerAIHotkey>(), subscribe);
    Switch(DataType::UI_Race_ResetCar, ObserverCallback::Bind<&StateRacePlay::OnResetCar>(), subscribe);
}

std::vector<float> StateRacePlay::GetLaneOffsets(bool oncoming) {
    return StateRace::LaneOffsets(oncoming);
}

void StateRacePlay::SendRoadLanesToCamera() {
    GameContext* context = Context();
    CamManager* camera = context != nullptr ? context->CamManager.Get() : nullptr;
    if (camera != nullptr) {
        camera->SetRoadLanes(GetLaneOffsets(false), GetLaneOffsets(true), TrafficController::TrafficActive());
    }
}

float StateRacePlay::TimeScaleOnEntering(const engine::LevelGenerator& generator,
                                         const engine::LevelSegment& entered) {
    const auto& segments = generator.segments();
    // With live segments A, B, C, D, entering C gives 0.65 and entering B or D gives 1. The size
    // test comes first because size() - 2 is unsigned and would wrap around for a shorter list.
    // Segments are compared by address, so `entered` must be the generator's own object, not a
    // copy.
    const bool secondToLast = segments.size() >= 2 && segments[segments.size() - 2] == &entered;
    return secondToLast ? kNearRoadEndTimeScale : 1.0f;
}

engine::Task StateRacePlay::FastForwardResetRoutine() {
    while (true) {
        AICarController::fastForwardCount = 0;
        co_await engine::NextFrame{};
    }
}

engine::Task StateRacePlay::FallBelowRoadWatchdogRoutine() {
    // Starts from a fresh watchdog, so nothing tracked before a pause or a reset counts in the new
    // activation.
    state.watchdog = FallBelowRoadWatchdog{};
    while (true) {
        // The wait comes first, also when the context is missing: `continue` leads back here, so
        // the loop never spins without yielding.
        co_await engine::WaitForSeconds{FallBelowRoadWatchdog::kCheckIntervalSec};
        GameContext* context = Context();
        if (context == nullptr) {
            continue;
        }
        if (state.watchdog.Check(*context, engine::Time::time()) == FallBelowRoadWatchdog::Verdict::Reset) {
            break;
        }
    }
    // Only the Reset verdict leaves the loop, so these are the watchdog's values at that verdict;
    // StateRaceResetCar receives them.
    engine::LevelSegment* segment = state.watchdog.TrackedSegment();
    const double percent = state.watchdog.Percent();
    state.watchdogRoutine = {};  // this routine is ending; Deactivate must not stop it
    Deactivate();
    StateRaceResetCar::Activate(segment, percent);
}

// Stops the tasks and removes the handler before the state is overwritten, since the handles and
// the id needed for that are lost with it. Subscriptions and rules are not touched.
void StateRacePlay::ResetForTests() {
    StopOnHost(state.fastForwardRoutine);
    StopOnHost(state.watchdogRoutine);
    StopListeningForSegmentEntries();
    state = PlayState{};
}

void StateRacePlay::OnPause() {
    if (!state.active) {
        return;
    }
    Deactivate();
    StateRacePause::Activate();
}

void StateRacePlay::OnTire() {
    if (!state.active) {
        return;
    }
    Deactivate();
    StateRacePause::OpenTireFromPlay();
}

void StateRacePlay::OnRaceResult() {
    // All result messages lead here; the first one ends play and any further one finds the flag
    // down.
    if (!state.active) {
        return;
    }
    Deactivate();
    StateRacePostFinish::Activate();
}

void StateRacePlay::OnPlayerAIHotkey() {
    GameContext* context = Context();
    if (!state.active || context == nullptr || !context->PlayerCar) {
        return;
    }
    AICarController::MakeAiOpponent(*context->PlayerCar, *context, false, false, GetLaneOffsets(false),
                                    false);
}

// The player's own reset is refused in endurance races, while the watchdog can still reset the car
// there. It passes no segment and 0, unlike the watchdog, which names the place it tracked.
void StateRacePlay::OnResetCar() {
    GameContext* context = Context();
    if (!state.active || (context != nullptr && context->RaceType == RaceType::Endurance)) {
        return;
    }
    Deactivate();
    StateRaceResetCar::Activate(nullptr, 0.0);
}

void StateRacePlay::OnSegmentEntered(engine::LevelSegment& segment) {
    GameContext* context = Context();
    engine::LevelGenerator* generator = context != nullptr ? context->LevelGenerator.Get() : nullptr;
    if (!state.active || generator == nullptr) {
        return;
    }
    // Both writes are needed: the shared value serves the next Activate, the call changes the
    // speed now.
    StateRace::BaseTimeScale = TimeScaleOnEntering(*generator, segment);
    TimeScaleControl::SetBaseScale(StateRace::BaseTimeScale);
}

}  // namespace zephrin
