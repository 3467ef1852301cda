// The headless session's part in the ghosts of its races: it says which ghost a race is driven
// against, and saves a single-player race's ghost from the end screen as a player would.

#include "app/HeadlessSession.h"
#include "app/SessionGhosts.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/time/Time.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceEnd.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace zephrin::app {
namespace {

constexpr auto kGhostWriteLimit = std::chrono::seconds(60);
constexpr auto kGhostWritePoll = std::chrono::milliseconds(2);
// After the rename the worker syncs the folder and returns: a moment more.
constexpr auto kGhostWorkerReturn = std::chrono::milliseconds(20);

// Real time, no frames: until the save has put a new ghost at `path`, or the limit.
void WaitForNewGhost(const std::string& path, const std::optional<GhostFileInfo>& before) {
    const auto until = std::chrono::steady_clock::now() + kGhostWriteLimit;
    while (!SessionGhosts::IsNewSave(before, SessionGhosts::ReadFile(path)) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kGhostWritePoll);
    }
    std::this_thread::sleep_for(kGhostWorkerReturn);
}

}  // namespace

void HeadlessSession::ReportGhostInPlay(SessionRace& race, bool& reported) const {
    const GameContext* context = StateRace::Context();
    if (reported || context == nullptr) {
        return;
    }
    reported = true;
    if (race.type != RaceType::SinglePlayer && race.type != RaceType::Tandem) {
        return;
    }
    const std::optional<LoadedGhost> ghost = SessionGhosts::Loaded(*context);
    race.ghostFrames = ghost ? ghost->info.frames : 0;
    if (options_.print) {
        std::printf("%s\n", ghost ? SessionGhosts::LoadedLine(*ghost).c_str() : "  no ghost: the race is driven alone");
    }
}

// The save-ghost button shows once the end screen's slow-down is over. The save runs on a worker;
// the player waits for it (the end screen would hold a continue until then anyway).
bool HeadlessSession::SaveGhostAtEndScreen(SessionRace& race, std::size_t from) {
    const GameContext* context = StateRace::Context();
    if (!options_.saveGhosts || context == nullptr || context->RaceType != RaceType::SinglePlayer) {
        return true;
    }
    if (!RunUntil([&] { return Heard("StateRaceEnd_DecayDone", from); }, options_.stuckSeconds,
                  "the end screen's buttons")) {
        return false;
    }
    const std::string path = SessionGhosts::SinglePlayerGhostPath(*context);
    const std::optional<GhostFileInfo> before = path.empty() ? std::nullopt : SessionGhosts::ReadFile(path);
    DataRouter::Publish(DataType::UI_RaceSaveGhost, int32_t{0});
    // The worker takes as long as the disk does. The player waits for the file in real time, and
    // while the end screen notices the save the game stands still and the frames are not counted,
    // so the session's game time and frame count do not depend on the disk.
    if (StateRaceEnd::IsGhostSaveRunning() && !path.empty()) {
        WaitForNewGhost(path, before);
    }
    if (!RunStill([] { return !StateRaceEnd::IsGhostSaveRunning(); }, "the ghost's save")) {
        return false;
    }
    const std::optional<GhostFileInfo> after = path.empty() ? std::nullopt : SessionGhosts::ReadFile(path);
    if (SessionGhosts::IsNewSave(before, after)) {
        race.ghostSavedPath = after->path;
        race.ghostSavedBytes = after->bytes;
    }
    if (options_.print) {
        std::printf("%s\n", SessionGhosts::SavedLine(path, before, after).c_str());
    }
    return true;
}

}  // namespace zephrin::app
