/*
 * Runs a replay's frame loop and the controls that play, pause, slow and scrub it. In the loop the
 * car playback moves first, and its elapsed time then drives traffic, opponents and sound, so they
 * follow one clock. Play state, engine time scale and audio change together in SetPlaying, and the
 * state behind them sits in the shared ReplayState() record. Scrubbing takes two steps:
 * OnSeekBegin stops time and notes whether to resume, then OnSeek hands the target to StartSeek.
 */
#include "flow/race/StateRaceReplay.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"
#include "engine/time/Time.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/StateRaceReplayInternal.h"
#include "race/scoring/TimeScaleControl.h"
#include "replay/ReplayCarPlayback.h"
#include "replay/ReplayOpponentsPlayback.h"
#include "replay/ReplaySoundEvents.h"
#include "replay/ReplayTrafficPlayback.h"

namespace zephrin {

using namespace replay_detail;

// ---- The playback loop ------------------------------------------------------------------------------

engine::Task StateRaceReplay::ReplayPlaybackRoutine() {
    ReplayStateFields& s = ReplayState();
    if (s.carPlayback) {
        s.carPlayback->Advance(0.0f);
    }
    if (s.trafficPlayback) {
        s.trafficPlayback->Seek(0.0f);
    }
    while (s.carPlayback) {
        co_await engine::NextFrame{};
        // The playback can be released while the routine is suspended, so it is tested again
        // before use; the loop condition alone would come too late.
        if (!s.carPlayback) {
            co_return;
        }
        // A seek owns the car and the world until it has put them at the target.
        if (s.playing && !IsSeeking()) {
            // Slow motion and easing reach the replay through the engine scale that deltaTime
            // carries, so no playback rate is applied here.
            s.carPlayback->Advance(engine::Time::deltaTime());
            const float t = s.carPlayback->ElapsedTime();
            if (s.trafficPlayback) {
                s.trafficPlayback->AdvanceTo(t);
            }
            if (s.opponentsPlayback) {
                s.opponentsPlayback->AdvanceTo(t, false);
            }
            if (s.soundEvents) {
                s.soundEvents->AdvanceTo(t, SoundOn());
            }
        }
        // Unscaled time keeps progress messages coming while the replay is paused at scale 0 or a
        // seek is running.
        s.progressTimer += engine::Time::unscaledDeltaTime();
        if (s.progressTimer >= kProgressPeriodSec) {
            s.progressTimer = 0.0f;
            PublishProgress();
        }
        // Clearing the flag makes this end step run once per finish. The playback itself stays
        // loaded, so OnPlayPause can start the replay again.
        if (s.playing && s.carPlayback->IsFinished()) {
            s.playing = false;
            SetTimeScale(0.0f, 0.0f);
            SetAudioPlaying(false);
            DataRouter::Publish(DataType::Race_ReplayPlayingChanged, false);
        }
    }
}

void StateRaceReplay::PublishProgress() {
    const ReplayCarPlayback* playback = ReplayState().carPlayback.get();
    if (playback == nullptr) {
        return;
    }
    // Three floats share one message: x is the progress, y the elapsed time and z the duration.
    DataRouter::Publish(DataType::Race_ReplayProgress,
                        engine::Vector3(playback->Progress(), playback->ElapsedTime(), playback->Duration()));
}

// ---- Time scale -------------------------------------------------------------------------------------

float StateRaceReplay::PlaybackRate() {
    GameContext* context = Context();
    if (!ReplayState().slowMotion) {
        return 1.0f;
    }
    // Without race settings the rate stays 1, so slow motion can be switched on and yet change no
    // speed.
    return context != nullptr && context->RaceSettings ? context->RaceSettings->slowmo.timeScale : 1.0f;
}

void StateRaceReplay::SetTimeScale(float target, float durationSec) {
    ReplayStateFields& s = ReplayState();
    // An ease still running would go on writing its own values over the new scale, so it is
    // stopped even when the new one is set at once.
    RaceTaskHost::Stop(s.easeRoutine);
    if (durationSec <= 0.0f) {
        SetEngineScale(target);
        return;
    }
    s.easeRoutine = RaceTaskHost::Start(ReplayTimeScaleRoutine(target, durationSec), "ReplayTimeScaleRoutine");
}

engine::Task StateRaceReplay::ReplayTimeScaleRoutine(float target, float durationSec) {
    // The ease is linear from whatever scale is in force now. From 0 to 1 over 0.5 s, 0.125 s of
    // real time gives 0.25.
    const float start = TimeScaleControl::EngineScale();
    float elapsed = 0.0f;
    while (elapsed < durationSec) {
        // Real time is needed here: on scaled time an ease that starts at scale 0 would never
        // move.
        elapsed += engine::Time::unscaledDeltaTime();
        SetEngineScale(start + (target - start) * engine::Mathf::Clamp01(elapsed / durationSec));
        co_await engine::NextFrame{};
    }
    // Ends on the exact target, free of rounding from the blend.
    SetEngineScale(target);
    ReplayState().easeRoutine = {};
}

bool StateRaceReplay::IsEasing() {
    return ReplayState().easeRoutine.IsRunning();
}

// ---- Playing and pausing ----------------------------------------------------------------------------

void StateRaceReplay::SetPlaying(bool playing, float easeSec) {
    ReplayState().playing = playing;
    if (playing) {
        SetTimeScale(PlaybackRate(), easeSec);
    } else {
        // Pausing ignores easeSec and stops time at once; only resuming is eased.
        SetTimeScale(0.0f, 0.0f);
    }
    SetAudioPlaying(playing);
    DataRouter::Publish(DataType::Race_ReplayPlayingChanged, playing);
}

void StateRaceReplay::SetAudioPlaying(bool playing) {
    ReplayStateFields& s = ReplayState();
    // Sound must be switched on as well, so resuming a muted replay still sends the pause calls
    // below.
    const bool on = playing && SoundOn();
    if (s.soundEvents) {
        s.soundEvents->SetPlaying(on);
    }
    if (s.opponentsPlayback) {
        s.opponentsPlayback->SetAudioPlaying(on);
    }
    GameContext* context = Context();
    if (context == nullptr) {
        return;
    }
    for (CarController* car : {context->PlayerCar.Get(), context->GhostCar.Get()}) {
        if (car == nullptr) {
            continue;
        }
        if (on) {
            car->ResumeAudio();
        } else {
            car->PauseAudio();
        }
    }
}

void StateRaceReplay::OnPlayPause() {
    ReplayStateFields& s = ReplayState();
    if (!s.active || !s.carPlayback) {
        return;
    }
    // A running replay pauses and one paused midway resumes. Only a replay paused at its end falls
    // through to the restart.
    if (s.playing || !s.carPlayback->IsFinished()) {
        SetPlaying(!s.playing, kResumeEaseSec);
        return;
    }
    StartSeek(0.0f, true);  // paused at the end: the replay starts again
}

void StateRaceReplay::OnSlowmo() {
    ReplayStateFields& s = ReplayState();
    if (!s.active) {
        return;
    }
    s.slowMotion = !s.slowMotion;
    // While paused only the flag changes; SetPlaying reads the new rate when the replay resumes.
    if (s.playing) {
        GameContext* context = Context();
        const SlowmoSettings settings =
            context != nullptr && context->RaceSettings ? context->RaceSettings->slowmo : SlowmoSettings{};
        // The flag has already been flipped, so true here means slow motion is just beginning and
        // takes durationIn.
        SetTimeScale(PlaybackRate(), s.slowMotion ? settings.durationIn : settings.durationOut);
    }
    DataRouter::Publish(DataType::Race_ReplaySlowmoChanged, PlaybackRate());
}

void StateRaceReplay::OnSeekBegin() {
    ReplayStateFields& s = ReplayState();
    if (!s.active || IsSeeking()) {
        return;
    }
    // The playing flag itself is left set and only the time scale stops the world. A second call
    // before OnSeek therefore still stores the same answer.
    s.resumeAfterSeek = s.playing;
    SetTimeScale(0.0f, 0.0f);
    SetAudioPlaying(false);
}

void StateRaceReplay::OnSeek() {
    if (!IsActive()) {
        return;
    }
    StartSeek(DataRouter::GetData<float>(DataType::UI_RaceReplaySeek), ReplayState().resumeAfterSeek);
}

void StateRaceReplay::OnCameraChanged() {
    ReplayStateFields& s = ReplayState();
    if (!s.active) {
        return;
    }
    // Sets the scale that fits the play state again without an ease, which also ends any ease in
    // progress.
    SetTimeScale(s.playing ? PlaybackRate() : 0.0f, 0.0f);
}

bool StateRaceReplay::IsPlaying() {
    return ReplayState().playing;
}

bool StateRaceReplay::IsSlowMotion() {
    return ReplayState().slowMotion;
}

ReplayCarPlayback* StateRaceReplay::CarPlayback() {
    return ReplayState().carPlayback.get();
}

}  // namespace zephrin
