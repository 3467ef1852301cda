#pragma once

#include "replay/RaceReplayData.h"

#include <string>
#include <string_view>

namespace zephrin {

/// Stand-in for the ghost files: there are no ghost files yet, so none is found, loaded or written.
/// Safe to call from a worker thread.
class GhostTools {
public:
    /// Path of the ghost of (slot, race id, event race); empty while ghost files do not exist.
    static std::string GetGhostPath(int slot, std::string_view raceId, bool eventRace);
    static bool GhostFileExists(int slot, std::string_view raceId, bool eventRace);
    static void DeleteGhostFile(int slot, std::string_view raceId, bool eventRace);
    static bool TryLoadFile(std::string_view path, RaceReplayData& recording);
    /// From a built-in recording's bytes.
    static bool TryLoadAsset(std::string_view bytes, RaceReplayData& recording);
    /// False: nothing was written.
    static bool Save(const RaceReplayData& recording, std::string_view path);

private:
    static void NoteStandIn();
};

}  // namespace zephrin
