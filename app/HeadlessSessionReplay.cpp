// The headless session's look at a race's replay: from the end screen the player watches it for a
// while, drags the seek bar once, watches a little more and leaves back to the end screen.

#include "app/HeadlessSession.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/log/Format.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceReplay.h"
#include "replay/ReplayCarPlayback.h"

#include <cmath>
#include <cstdio>

namespace zephrin::app {
namespace {

/// Game seconds of replay watched before the seek, and after it.
constexpr double kWatchBeforeSeek = 3.0;
constexpr double kWatchAfterSeek = 1.0;
/// Where the seek bar is let go: half-way through the race.
constexpr float kSeekFraction = 0.5f;

double ReplayElapsed() {
    const ReplayCarPlayback* playback = StateRaceReplay::CarPlayback();
    return playback != nullptr ? playback->ElapsedTime() : 0.0;
}

double ReplayDuration() {
    const ReplayCarPlayback* playback = StateRaceReplay::CarPlayback();
    return playback != nullptr ? playback->Duration() : 0.0;
}

// The replay car's distance from `target`, m; -1 without a car.
double CarMiss(engine::Vector3 target) {
    const GameContext* context = StateRace::Context();
    const CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr;
    return car != nullptr ? (car->transform().position() - target).magnitude() : -1.0;
}

}  // namespace

// The game's clock is held at 0 before each frame; a time scale the game sets during a frame (a
// seek that resumes playback) is the one it keeps afterwards.
bool HeadlessSession::RunStill(const std::function<bool()>& done, std::string_view what) {
    const int64_t frames = summary_.frames;
    float scale = engine::Time::timeScale();
    const double start = engine::Time::unscaledTime();
    bool ok = true;
    while (!done()) {
        if (engine::Time::unscaledTime() - start > options_.stuckSeconds) {
            ok = Fail(engine::Format("stuck {0} s waiting for {1}", options_.stuckSeconds, std::string(what)));
            break;
        }
        engine::Time::SetTimeScale(0.0f);
        Frame();
        if (engine::Time::timeScale() != 0.0f) {
            scale = engine::Time::timeScale();
        }
    }
    engine::Time::SetTimeScale(scale);
    summary_.frames = frames;
    return ok;
}

bool HeadlessSession::WatchReplayAtEndScreen(SessionRace& race, std::size_t from) {
    if (!options_.watchReplay || replayWatched_ || !StateRace::HasRecordedReplay()) {
        return true;
    }
    replayWatched_ = true;
    // The replay button shows once the end screen's slow-down is over.
    if (!RunUntil([&] { return Heard("StateRaceEnd_DecayDone", from); }, options_.stuckSeconds,
                  "the end screen's buttons")) {
        return false;
    }
    std::size_t mark = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_RaceEndReplay, int32_t{0});
    // Rebuilding the road runs under a real-time budget: the clock stands still meanwhile.
    if (!RunStill([&] { return Heard("StateRaceReplay_Activated", mark) || Heard("StateRaceEnd_Activated", mark); },
                  "the replay")) {
        return false;
    }
    if (!Heard("StateRaceReplay_Activated", mark)) {
        // The replay gave up while it set up (the game logs why) and the end screen is back.
        if (options_.print) {
            std::printf("  replay: could not be started, back at the end screen\n");
        }
        return true;
    }
    const double watchFrom = engine::Time::time();
    if (!RunUntil([&] { return engine::Time::time() - watchFrom >= kWatchBeforeSeek; }, options_.stuckSeconds,
                  "the replay to play")) {
        return false;
    }
    const double watched = ReplayElapsed();
    DataRouter::Publish(DataType::UI_RaceReplaySeekBegin, int32_t{0});
    DataRouter::Publish(DataType::UI_RaceReplaySeek, kSeekFraction);
    if (!RunStill([] { return !StateRaceReplay::IsSeeking(); }, "the replay's seek")) {
        return false;
    }
    race.replaySeekAt = ReplayElapsed();
    race.replaySeekRoadM = StateRaceReplay::RoadDistanceAt(kSeekFraction);
    race.replaySeekMissM = CarMiss(StateRaceReplay::PositionAt(kSeekFraction));
    race.replaySeconds = ReplayDuration();
    const double playFrom = engine::Time::time();
    if (!RunUntil([&] { return engine::Time::time() - playFrom >= kWatchAfterSeek; }, options_.stuckSeconds,
                  "the replay to play on")) {
        return false;
    }
    race.replayPlayedOn = ReplayElapsed() - race.replaySeekAt;
    if (const GameContext* context = StateRace::Context()) {
        race.replayGhost = context->GhostCar && context->ReplayPlayback;
    }
    mark = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_RaceReplayExit, int32_t{0});
    if (!RunUntil([&] { return Heard("StateRaceEnd_Activated", mark); }, options_.stuckSeconds,
                  "the end screen after the replay")) {
        return false;
    }
    race.replayWatched = true;
    if (options_.print) {
        std::printf("  replay: watched %.1f s of %.1f s, sought to %.0f %% (%.1f s, %.0f m along the rebuilt road, "
                    "the car %.2f m from its recorded place), played on %.1f s%s, back at the end screen\n",
                    watched, race.replaySeconds, kSeekFraction * 100.0, race.replaySeekAt, race.replaySeekRoadM,
                    race.replaySeekMissM, race.replayPlayedOn, race.replayGhost ? " with the ghost" : "");
    }
    return true;
}

}  // namespace zephrin::app
