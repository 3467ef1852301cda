#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zephrin {
class GameContext;
}

namespace zephrin::app {

/// What a ghost file holds, as the session reports it.
struct GhostFileInfo {
    std::string path;
    std::uintmax_t bytes = 0;
    /// Player samples in the recording; 0 when the file does not read as a ghost.
    int32_t frames = 0;
    std::string carKey;
    /// When the file was last written; tells a new save from an old file kept by a failed one.
    std::filesystem::file_time_type written{};
};

/// The ghost a race in play is driven against.
struct LoadedGhost {
    /// The ghost file, or "built-in recording N" for a packaged one.
    std::string source;
    GhostFileInfo info;
    /// Length of the ghost's playback, s.
    double playbackSeconds = 0.0;
};

/// The session's view of the ghosts of its races: the single-player ghost it saves from the end
/// screen and the ghost a race has loaded and races against. Reads only; the race flow owns the
/// ghosts themselves.
class SessionGhosts {
public:
    /// The ghost file of the single-player race now set up; empty when the race has no usable id.
    static std::string SinglePlayerGhostPath(const GameContext& context);
    /// Size, frames and car of a ghost file; nothing when the file is missing.
    static std::optional<GhostFileInfo> ReadFile(std::string_view path);
    /// Frames and car of a built-in recording's bytes (size = the bytes' length).
    static GhostFileInfo ReadAsset(std::string_view name, std::string_view bytes);

    /// "  ghost saved: PATH, N bytes, F frames", or why nothing new was saved: `before` is the file
    /// as it was before the save (a failed save keeps it), `after` as it is now.
    static std::string SavedLine(std::string_view path, const std::optional<GhostFileInfo>& before,
                                 const std::optional<GhostFileInfo>& after);
    /// True when `after` is a readable ghost written by this save.
    static bool IsNewSave(const std::optional<GhostFileInfo>& before, const std::optional<GhostFileInfo>& after);
    /// The ghost the race in play races against: where it came from, its frames and how long its
    /// playback runs. Nothing when the race has no ghost car driven by a recording.
    static std::optional<LoadedGhost> Loaded(const GameContext& context);
    /// Straight-line distance between the ghost car and the player's car, m; nothing without both.
    static std::optional<float> GhostGap(const GameContext& context);
    /// "  ghost loaded: SOURCE, F frames (D s), car KEY"
    static std::string LoadedLine(const LoadedGhost& ghost);
};

}  // namespace zephrin::app
