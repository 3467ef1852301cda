/*
 * Ends a race by slowing time and fading the car's sound, then lets the player's button choose the
 * state that follows. StartDecay may run before Activate, so whichever comes second, the decay's
 * end or the screen, announces that the decay is done. The flags, the saved time scale, the
 * volumes and the kept button press share one file-level record. Continue, replay and restart each
 * run Deactivate before they activate the next state. While a ghost is being written, the first of
 * these presses is kept, and GhostSaveRoutine runs it once the worker has finished.
 */
#include "flow/race/StateRaceEnd.h"

#include "car/CarController.h"
#include "car/tires/TiresManager.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/time/Time.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/RaceTeardown.h"
#include "flow/race/SavedTimeScale.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceExiting.h"
#include "flow/race/StateRaceReplay.h"
#include "flow/race/StateRaceRestart.h"
#include "flow/race/StateRaceTire.h"
#include "replay/GhostTools.h"
#include "replay/RaceReplayRecorder.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <future>
#include <string>
#include <utility>

namespace zephrin {

namespace {

/// The player car's sound volumes that the decay fades out and puts back at its end.
constexpr std::array kFadedVolumes = {
    &CarController::minEngineSoundVolume,      &CarController::maxEngineSoundVolume,
    &CarController::OFFminEngineSoundVolume,   &CarController::OFFmaxEngineSoundVolume,
    &CarController::maxGearShiftingSoundVolume, &CarController::maxSkidAsphaltSoundVolume,
    &CarController::maxSkidGrassSoundVolume,   &CarController::maxSkidSandSoundVolume,
    &CarController::maxSkidSnowSoundVolume,    &CarController::maxCrashSoundVolume,
    &CarController::maxWindSoundVolume,        &CarController::maxBrakeSoundVolume,
};

struct RememberedVolumes {
    engine::Ref<CarController> car;
    std::array<float, kFadedVolumes.size()> values{};
    bool held = false;

