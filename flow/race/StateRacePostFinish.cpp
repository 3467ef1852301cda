/*
 * Lets the race run on for a while after its result and then picks the way out. Activate starts
 * the end decay and a single routine, which waits, calls Deactivate and then either activates
 * StateRaceEnd or, in the tutorial, hands the exit action to the fade. The decay belongs to
 * StateRaceEnd; the tutorial route stops it itself in ExitTutorial because it never activates that
 * state.
 */
#include "flow/race/StateRacePostFinish.h"

#include "car/CarController.h"
#include "core/common/CommonUtils.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceEnd.h"
#include "flow/race/StateRaceExiting.h"
#include "services/StoreReviewService.h"

#include <cstdint>
#include <functional>

namespace zephrin {

namespace {

struct PostFinishState {
    bool active = false;
    engine::TaskHandle routine{};
};

PostFinishState state;

GameContext* Context() {
    return StateRace::Context();
}

// Without a context or race settings the wait is 0 seconds, so the race end follows almost at
// once.
float PostFinishDuration() {
    GameContext* context = Context();
    return context != nullptr && context->RaceSettings ? context->RaceSettings->PostFinishDuration : 0.0f;
}

bool IsTutorial() {
    GameContext* context = Context();
    return context != nullptr && context->RaceType == RaceType::Tutorial;
}

}  // namespace

void StateRacePostFinish::Activate() {
    state.active = true;
    StateRace::BindControls();
    StateRaceEnd::StartDecay();
    HideGhostCar();
    DataRouter::Publish(DataType::StateRacePostFinish_Activated, int32_t{0});
    state.routine = RaceTaskHost::Start(Routine(), "PostFinishRoutine");
}

void StateRacePostFinish::Deactivate() {
    state.active = false;
    if (GameContext* context = Context(); context != nullptr && context->PlayerCar) {
        context->PlayerCar->canControl = false;
    }
    StateRace::UnbindControls();
    DataRouter::Publish(DataType::StateRacePostFinish_Deactivated, int32_t{0});
}

bool StateRacePostFinish::IsActive() {
    return state.active;
}

void StateRacePostFinish::ResetForTests() {
    RaceTaskHost::Stop(state.routine);
    state = PostFinishState{};
}

// The collider goes off immediately, the whole object only after kGhostHideDelay. Without a host
// to run the delay, the ghost loses its collider but its object stays active.
void StateRacePostFinish::HideGhostCar() {
    GameContext* context = Context();
    CarController* ghost = context != nullptr ? context->GhostCar.Get() : nullptr;
    engine::Component* host = RaceTaskHost::Get();
    if (ghost == nullptr) {
        return;
    }
    if (engine::MeshCollider* collider = ghost->meshCollider.Get()) {
        collider->SetEnabled(false);
    }
    if (host == nullptr) {
        return;
    }
    // The callback holds a Ref instead of the raw pointer, because the car may be destroyed during
    // the delay; Get() then returns null and nothing happens.
    engine::Ref<CarController> later(ghost);
    CommonUtils::RunAfterDelay(
        *host,
        [later] {
            if (CarController* car = later.Get()) {
                car->gameObject().SetActive(false);
            }
        },
        kGhostHideDelay);
}

engine::Task StateRacePostFinish::Routine() {
    // The waits count real time, since the decay slows the game and a wait in game time would
    // stretch with it.
    if (!IsTutorial()) {
        co_await engine::WaitForSecondsRealtime{PostFinishDuration()};
    } else {
        co_await engine::WaitUntil{[] { return StateRaceEnd::IsDecayDone(); }};
        co_await engine::WaitForSecondsRealtime{kTutorialExitDelay};
    }
    // Cleared while the routine still runs, so nothing tries to stop it through the handle during
    // its last steps.
    state.routine = {};
    Deactivate();
    if (IsTutorial()) {
        // Without a fade panel to run the action the tutorial would never leave: run it at once.
        if (!DataRouter::Publish(DataType::UI_Fade_Blackout, std::function<void()>(&StateRacePostFinish::ExitTutorial))) {
            ExitTutorial();
        }
        co_return;
    }
    StoreReviewService::RecordRaceFinished(EventSucceeded());
    StateRaceEnd::Activate(false);
}

void StateRacePostFinish::ExitTutorial() {
    StateRaceEnd::StopDecay();
    StateRaceExiting::Activate();
}

// In an event race, success depends on the stored result: a RankIdx of 0 or more passes and -1
// does not, while opponent and tandem races need RaceResult::Ok. Event races of other types count
// as not succeeded.
bool StateRacePostFinish::EventSucceeded() {
    GameContext* context = Context();
    if (context == nullptr || !context->RaceFromEvent) {
        return true;
    }
    switch (context->RaceType) {
    case RaceType::SinglePlayer:
        return context->SinglePlayerResult.RankIdx >= 0;
    case RaceType::OpponentRace:
        return context->OpponentRaceResult.Result == RaceResult::Ok;
    case RaceType::Tandem:
        return context->TandemResult.Result == RaceResult::Ok;
    case RaceType::Endurance:
        return context->EnduranceResult.RankIdx >= 0;
    default:
        return false;
    }
}

}  // namespace zephrin
