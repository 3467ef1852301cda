#pragma once

#include "app/HeadlessSession.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {
struct RaceReplayData;
}

namespace zephrin::app {

/// Records the built-in tandem ghosts: a headless session drives the first packaged tandem level of
/// each ghost index with the game's AI driver, with no partner, and the recording of each race is
/// written as a ghost file into a folder, under the name the Ghosts asset lists for that index (or
/// "TandemGhost" + index when it lists none), with the ".bytes" ending the packaged resources know.
/// The files go into assets/Ghosts, and their names into assets/Settings/Ghosts.json.
class GhostRecording : private SessionHooks {
public:
    struct Options {
        std::filesystem::path dir;
        int32_t seed = 1801;
        bool print = true;
    };

    /// A tandem level chosen to record a ghost index on.
    struct Level {
        int32_t ghostIndex = 0;
        std::string key;
        int32_t seed = 0;
    };

    /// One ghost written.
    struct Recorded {
        Level level;
        std::string name;
        std::filesystem::path path;
        std::uintmax_t bytes = 0;
        int32_t frames = 0;
        double seconds = 0.0;
        std::string result;
    };

    explicit GhostRecording(Options options);
    /// Boots the game, drives each level and writes its ghost; false when a race or a write failed.
    bool Run();
    const std::vector<Recorded>& recorded() const { return recorded_; }

    /// The first level (in the given order) of each ghost index from 0 up; levels with a negative
    /// index are skipped, and an index no level uses is left out.
    static std::vector<Level> LevelsByGhostIndex(const std::vector<Level>& levels);
    /// The file name of a ghost index: the listed name, else "TandemGhost" + index.
    static std::string NameOf(int32_t ghostIndex, const std::vector<std::string>& listed);
    /// The names for a Ghosts asset that covers every index up to the highest recorded one.
    static std::vector<std::string> ListedNames(const std::vector<Recorded>& recorded,
                                                const std::vector<std::string>& listed);
    /// A ghost cut down to what a ghost car plays (the car's own tracks; no traffic), as a gzip
    /// body at the best compression, written through a temporary file. False (logged) on failure.
    static bool WriteCompact(const RaceReplayData& recording, const std::filesystem::path& path);
    /// The Ghosts asset's text for these names.
    static std::string AssetText(const std::vector<std::string>& names);

private:
    void OnPlayFrame(const SessionRace&) override {}
    std::string PlayLine(const SessionRace&) override { return {}; }
    void OnRaceDriven(const SessionRace& race) override;
    /// The packaged tandem levels in their catalogue order.
    static std::vector<Level> CatalogueLevels();

    Options options_;
    std::vector<Level> levels_;
    std::vector<std::string> listed_;
    std::vector<Recorded> recorded_;
    std::size_t raceIndex_ = 0;
    bool writeFailed_ = false;
};

}  // namespace zephrin::app
