#pragma once

#include "data/cloud/CloudSaveRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zephrin::cloudstore {

/// The static state of the cloud-save store, shared by its implementation files.
struct State {
    CloudSaveRegistry registry;
    /// Key text to its tracked type (ordinal key order).
    std::map<std::string, CryptoPlayerPrefsValueType, std::less<>> tracked;
    bool initialised = false;
    bool registryValid = false;
    /// Depth of nested suppressions; notifications are ignored while above 0.
    int suppressed = 0;
    bool dirty = false;
    bool trackedByRead = false;
    bool unsynced = false;
    bool applyBlocked = false;
    CloudSaveStatus recovery;
    std::vector<CryptoPlayerPrefs::ListenerHandle> handles;
    std::function<int64_t()> clock;
    std::function<void()> applyStepHook;
};

State& Get();

/// Ignores the store's notifications while alive (nests).
class SuppressTracking {
public:
    SuppressTracking() { ++Get().suppressed; }
    ~SuppressTracking() { --Get().suppressed; }
    SuppressTracking(const SuppressTracking&) = delete;
    SuppressTracking& operator=(const SuppressTracking&) = delete;
};

/// UTC Unix seconds from the configured clock.
int64_t Now();
/// Writes the registry text to its plain preference (no flush) and clears dirty.
void WriteRegistryText();
/// Makes the tracked map match the registry's entries.
void RebuildMap();
/// Runs the test hook after one write, delete or flush of an apply.
void ApplyStep();
/// Flushes the preferences to disk, then runs the hook.
bool FlushStep();
/// Applies an interrupted restore found at start-up (journal, else backup); see CloudSaveStore::Initialize.
CloudSaveStatus ReplayJournal();

}  // namespace zephrin::cloudstore