    void Remember(CarController* of) {
        car = of;
        held = of != nullptr;
        if (held) {
            for (std::size_t i = 0; i < kFadedVolumes.size(); ++i) {
                values[i] = of->*kFadedVolumes[i];
            }
        }
    }
    // Does nothing when no volumes are held or the remembered car is gone, so it can run on after
    // the car has been removed.
    void Fade(float keep) const {
        if (CarController* target = car.Get(); held && target != nullptr) {
            for (std::size_t i = 0; i < kFadedVolumes.size(); ++i) {
                target->*kFadedVolumes[i] = values[i] * keep;
            }
        }
    }
    // A keep factor of 1 writes the remembered values back unchanged. Dropping the hold afterwards
    // turns a second call into a no-op.
    void PutBack() {
        Fade(1.0f);
        held = false;
        car = {};
    }
};

// decayStarted stays true after the decay has finished and is cleared by StopDecay, while
// decayDone tells whether the end was reached.
struct EndState {
    SavedTimeScale time{};
    bool decayStarted = false;
    bool decayDone = false;
    bool endActive = false;
    bool ghostSaveRunning = false;
    /// The continue, replay or restart pressed while a ghost was being written.
    void (*deferred)() = nullptr;
    RememberedVolumes volumes{};
    engine::TaskHandle ghostSaveRoutine{};
};

EndState state;

GameContext* Context() {
    return StateRace::Context();
}

CarController* PlayerCar() {
    GameContext* context = Context();
    return context != nullptr ? context->PlayerCar.Get() : nullptr;
}

// Zero without a context or settings, which makes the decay finish at once instead of dividing by
// a missing duration.
float DecayDuration() {
    GameContext* context = Context();
    return context != nullptr && context->RaceSettings ? context->RaceSettings->RaceEndDecayDuration : 0.0f;
}

void Switch(DataType key, const ObserverCallback& callback, bool subscribe) {
    if (subscribe) {
        DataRouter::Subscribe(key, callback);
    } else {
        DataRouter::Unsubscribe(key, callback);
    }
}

/// Writes the ghost on a worker thread; a failure to start the worker reads as an error of the save.
std::future<bool> StartGhostSave(RaceReplayData recording, std::string path) {
    try {
        // The recording and the path are moved into the task, so the worker reads its own data and
        // does not depend on the recorder, which may be gone before the write ends.
        return std::async(std::launch::async, [recording = std::move(recording), path = std::move(path)] {
            return GhostTools::Save(recording, path);
        });
    } catch (const std::exception& error) {
        std::promise<bool> failed;
        failed.set_exception(std::make_exception_ptr(error));
        return failed.get_future();
    }
}

// get() rethrows what the worker threw, so failures on the other thread are logged here. A future
// gives its result once, so this must run a single time per save.
void ReportGhostSave(std::future<bool>& pending) {
    try {
        if (!pending.get()) {
            engine::Log::Warning("RaceEnd.SaveGhost: ghost not saved.");
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("RaceEnd.SaveGhost: ") + error.what());
    } catch (...) {
        engine::Log::Error("RaceEnd.SaveGhost: unknown error");
    }
}

/// Polls the worker once per frame; the main thread never blocks on it.
engine::Task GhostSaveRoutine(std::future<bool> pending) {
    // The wait comes before the first check, so even a worker that is already done is noticed on a
    // later frame, after OnSaveGhost has stored the routine's handle.
    do {
        co_await engine::NextFrame{};
    } while (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    // Cleared before the kept handler runs. Otherwise DeferWhileSaving would park that handler
    // again and the press would be lost.
    state.ghostSaveRunning = false;
    state.ghostSaveRoutine = {};
    ReportGhostSave(pending);
    // A press belongs to the screen it was made on, so it is dropped when that screen is no longer
    // active.
    if (!state.endActive) {
        state.deferred = nullptr;
        co_return;
    }
    StateRaceEnd::PublishGhostStored();
    // The slot is emptied before the call, so the handler leaves nothing behind that a later save
    // could run again.
    if (void (*handler)() = std::exchange(state.deferred, nullptr)) {
        handler();
    }
}

}  // namespace

// ---- Entry and exit -------------------------------------------------------------------------------

void StateRaceEnd::Activate(bool fromReplay) {
    GameContext* context = Context();
    StateRace::CameFromReplay = fromReplay;
    // Does nothing when the decay has already begun. endActive is still false here, so a decay
    // that finishes inside this call publishes nothing itself and the check at the end of this
    // method does it, after the activation message.
    StartDecay();
    state.endActive = true;
    Subscribe(true);
    DataRouter::Publish(DataType::StateRaceEnd_Activated, context != nullptr ? context->RaceType : RaceType::FreeRide);
    PublishGhostStored();
    if (state.decayDone) {
        DataRouter::Publish(DataType::StateRaceEnd_DecayDone, int32_t{0});
    }
}

void StateRaceEnd::Deactivate() {
    state.endActive = false;
    state.deferred = nullptr;
    // Must come before the player car is destroyed: it gives that car its volumes and camber
    // setting back.
    StopDecay();
    if (GameContext* context = Context()) {
        RaceTeardown::DestroyPlayerCar(*context);
    }
    StateRace::StopGhostPlayback();
    StateRace::DestroyGhostCar();
    Subscribe(false);
    DataRouter::Publish(DataType::StateRaceEnd_Deactivated, int32_t{0});
}

// One list serves both directions, so a message added here is also released when the screen
// closes.
void StateRaceEnd::Subscribe(bool on) {
    Switch(DataType::UI_RaceEnd, ObserverCallback::Bind<&StateRaceEnd::OnContinue>(), on);
    Switch(DataType::UI_RaceEnd_Continue, ObserverCallback::Bind<&StateRaceEnd::OnContinue>(), on);
    Switch(DataType::UI_RaceEndReplay, ObserverCallback::Bind<&StateRaceEnd::OnReplay>(), on);
    Switch(DataType::UI_RaceRestart, ObserverCallback::Bind<&StateRaceEnd::OnRestart>(), on);
    Switch(DataType::UI_RaceSaveGhost, ObserverCallback::Bind<&StateRaceEnd::OnSaveGhost>(), on);
}

bool StateRaceEnd::IsActive() {
    return state.endActive;
}

bool StateRaceEnd::IsDecayDone() {
    return state.decayDone;
}

bool StateRaceEnd::IsDecayStarted() {
    return state.decayStarted;
}

bool StateRaceEnd::IsGhostSaveRunning() {
    return state.ghostSaveRunning;
}

void StateRaceEnd::ResetForTests() {
    RaceTaskHost::Stop(StateRace::EndDecayRoutine);
    RaceTaskHost::Stop(state.ghostSaveRoutine);
    state = EndState{};
}

// ---- Decay ----------------------------------------------------------------------------------------

void StateRaceEnd::StartDecay() {
    // A second start would save the already slowed time scale as the normal one, and StopDecay
    // would then restore the slow one.
    if (state.decayStarted) {
        return;
    }
    state.decayStarted = true;
    state.decayDone = false;
    state.time.Save();
    if (CarController* car = PlayerCar()) {
        car->SetSmoothCamber(true);
    }
    StateRace::EndDecayRoutine = RaceTaskHost::Start(DecayRoutine(), "RaceEndDecayRoutine");
    // If the routine ends inside Start, FinishDecay has already emptied this field and the
    // assignment puts a finished handle back, so it is emptied again.
    if (!StateRace::EndDecayRoutine.IsRunning()) {
        StateRace::EndDecayRoutine = {};
    }
}

engine::Task StateRaceEnd::DecayRoutine() {
    const float duration = DecayDuration();
    state.volumes.Remember(PlayerCar());
    float elapsed = 0.0f;
    // Counts unscaled time, because the scaled clock slows with the decay itself. Both fades start
    // from saved values: with a saved scale of 1 and p = 0.5, the scale is 1 + 0.5 x (0.01 - 1) =
    // 0.505 and the volumes are halved. A zero duration skips the loop, so the division is never
    // reached.
    while (elapsed < duration) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::unscaledDeltaTime();
        const float p = engine::Mathf::Clamp01(elapsed / duration);
        state.time.Apply(state.time.scale + p * (kDecayedScale - state.time.scale));
        state.volumes.Fade(1.0f - p);
    }
    FinishDecay();
}

void StateRaceEnd::FinishDecay() {
    state.time.Apply(kDecayedScale);
    // The audio is paused before the volumes return to full, or the car would be heard loudly
    // again at the end of the fade.
    if (CarController* car = PlayerCar()) {
        car->PauseAudio();
    }
    state.volumes.PutBack();
    StateRace::StopRecording();
    StateRace::StopGhostPlayback();
    StateRace::DestroyGhostCar();
    // The routine is ending by itself. With the handle empty, StopDecay does not try to stop it.
    StateRace::EndDecayRoutine = {};
    state.decayDone = true;
    // When the screen is not open yet, Activate sends this message later.
    if (state.endActive) {
        DataRouter::Publish(DataType::StateRaceEnd_DecayDone, int32_t{0});
    }
}

void StateRaceEnd::StopDecay() {
    if (StateRace::EndDecayRoutine.IsRunning()) {
        RaceTaskHost::Stop(StateRace::EndDecayRoutine);
        // Stopped halfway: the car's sounds get their volumes back, as at the decay's own end.
        state.volumes.PutBack();
    }
    StateRace::EndDecayRoutine = {};
    if (CarController* car = PlayerCar()) {
        car->SetSmoothCamber(false);
    }
    // Needed after a finished decay too, since the scale otherwise stays at kDecayedScale in the
    // next state.
    state.time.Restore();
    state.decayStarted = false;
    state.decayDone = false;
}

// ---- Buttons --------------------------------------------------------------------------------------

bool StateRaceEnd::DeferWhileSaving(void (*handler)()) {
    if (!state.ghostSaveRunning) {
        return false;
    }
    // The first press wins: replay followed by continue during one save leads to the replay.
    if (state.deferred == nullptr) {
        state.deferred = handler;
    }
    return true;
}

void StateRaceEnd::OnContinue() {
    if (!state.endActive || DeferWhileSaving(&StateRaceEnd::OnContinue)) {
        return;
    }
    Deactivate();
    StateRaceExiting::Activate();
}

void StateRaceEnd::OnReplay() {
    if (!state.endActive || DeferWhileSaving(&StateRaceEnd::OnReplay)) {
        return;
    }
    // Without a recording the press is ignored and the end screen stays open.
    if (!StateRace::HasRecordedReplay()) {
        return;
    }
    // The decay may still be running, in which case FinishDecay has not stopped the recording yet.
    StateRace::StopRecording();
    GameContext* context = Context();
    const RoadProjection* projection = context != nullptr ? context->ProjectedPlayer.Get() : nullptr;
    // Read before Deactivate tears the race's car down. A missing projection or a negative
    // distance gives 0, so -3.2 starts the replay at 0.
    const float roadDistance = projection != nullptr ? static_cast<float>(std::max(projection->distance(), 0.0)) : 0.0f;
    Deactivate();
    StateRaceReplay::Activate(roadDistance);
}

void StateRaceEnd::OnRestart() {
    if (!state.endActive || DeferWhileSaving(&StateRaceEnd::OnRestart)) {
        return;
    }
    Deactivate();
    // Without an available tire the tire state opens first and receives the restart as its
    // callback.
    if (TiresManager::EnsureTireAvailable()) {
        StateRaceRestart::Activate();
    } else {
        StateRaceTire::Activate(&StateRaceRestart::Activate, false);
    }
}

// ---- Ghost ----------------------------------------------------------------------------------------

void StateRaceEnd::OnSaveGhost() {
    GameContext* context = Context();
    if (!state.endActive || state.ghostSaveRunning || context == nullptr ||
        context->RaceType != RaceType::SinglePlayer) {
        return;
    }
    // An id that could name a file outside the ghost folder is refused as an empty one.
    const std::string id = GhostTools::CheckedRaceId(StateRace::GetSinglePlayerGhostRaceId());
    if (id.empty()) {
        engine::Log::Warning("RaceEnd.SaveGhost: ghost race id is empty.");
        return;
    }
    // In an event race the button works as a toggle: a stored ghost is deleted and nothing is
    // written on that press.
    if (context->RaceFromEvent && GhostTools::GhostFileExists(kGhostSlot, id, true)) {
        GhostTools::DeleteGhostFile(kGhostSlot, id, true);
        PublishGhostStored();
        return;
    }
    RaceReplayRecorder* recorder = context->ReplayRecorder.Get();
    if (recorder == nullptr) {
        engine::Log::Warning("RaceEnd.SaveGhost: ghost not saved.");
        PublishGhostStored();
        return;
    }
    // The replay is built on the calling thread; the worker does only the file write. Event and
    // ordinary races get their paths through the same flag that the checks above use.
    std::future<bool> pending =
        StartGhostSave(*recorder->BuildReplay(), GhostTools::GetGhostPath(kGhostSlot, id, context->RaceFromEvent));
    state.ghostSaveRunning = true;
    state.ghostSaveRoutine = RaceTaskHost::Start(GhostSaveRoutine(std::move(pending)), "RaceEndGhostSave");
    if (!state.ghostSaveRoutine.valid()) {
        state.ghostSaveRunning = false;  // no host to poll it; nothing may wait on a save never seen to end
    }
}

void StateRaceEnd::PublishGhostStored() {
    GameContext* context = Context();
    if (context == nullptr || !context->RaceFromEvent || context->RaceType != RaceType::SinglePlayer) {
        return;
    }
    const std::string id = StateRace::GetSinglePlayerGhostRaceId();
    // An empty id counts as not stored, without a file lookup.
    const bool stored = !id.empty() && GhostTools::GhostFileExists(kGhostSlot, id, true);
    DataRouter::Publish(DataType::Race_EventGhostStoredChanged, stored);
}

}  // namespace zephrin
