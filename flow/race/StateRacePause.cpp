/*
 * Slows a running race to the paused time scale and routes the pause menu's buttons to the next
 * state. Entering saves the time state once and starts an ease that lowers the scale step by step;
 * leaving stops the ease and, unless the next state needs the slowed time, restores what was
 * saved. The tire screen opened from play uses the same time handling without making the pause
 * active. The button handlers check the active flag first, so late messages do nothing.
 */
#include "flow/race/StateRacePause.h"

#include "camera/CamManager.h"
#include "car/CarController.h"
#include "car/tires/TiresManager.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/SavedTimeScale.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceExiting.h"
#include "flow/race/StateRacePhoto.h"
#include "flow/race/StateRacePlay.h"
#include "flow/race/StateRacePostFinish.h"
#include "flow/race/StateRaceRestart.h"
#include "flow/race/StateRaceTire.h"
#include "race/scoring/EnduranceRaceRules.h"
#include "services/StoreReviewService.h"

#include <algorithm>
#include <cstdint>

namespace zephrin {

namespace {

// The time member keeps the state to go back to, while easedScale follows the ease and survives a
// stay that ends without a restore.
struct PauseState {
    bool active = false;
    SavedTimeScale time{};
    float easedScale = 1.0f;
    engine::TaskHandle easeRoutine{};
    /// A free ride's result went out during this stay; a second press must not pay twice.
    bool freeRideResultSent = false;
};

PauseState state;

GameContext* Context() {
    return StateRace::Context();
}

CarController* PlayerCar() {
    GameContext* context = Context();
    return context != nullptr ? context->PlayerCar.Get() : nullptr;
}

void SetBlendIgnoresTimeScale(bool ignore) {
    GameContext* context = Context();
    if (context != nullptr && context->CamManager) {
        context->CamManager->SetBlendIgnoreTimeScale(ignore);
    }
}

void Switch(DataType key, const ObserverCallback& callback, bool subscribe) {
    if (subscribe) {
        DataRouter::Subscribe(key, callback);
    } else {
        DataRouter::Unsubscribe(key, callback);
    }
}

/// Writes the distance and drift points into the free ride's record and publishes a copy of it.
template <typename Result>
void PublishFreeRideResult(Result& result, DataType key) {
    result.Distance = StateRace::PlayerDistance();
    result.DriftPoints = StateRace::DriftPoints();
    // Set before publishing, so an end press handled during the publish already finds the result
    // sent.
    state.freeRideResultSent = true;
    DataRouter::Publish(key, Result(result));
}

// The way back from the tire screen opened by OpenTireFromPlay. The pause was never active there,
// so only the time is undone: there are no subscriptions to drop and no deactivation to publish.
void LeaveForPlay() {
    StateRacePause::LeavePauseTime(true);
    StateRacePlay::Activate(false);
}

}  // namespace

// ---- Entry and exit -------------------------------------------------------------------------------

void StateRacePause::Activate() {
    EnterPauseTime();
    state.active = true;
    state.freeRideResultSent = false;
    Subscribe(true);
    DataRouter::Publish(DataType::StateRacePause_Activated, int32_t{0});
}

void StateRacePause::Deactivate(bool restoreTime) {
    // Cleared before unsubscribing, so a handler that is still called afterwards returns at its
    // active check.
    state.active = false;
    Subscribe(false);
    LeavePauseTime(restoreTime);
    DataRouter::Publish(DataType::StateRacePause_Deactivated, int32_t{0});
}

void StateRacePause::OpenTireFromPlay() {
    EnterPauseTime();
    StateRaceTire::Activate(&LeaveForPlay, true);
}

void StateRacePause::Subscribe(bool on) {
    // One list serves both directions, so whatever is subscribed on entry is also unsubscribed on
    // exit. A new button belongs here and nowhere else.
    Switch(DataType::UI_RaceResume, ObserverCallback::Bind<&StateRacePause::OnResume>(), on);
    Switch(DataType::UI_RaceEnd, ObserverCallback::Bind<&StateRacePause::OnEnd>(), on);
    Switch(DataType::UI_RaceRestart, ObserverCallback::Bind<&StateRacePause::OnRestart>(), on);
    Switch(DataType::Settings_Gear, ObserverCallback::Bind<&StateRacePause::OnGear>(), on);
    Switch(DataType::Settings_Controls, ObserverCallback::Bind<&StateRacePause::OnControls>(), on);
    Switch(DataType::RaceFreeRideResultRewardCalculated,
           ObserverCallback::Bind<&StateRacePause::OnFreeRideRewardCalculated>(), on);
    Switch(DataType::RaceFreeRideNewResultRewardCalculated,
           ObserverCallback::Bind<&StateRacePause::OnFreeRideRewardCalculated>(), on);
    Switch(DataType::UI_Race_Photo, ObserverCallback::Bind<&StateRacePause::OnPhoto>(), on);
}

bool StateRacePause::IsActive() {
    return state.active;
}

float StateRacePause::EasedScale() {
    return state.easedScale;
}

bool StateRacePause::HasSavedTime() {
    return state.time.saved;
}

void StateRacePause::ResetForTests() {
    // The routine is stopped while its handle still exists; the assignment below discards it.
    RaceTaskHost::Stop(state.easeRoutine);
    state = PauseState{};
}

// ---- Time -----------------------------------------------------------------------------------------

void StateRacePause::EnterPauseTime() {
    StateRace::StopRecording();
    // Saving has to come before the ease, which would otherwise change the very scale that is to
    // be restored.
    SaveTimeScale();
    StartEase();
    SetBlendIgnoresTimeScale(true);
}

void StateRacePause::LeavePauseTime(bool restore) {
    // The ease stops first; a step running after the restore would slow the game again. Without a
    // restore the saved values stay, ready for the next entry.
    RaceTaskHost::Stop(state.easeRoutine);
    if (restore) {
        RestoreTimeScale();
    }
    SetBlendIgnoresTimeScale(false);
}

void StateRacePause::SaveTimeScale() {
    // On a second entry without a restore in between, as after a stay that ended in OnPhoto, the
    // current scale is already the slowed one. Saving it again would lose the original.
    if (state.time.saved) {
        return;
    }
    state.time.Save();
    state.easedScale = state.time.ScaleOrLowest();
}

void StateRacePause::StartEase() {
    RaceTaskHost::Stop(state.easeRoutine);
    // Already at the bottom, as on a return with time still slowed: the scale is applied once and
    // no routine is needed.
    if (state.easedScale <= kPausedScale) {
        ApplyEasedScale();
        return;
    }
    state.easeRoutine = RaceTaskHost::Start(EaseRoutine(), "PauseEaseRoutine");
}

engine::Task StateRacePause::EaseRoutine() {
    while (state.easedScale > kPausedScale) {
        // Each step multiplies the scale, and the lower bound makes the last one land exactly on
        // kPausedScale, which ends the loop. With a factor of 0.5 and a bound of 0.1, for example,
        // 1 goes to 0.5, 0.25, 0.125 and 0.1.
        state.easedScale = std::max(state.easedScale * kEaseFactor, kPausedScale);
        ApplyEasedScale();
        co_await engine::WaitForFixedUpdate{};
    }
    // Clears the handle of the finished routine, so a later stop does not act on it.
    state.easeRoutine = {};
}

void StateRacePause::ApplyEasedScale() {
    state.time.Apply(state.easedScale);
}

void StateRacePause::RestoreTimeScale() {
    state.time.Restore();
}

// ---- Buttons and answers --------------------------------------------------------------------------

void StateRacePause::OnResume() {
    if (!state.active) {
        return;
    }
    // Time is restored before play becomes active, so play starts at the saved scale.
    Deactivate(true);
    StateRacePlay::Activate(false);
}

void StateRacePause::OnEnd() {
    GameContext* context = Context();
    if (!state.active || context == nullptr) {
        return;
    }
    switch (context->RaceType) {
    case RaceType::FreeRide:
        // Free rides do not leave the pause here. The result goes out, and
        // OnFreeRideRewardCalculated leaves once the reward message comes back; until then further
        // presses send nothing.
        if (!state.freeRideResultSent) {
            PublishFreeRideResult(context->FreeRideResult, DataType::RaceFreeRideResult);
        }
        return;
    case RaceType::FreeRideNew:
        if (!state.freeRideResultSent) {
            PublishFreeRideResult(context->FreeRideNewResult, DataType::RaceFreeRideNewResult);
        }
        return;
    case RaceType::Endurance:
        Deactivate(true);
        // If the rules are of another class the cast gives null and the distance is not recorded,
        // but the post-finish state still follows.
        if (auto* rules = dynamic_cast<EnduranceRaceRules*>(&StateRace::RulesFor(RaceType::Endurance))) {
            rules->FinishWithDistance(StateRace::PlayerDistance());
        }
        StateRacePostFinish::Activate();
        return;
    case RaceType::FreeRideGM:
    case RaceType::FreeRideGMTest:
        Deactivate(true);
        StoreReviewService::RecordRaceFinished(true);
        StateRaceExiting::Activate();
        return;
    default:
        Deactivate(true);
        StateRaceExiting::Activate();
        return;
    }
}

void StateRacePause::OnRestart() {
    if (!state.active) {
        return;
    }
    Deactivate(true);
    // Wear is applied before the tire check, so the check already includes the race being
    // abandoned. Without a usable tire the tire screen opens and receives the restart as its
    // callback.
    TiresManager::ApplyRaceWearOnce();
    if (TiresManager::EnsureTireAvailable()) {
        StateRaceRestart::Activate();
    } else {
        StateRaceTire::Activate(&StateRaceRestart::Activate, false);
    }
}

void StateRacePause::OnGear() {
    if (CarController* car = PlayerCar(); state.active && car != nullptr) {
        // The setting says automatic and the car expects manual, hence the negation.
        car->SetManualTransmission(!SettingsController::IsAutomaticGear());
    }
}

void StateRacePause::OnControls() {
    if (CarController* car = PlayerCar(); state.active && car != nullptr) {
        car->SetControls(SettingsController::CurrentControls());
    }
}

void StateRacePause::OnFreeRideRewardCalculated() {
    if (!state.active) {
        return;
    }
    Deactivate(true);
    StateRacePostFinish::Activate();
}

void StateRacePause::OnPhoto() {
    if (!state.active) {
        return;
    }
    // Photo mode takes over with time still slowed. The saved state is kept, so a later entry into
    // the pause can still restore the original scale.
    Deactivate(false);
    StateRacePhoto::Activate();
}

}  // namespace zephrin
