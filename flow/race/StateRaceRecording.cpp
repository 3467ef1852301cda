/*
 * Runs two routines on the race context's task host: one feeds the replay recorder once per fixed
 * update, the other steps the ghost playback by frame time. Their handles live in RaceMachine(),
 * and the "is it running" queries read those handles. Stopping first cuts off the data, by
 * switching capturing off or disposing the playback, and then stops the routine. Either routine
 * also ends by itself once the object it drives is gone.
 */
#include "flow/race/StateRace.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "flow/race/StateRaceInternal.h"
#include "replay/RaceReplayRecorder.h"
#include "replay/ReplayCarPlayback.h"

namespace zephrin {

using race_detail::RaceMachine;

namespace {

engine::Component* TaskHost() {
    GameContext* context = StateRace::Context();
    return context != nullptr ? context->TaskHost.Get() : nullptr;
}

// Clears the handle even when the host is gone and the task can't be stopped through it, so
// IsRecording and IsGhostPlaying read false afterwards.
void StopRoutine(engine::TaskHandle& handle) {
    if (handle.IsRunning()) {
        if (engine::Component* host = TaskHost()) {
            host->StopTask(handle);
        }
    }
    handle = {};
}

void SetCapturingOff() {
    GameContext* context = StateRace::Context();
    if (context != nullptr && context->ReplayRecorder) {
        context->ReplayRecorder->SetCapturing(false);
    }
}

void DisposePlayback() {
    GameContext* context = StateRace::Context();
    if (context != nullptr && context->ReplayPlayback) {
        context->ReplayPlayback->Dispose();
        context->ReplayPlayback.Reset();
    }
    RaceMachine().playback.reset();
}

}  // namespace

void StateRace::StartRecording() {
    GameContext* context = Context();
    // A routine that is already running is kept, since a second one would record each step twice.
    // StartRecordingRoutine makes no such check itself.
    if (RaceMachine().recordingRoutine.IsRunning() || context == nullptr || !context->ReplayRecorder ||
        context->ReplayRecorder->IsFull()) {
        return;
    }
    StartRecordingRoutine();
}

void StateRace::StartRecordingRoutine() {
    if (engine::Component* host = TaskHost()) {
        RaceMachine().recordingRoutine = host->StartTask(RecordingRoutine(), "RecordingRoutine");
    }
}

engine::Task StateRace::RecordingRoutine() {
    GameContext* context = Context();
    if (context == nullptr || !context->ReplayRecorder) {
        co_return;
    }
    context->ReplayRecorder->SetCapturing(true);
    while (context->ReplayRecorder) {
        RaceReplayRecorder& recorder = *context->ReplayRecorder;
        if (recorder.IsFull()) {
            recorder.SetCapturing(false);
            co_return;
        }
        // The first sample is taken before the first wait, so a recording begins with the state at
        // the moment the routine starts.
        recorder.RecordStep();
        co_await engine::WaitForFixedUpdate{};
    }
}

void StateRace::StopRecording() {
    SetCapturingOff();
    StopRoutine(RaceMachine().recordingRoutine);
}

void StateRace::StopGhostPlayback() {
    DisposePlayback();
    StopRoutine(RaceMachine().ghostPlaybackRoutine);
}

void StateRace::StartGhostPlaybackRoutine() {
    if (engine::Component* host = TaskHost()) {
        RaceMachine().ghostPlaybackRoutine = host->StartTask(GhostPlaybackRoutine(), "GhostPlaybackRoutine");
    }
}

engine::Task StateRace::GhostPlaybackRoutine() {
    GameContext* context = Context();
    if (context == nullptr) {
        co_return;
    }
    float step = 0.0f;
    // Resetting context->ReplayPlayback, as DisposePlayback does, ends this loop at its next
    // check. The first pass advances by 0 and later ones by the time of the frame just waited for:
    // with frames of 0.02 s the steps are 0, 0.02, 0.02.
    while (context->ReplayPlayback) {
        context->ReplayPlayback->Advance(step);
        co_await engine::NextFrame{};
        step = static_cast<float>(engine::Time::deltaTime());
    }
}

void StateRace::StopRecordingAndPlayback() {
    SetCapturingOff();
    DisposePlayback();
    StopRoutine(RaceMachine().recordingRoutine);
    StopRoutine(RaceMachine().ghostPlaybackRoutine);
}

void StateRace::DestroyGhostCar() {
    GameContext* context = Context();
    if (context != nullptr && context->GhostCar) {
        engine::Destroy(context->GhostCar->gameObject());
        context->GhostCar.Reset();
    }
}

bool StateRace::IsRecording() {
    return RaceMachine().recordingRoutine.IsRunning();
}

bool StateRace::IsGhostPlaying() {
    return RaceMachine().ghostPlaybackRoutine.IsRunning();
}

}  // namespace zephrin
