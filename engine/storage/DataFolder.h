#pragma once

#include <filesystem>

namespace engine {

/// Where the game keeps what it writes: the data folder and its persistent-data sub-folder.
/// The data folder is, first that applies: the override (command-line option), the environment
/// variable ZEPHRIN_DATA_DIR, $XDG_DATA_HOME/zephrin (an absolute XDG_DATA_HOME only),
/// $HOME/.local/share/zephrin. Folders are created when asked for.
class DataFolder {
public:
    /// Sets the data folder chosen on the command line; an empty path clears it.
    static void SetOverride(const std::filesystem::path& folder);
    /// The data folder, created if missing (an error is logged when it cannot be).
    static std::filesystem::path Path();
    /// The "persistent" sub-folder of the data folder, created if missing.
    static std::filesystem::path PersistentDataPath();
    /// The data folder as the settings choose it, without touching the disk; empty when no
    /// setting gives one (no HOME either).
    static std::filesystem::path Resolve();
};

}  // namespace engine
