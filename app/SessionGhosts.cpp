/*
 * Describes ghost recordings for the session's reports, from a file on disk, from built-in bytes
 * or from the race in play. To judge a save, the caller reads the file before the save starts and
 * again afterwards; IsNewSave compares the two snapshots and SavedLine words the outcome. Loaded
 * combines the running playback with details looked up according to the race type, and LoadedLine
 * prints them. Nothing is kept between calls.
 */
#include "app/SessionGhosts.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "engine/scene/Transform.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/log/Format.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceEnd.h"
#include "replay/GhostTools.h"
#include "replay/RaceReplayData.h"
#include "replay/ReplayCarPlayback.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zephrin::app {
namespace {

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

// The id goes into the path only as CheckedRaceId returns it. An empty path stands for "no ghost
// id", which SavedLine reports as such.
std::string SessionGhosts::SinglePlayerGhostPath(const GameContext& context) {
    const std::string id = GhostTools::CheckedRaceId(StateRace::GetSinglePlayerGhostRaceId());
    return id.empty() ? std::string() : GhostTools::GetGhostPath(StateRaceEnd::kGhostSlot, id, context.RaceFromEvent);
}

std::optional<GhostFileInfo> SessionGhosts::ReadFile(std::string_view path) {
    std::error_code error;
    const std::filesystem::path file{std::string(path)};
    // The error_code overload reports a missing file, or an empty path, through `error` instead of
    // throwing.
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    GhostFileInfo info{std::string(path), bytes};
    info.written = std::filesystem::last_write_time(file, error);
    RaceReplayData recording;
    // A file that exists but does not load still returns its size, with frames left at 0.
    // IsNewSave and SavedLine depend on that to tell an unreadable file from a missing one.
    if (GhostTools::TryLoadFile(path, recording)) {
        info.frames = recording.frameCount;
        info.carKey = recording.carKey;
    }
    return info;
}

// There is no file here, so `written` keeps its default and the result is no use as a snapshot for
// IsNewSave.
GhostFileInfo SessionGhosts::ReadAsset(std::string_view name, std::string_view bytes) {
    GhostFileInfo info{std::string(name), bytes.size()};
    RaceReplayData recording;
    if (GhostTools::TryLoadAsset(bytes, recording)) {
        info.frames = recording.frameCount;
        info.carKey = recording.carKey;
    }
    return info;
}

bool SessionGhosts::IsNewSave(const std::optional<GhostFileInfo>& before, const std::optional<GhostFileInfo>& after) {
    // Write times are tested for difference, not for being later, so a clock set back does not
    // hide a save. With no file before, a readable one is enough: 900 frames after nothing is new,
    // while 900 frames with an unchanged time is the old ghost.
    return after && after->frames > 0 && (!before || before->written != after->written);
}

std::string SessionGhosts::SavedLine(std::string_view path, const std::optional<GhostFileInfo>& before,
                                     const std::optional<GhostFileInfo>& after) {
    if (path.empty()) {
        return "  ghost not saved: the race has no ghost id";
    }
    if (!after) {
        return "  ghost not saved: no file at " + std::string(path);
    }
    // `after` holds a value from here on. If it is not new yet has frames, the write time is
    // unchanged, so the file is the earlier ghost; otherwise it has 0 frames and is reported as
    // unreadable.
    if (!IsNewSave(before, after)) {
        return after->frames > 0 ? "  ghost not saved: the earlier ghost is kept at " + after->path
                                 : engine::Format("  ghost not saved: {0} ({1} bytes) does not read as a ghost",
                                                  after->path, after->bytes);
    }
    return engine::Format("  ghost saved: {0}, {1} bytes, {2} frames", after->path, after->bytes, after->frames);
}

std::optional<float> SessionGhosts::GhostGap(const GameContext& context) {
    const CarController* ghost = context.GhostCar.Get();
    const CarController* player = context.PlayerCar.Get();
    if (ghost == nullptr || player == nullptr) {
        return std::nullopt;
    }
    // Height difference counts too, as the full 3D offset is measured.
    return (ghost->transform().position() - player->transform().position()).magnitude();
}

// A recording whose car key is unknown prints "?", so the line keeps its shape.
std::string SessionGhosts::LoadedLine(const LoadedGhost& ghost) {
    return engine::Format("  ghost loaded: {0}, {1} frames ({2} s), car {3}", ghost.source, ghost.info.frames,
                          OneDecimal(ghost.playbackSeconds),
                          ghost.info.carKey.empty() ? std::string("?") : ghost.info.carKey);
}

// The race flow has loaded a ghost when a ghost car exists and a playback drives it; where the
// recording came from follows from the race kind.
std::optional<LoadedGhost> SessionGhosts::Loaded(const GameContext& context) {
    const ReplayCarPlayback* playback = context.ReplayPlayback.Get();
    if (!context.GhostCar || playback == nullptr) {
        return std::nullopt;
    }
    // These defaults stay when no branch below finds the recording: the ghost is still reported,
    // with 0 frames but the true playback length.
    LoadedGhost ghost{"unknown source", {}, playback->Duration()};
    if (context.RaceType == RaceType::Tandem && context.SelectedTandemData && context.TandemGhostAssets) {
        const int32_t index = context.SelectedTandemData->GhostIndex;
        const auto& assets = *context.TandemGhostAssets;
        // The index comes from data, so both ends are checked before the cast; a negative one
        // would turn into a huge unsigned position.
        if (index >= 0 && index < static_cast<int32_t>(assets.size())) {
            ghost.source = engine::Format("built-in recording {0}", index);
            // Uses the source text set just above as the info's path, so the order matters.
            ghost.info = ReadAsset(ghost.source, assets[static_cast<std::size_t>(index)]);
        }
    } else if (context.RaceType == RaceType::SinglePlayer) {
        const std::string path = SinglePlayerGhostPath(context);
        // Read from disk at this moment, so the frames and car describe the file as it is now,
        // while the length comes from the running playback. An empty path reads as a missing file
        // and leaves the defaults.
        if (std::optional<GhostFileInfo> info = ReadFile(path)) {
            ghost.source = path;
            ghost.info = std::move(*info);
        }
    }
    return ghost;
}

}  // namespace zephrin::app
