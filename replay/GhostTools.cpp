#include "replay/GhostTools.h"

#include "engine/log/Log.h"

namespace zephrin {

// Thread-safe once: Save runs on a worker thread.
void GhostTools::NoteStandIn() {
    static const bool noted = [] {
        engine::Log::Info("GhostTools: stand-in, ghost files are not built yet");
        return true;
    }();
    (void)noted;
}

std::string GhostTools::GetGhostPath(int /*slot*/, std::string_view /*raceId*/, bool /*eventRace*/) {
    NoteStandIn();
    return {};
}

bool GhostTools::GhostFileExists(int /*slot*/, std::string_view /*raceId*/, bool /*eventRace*/) {
    NoteStandIn();
    return false;
}

void GhostTools::DeleteGhostFile(int /*slot*/, std::string_view /*raceId*/, bool /*eventRace*/) { NoteStandIn(); }

bool GhostTools::TryLoadFile(std::string_view /*path*/, RaceReplayData& /*recording*/) {
    NoteStandIn();
    return false;
}

bool GhostTools::TryLoadAsset(std::string_view /*bytes*/, RaceReplayData& /*recording*/) {
    NoteStandIn();
    return false;
}

bool GhostTools::Save(const RaceReplayData& /*recording*/, std::string_view /*path*/) {
    NoteStandIn();
    return false;
}

}  // namespace zephrin
