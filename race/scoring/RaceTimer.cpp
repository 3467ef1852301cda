/*
 * Runs a race's countdown or stopwatch as a coroutine on the context's task host and publishes the
 * values through DataRouter. Control arrives as race state messages, which Initialize binds to
 * Start, Pause, Resume and Stop. The clock values live in one file-level record apart from the
 * task handles, so a pause can end the coroutine and a resume can start a new one that carries on
 * from the stored value. Initialize has to come first, because Start and Resume dereference the
 * stored context.
 */
#include "race/scoring/RaceTimer.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"

#include <cmath>
#include <string>

namespace zephrin {

namespace {

struct Fields {
    GameContext* context = nullptr;
    bool subscribed = false;
    float remaining = 0.0f;
    // The remaining time rounded down; this integer is what the RaceTimer message carries.
    int32_t wholeSeconds = 0;
    float elapsed = 0.0f;
    // Set only when Pause stops a running clock, so Resume can tell a held race from one with no
    // clock to restart.
    bool paused = false;
    engine::TaskHandle countdown;
    engine::TaskHandle stopwatch;
};

Fields fields;

constexpr DataType kStopMessages[] = {DataType::StateRacePostFinish_Activated,
                                      DataType::StateRaceEnd_Activated, DataType::StateRaceRestart_Activated,
                                      DataType::StateRaceExiting_Activated};

// Has to name the same types that TimeLimit has cases for: Start picks the countdown through
// TimeLimit, Resume through this.
bool HasCountdown(RaceType type) {
    return type == RaceType::SinglePlayer || type == RaceType::Tandem || type == RaceType::Tutorial;
}

}  // namespace

void RaceTimer::Initialize(GameContext& context) {
    fields.context = &context;
    if (fields.subscribed) {
        return;
    }
    fields.subscribed = true;
    DataRouter::Subscribe(DataType::StateRaceIntro_Deactivated, ObserverCallback::Bind<&Start>());
    DataRouter::Subscribe(DataType::StateRacePlay_Deactivated, ObserverCallback::Bind<&Pause>());
    DataRouter::Subscribe(DataType::StateRacePlay_Activated, ObserverCallback::Bind<&Resume>());
    for (DataType key : kStopMessages) {
        DataRouter::Subscribe(key, ObserverCallback::Bind<&Stop>());
    }
}

float RaceTimer::Elapsed() {
    return fields.elapsed;
}
float RaceTimer::Remaining() {
    return fields.remaining;
}
bool RaceTimer::IsPaused() {
    return fields.paused;
}
bool RaceTimer::IsRunning() {
    return fields.countdown.IsRunning() || fields.stopwatch.IsRunning();
}

void RaceTimer::ResetForTests() {
    // Comes before the reset below, which wipes the context and handles needed to stop the tasks.
    StopRoutines();
    if (fields.subscribed) {
        DataRouter::Unsubscribe(DataType::StateRaceIntro_Deactivated, ObserverCallback::Bind<&Start>());
        DataRouter::Unsubscribe(DataType::StateRacePlay_Deactivated, ObserverCallback::Bind<&Pause>());
        DataRouter::Unsubscribe(DataType::StateRacePlay_Activated, ObserverCallback::Bind<&Resume>());
        for (DataType key : kStopMessages) {
            DataRouter::Unsubscribe(key, ObserverCallback::Bind<&Stop>());
        }
    }
    fields = Fields{};
}

// Leaves seconds untouched when it returns false. A countdown type whose record is not set breaks
// out of the switch and is logged; other types return quietly.
bool RaceTimer::TimeLimit(float& seconds) {
    const GameContext& context = *fields.context;
    switch (context.RaceType) {
        case RaceType::SinglePlayer:
            if (context.SelectedSinglePlayerData) {
                seconds = static_cast<float>(context.SelectedSinglePlayerData->TimeLimit);
                return true;
            }
            break;
        case RaceType::Tandem:
            if (context.SelectedTandemData) {
                seconds = static_cast<float>(context.SelectedTandemData->TimeLimit);
                return true;
            }
            break;
        case RaceType::Tutorial:
            if (context.TutorialSettings) {
                seconds = static_cast<float>(context.TutorialSettings->DurationSecs);
                return true;
            }
            break;
        default:
            return false;
    }
    engine::Log::Error(std::string("RaceTimer: no time limit for the ") +
                       std::string(RaceTypeName(context.RaceType)) + " race; it has no countdown");
    return false;
}

void RaceTimer::Start() {
    StopRoutines();
    fields.paused = false;
    float seconds = 0.0f;
    if (TimeLimit(seconds)) {
        StartCountdown(seconds);
    } else if (fields.context->RaceType == RaceType::TimeRace) {
        fields.elapsed = 0.0f;
        DataRouter::Publish(DataType::RaceDuration, 0.0f);
        StartStopwatch();
    }
}

void RaceTimer::Pause() {
    // A clock that has run out or was stopped must not be marked as paused, or the next play
    // activation would start it again.
    if (!IsRunning()) {
        return;
    }
    fields.paused = true;
    StopRoutines();
}

void RaceTimer::Resume() {
    if (!fields.paused) {
        return;
    }
    fields.paused = false;
    const RaceType type = fields.context->RaceType;
    // The stored remaining time is used as it stands; going through StartCountdown would set it
    // back to a full limit.
    if (HasCountdown(type) && fields.remaining > 0.0f) {
        if (!fields.context->TaskHost) {
            engine::Log::Error("RaceTimer: no task host; the countdown does not run");
            return;
        }
        fields.countdown = fields.context->TaskHost->StartTask(CountdownRoutine(), "RaceTimer.Countdown");
    } else if (type == RaceType::TimeRace) {
        StartStopwatch();
    }
}

void RaceTimer::Stop() {
    // Without this, a play activation after the stop would revive the clock.
    fields.paused = false;
    StopRoutines();
}

void RaceTimer::StartCountdown(float seconds) {
    fields.remaining = seconds;
    fields.wholeSeconds = static_cast<int32_t>(seconds);
    if (!fields.context->TaskHost) {
        engine::Log::Error("RaceTimer: no task host; the countdown does not run");
        return;
    }
    fields.countdown = fields.context->TaskHost->StartTask(CountdownRoutine(), "RaceTimer.Countdown");
}

void RaceTimer::StartStopwatch() {
    if (!fields.context->TaskHost) {
        engine::Log::Error("RaceTimer: no task host; the stopwatch does not run");
        return;
    }
    fields.stopwatch = fields.context->TaskHost->StartTask(StopwatchRoutine(), "RaceTimer.Stopwatch");
}

void RaceTimer::StopRoutines() {
    // The context is null until Initialize, and ResetForTests can get here before that.
    engine::Component* host = fields.context != nullptr ? fields.context->TaskHost.Get() : nullptr;
    if (host != nullptr) {
        if (fields.countdown.IsRunning()) {
            host->StopTask(fields.countdown);
        }
        if (fields.stopwatch.IsRunning()) {
            host->StopTask(fields.stopwatch);
        }
    }
    fields.countdown = {};
    fields.stopwatch = {};
}

engine::Task RaceTimer::CountdownRoutine() {
    // The time that passes during this first wait is not taken off the countdown.
    co_await engine::NextFrame{};
    while (fields.remaining > 0.0f) {
        DataRouter::Publish(DataType::RaceTimer, fields.wholeSeconds);
        co_await engine::NextFrame{};
        fields.remaining -= engine::Time::unscaledDeltaTime();
        // With a limit of 60 the first message says 60; one frame of 0.016 s leaves 59.984, so the
        // next says 59. A last step to -0.01 gives -1 here, but the loop then ends and a plain 0
        // is published instead.
        fields.wholeSeconds = static_cast<int32_t>(std::floor(fields.remaining));
    }
    // Emptied before the final messages, so a subscriber that asks IsRunning already sees the
    // countdown as over.
    fields.countdown = {};
    DataRouter::Publish(DataType::RaceTimer, int32_t{0});
    DataRouter::Publish(DataType::RaceNoTimeLeft, 0.0f);
}

engine::Task RaceTimer::StopwatchRoutine() {
    co_await engine::NextFrame{};
    // Has no exit of its own; it runs until StopRoutines stops the task.
    while (true) {
        fields.elapsed += engine::Time::unscaledDeltaTime();
        DataRouter::Publish(DataType::RaceDuration, fields.elapsed);
        co_await engine::NextFrame{};
    }
}

}  // namespace zephrin
