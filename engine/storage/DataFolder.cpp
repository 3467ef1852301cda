/*
 * Picks the folder for the game's data from a process-wide override or the environment, and
 * creates it on request. Resolve makes the choice afresh on each call, so a later SetOverride
 * affects later calls but not paths already handed out.
 */
#include "engine/storage/DataFolder.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

// Guards OverrideFolder, which must be touched only while this is held.
std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& OverrideFolder() {
    static std::filesystem::path folder;
    return folder;
}

/// An environment variable's value; empty when unset.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

/// Creates the folder and its parents; logs when it cannot.
std::filesystem::path Ensure(const std::filesystem::path& folder, std::string_view who) {
    if (folder.empty()) {
        Log::Error(Format("{0}: no data folder is known (set ZEPHRIN_DATA_DIR or HOME)", who));
        // Callers get the empty path back and have to check for it.
        return folder;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Error(Format("{0}: cannot create the folder '{1}': {2}", who, folder.string(), error.message()));
    }
    // Returned even when creation failed, so a path from here does not prove that the folder
    // exists.
    return folder;
}

}  // namespace

void DataFolder::SetOverride(const std::filesystem::path& folder) {
    std::lock_guard lock(OverrideMutex());
    OverrideFolder() = folder;
}

std::filesystem::path DataFolder::Resolve() {
    {
        std::lock_guard lock(OverrideMutex());
        if (!OverrideFolder().empty()) {
            // The copy is made before the lock is released.
            return OverrideFolder();
        }
    }
    if (auto fromEnv = FromEnvironment("ZEPHRIN_DATA_DIR"); !fromEnv.empty()) {
        return fromEnv;
    }
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); xdg.is_absolute()) {
        return xdg / "zephrin";
    }
    if (auto home = FromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / "zephrin";
    }
    return {};
}

std::filesystem::path DataFolder::Path() {
    return Ensure(Resolve(), "DataFolder.Path");
}

std::filesystem::path DataFolder::PersistentDataPath() {
    std::filesystem::path folder = Resolve();
    // Joining "persistent" to an empty path would give a relative folder under the working
    // directory, so empty is passed on for Ensure to report.
    return Ensure(folder.empty() ? folder : folder / "persistent", "DataFolder.PersistentDataPath");
}

}  // namespace engine
