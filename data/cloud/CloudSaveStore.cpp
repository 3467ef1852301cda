/*
 * Keeps the registry of progress keys in step with the progress store and decides whether local or
 * cloud progress is newer. Everything works on one shared State reached through Get(), where the
 * registry's entry list and the tracked map hold the same keys and have to change together. On
 * first use the registry is loaded, the listeners are subscribed and a journal is replayed. From
 * then on store events change the registry in memory and mark it dirty; its text is written on a
 * store save or by SaveRegistry.
 */
#include "data/cloud/CloudSaveStore.h"

#include "data/cloud/CloudSaveStoreState.h"
#include "data/cloud/CloudSaveValidation.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"

#include <chrono>
#include <cmath>

namespace zephrin {

namespace cloudstore {

State& Get() {
    static State state;
    return state;
}

int64_t Now() {
    if (Get().clock)
        return Get().clock();
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

// Writes through PlayerPrefs and not CryptoPlayerPrefs, whose listeners do the tracking. This only
// sets the text; a Save has to follow to flush it.
void WriteRegistryText() {
    engine::PlayerPrefs::SetString(CloudSaveStore::kRegistryKey,
                                   CloudSaveJson::RegistryToText(Get().registry));
    Get().dirty = false;
}

// Has to follow any wholesale replacement of the registry: with a stale map, Track would miss
// known keys and append them a second time.
void RebuildMap() {
    Get().tracked.clear();
    for (const auto& entry : Get().registry.Entries) Get().tracked.emplace(entry.Key, entry.Type);
}

void ApplyStep() {
    if (Get().applyStepHook)
        Get().applyStepHook();
}

// The hook runs after the flush, so a hook that throws here leaves the saved data in place.
bool FlushStep() {
    bool saved = engine::PlayerPrefs::Save();
    ApplyStep();
    return saved;
}

}  // namespace cloudstore

namespace {

using cloudstore::Get;

bool Listening() {
    return Get().suppressed == 0;
}

/// Adds the key or changes its type; true when the registry changed.
bool Track(const std::string& key, CryptoPlayerPrefsValueType type) {
    auto& state = Get();
    auto found = state.tracked.find(key);
    if (found != state.tracked.end()) {
        // The usual case for a known key: nothing changes, so repeated reads do not make the
        // registry dirty.
        if (found->second == type)
            return false;
        found->second = type;
        for (auto& entry : state.registry.Entries) {
            if (entry.Key == key)
                entry.Type = type;
        }
    } else {
        state.tracked.emplace(key, type);
        state.registry.Entries.push_back({key, type});
    }
    state.dirty = true;
    state.trackedByRead = true;
    return true;
}

// Tracking by a read leaves the revision alone, since no progress changed; trackedByRead is what
// makes the newly found key count as unsynced.
void OnRead(const std::string& key, CryptoPlayerPrefsValueType type) {
    if (Listening() && !key.empty())
        Track(key, type);
}

void OnWrite(const std::string& key, CryptoPlayerPrefsValueType type) {
    if (!Listening() || key.empty())
        return;
    Track(key, type);
    // Touch sets unsynced, which now stands for this change and any earlier read, so the weaker
    // flag is dropped and MarkUploaded can clear the rest.
    Get().trackedByRead = false;
    CloudSaveStore::Touch();
}

void OnDelete(const std::string& key) {
    auto& state = Get();
    // The listening test comes first so that a suppressed delete leaves the map untouched.
    // Deleting an untracked key does not step the revision.
    if (!Listening() || state.tracked.erase(key) == 0)
        return;
    std::erase_if(state.registry.Entries,
                  [&](const CloudSaveRegistryEntry& entry) { return entry.Key == key; });
    CloudSaveStore::Touch();
}

void OnDeleteAll() {
    auto& state = Get();
    if (!Listening())
        return;
    // Play time and entries start over but the revision carries on, say from 7 to 8. Restarting at
    // 0 would rank the wiped progress below older cloud copies.
    CloudSaveRegistry fresh;
    fresh.Revision = state.registry.Revision + 1;
    fresh.ModifiedUnixSeconds = cloudstore::Now();
    state.registry = std::move(fresh);
    state.tracked.clear();
    state.unsynced = true;
    state.dirty = true;
    state.trackedByRead = false;
}

void OnSave() {
    if (Listening() && Get().initialised && Get().dirty)
        cloudstore::WriteRegistryText();
}

void Subscribe() {
    auto& handles = Get().handles;
    handles.push_back(CryptoPlayerPrefs::AddReadListener(OnRead));
    handles.push_back(CryptoPlayerPrefs::AddWriteListener(OnWrite));
    handles.push_back(CryptoPlayerPrefs::AddDeleteListener(OnDelete));
    handles.push_back(CryptoPlayerPrefs::AddDeleteAllListener(OnDeleteAll));
    handles.push_back(CryptoPlayerPrefs::AddSaveListener(OnSave));
}

// The indices follow the order in Subscribe, so a new listener needs a change in both places and
// in the count. Any other count means not subscribed, which makes Shutdown harmless before
// Initialize.
void Unsubscribe() {
    auto& handles = Get().handles;
    if (handles.size() != 5)
        return;
    CryptoPlayerPrefs::RemoveReadListener(handles[0]);
    CryptoPlayerPrefs::RemoveWriteListener(handles[1]);
    CryptoPlayerPrefs::RemoveDeleteListener(handles[2]);
    CryptoPlayerPrefs::RemoveDeleteAllListener(handles[3]);
    CryptoPlayerPrefs::RemoveSaveListener(handles[4]);
    handles.clear();
}

// Leaves registryValid unset, so HasValidRegistry stays false when the registry was absent or
// rejected.
void StartFreshRegistry() {
    Get().registry = CloudSaveRegistry{};
    Get().tracked.clear();
    Get().dirty = true;
}

void LoadRegistry() {
    std::string text = engine::PlayerPrefs::GetString(CloudSaveStore::kRegistryKey);
    if (text.empty()) {
        StartFreshRegistry();
        return;
    }
    auto decoded = CloudSaveJson::RegistryFromText(text);
    if (decoded.record && IsRegistryValid(*decoded.record, !decoded.listMissing)) {
        Get().registry = std::move(*decoded.record);
        cloudstore::RebuildMap();
        Get().registryValid = true;
        return;
    }
    if (!decoded.record)
        engine::Log::Error("Cloud save registry could not be read: " + decoded.reason);
    // Entries return one by one as the game reads and writes its keys; the revision restarts at 0.
    engine::Log::Warning("Rebuilding the cloud registry from local progress.");
    StartFreshRegistry();
}

/// The 'a later than b by more than margin' test, safe from overflow for any two values.
bool ExceedsBy(int64_t a, int64_t b, uint64_t margin) {
    // With a > b the unsigned difference is the true distance, even where signed subtraction would
    // overflow, as for the largest int64_t minus -1.
    return a > b && static_cast<uint64_t>(a) - static_cast<uint64_t>(b) > margin;
}

}  // namespace

CloudSaveStatus CloudSaveStore::Initialize() {
    auto& state = Get();
    if (state.initialised)
        return state.recovery;
    // Set before the work below, so an operation called during loading or replay returns from here
    // instead of starting over. The listeners need the loaded registry, hence the order.
    state.initialised = true;
    LoadRegistry();
    Subscribe();
    state.recovery = cloudstore::ReplayJournal();
    return state.recovery;
}

void CloudSaveStore::Touch() {
    auto& state = Get();
    state.registry.Revision += 1;
    state.registry.ModifiedUnixSeconds = cloudstore::Now();
    state.unsynced = true;
    state.dirty = true;
}

bool CloudSaveStore::SaveRegistry() {
    Initialize();
    if (Get().dirty)
        cloudstore::WriteRegistryText();
    // Flushes even when the registry is clean, as other preferences may be waiting.
    return engine::PlayerPrefs::Save();
}

void CloudSaveStore::AddPlayTime(float seconds) {
    Initialize();
    float total = Get().registry.TotalPlayTimeSeconds + seconds;
    // The total is checked as well, since two large finite amounts can add up to infinity. A
    // refused amount leaves the revision as it was.
    if (!std::isfinite(seconds) || seconds <= 0.0f || !std::isfinite(total))
        return;
    Get().registry.TotalPlayTimeSeconds = total;
    Touch();
}

bool CloudSaveStore::HasUnsyncedChanges() {
    Initialize();
    return Get().unsynced || Get().trackedByRead;
}

bool CloudSaveStore::HasValidRegistry() {
    Initialize();
    return Get().registryValid;
}

bool CloudSaveStore::HasTrackedProgress() {
    Initialize();
    for (const auto& [key, type] : Get().tracked) {
        if (CryptoPlayerPrefs::HasKey(key))
            return true;
    }
    return false;
}

bool CloudSaveStore::IsCloudNewer(const CloudSaveSnapshot* snapshot) {
    Initialize();
    if (snapshot == nullptr || snapshot->Values.empty())
        return false;
    // With nothing tracked locally, any non-empty snapshot wins, whatever its revision.
    if (Get().tracked.empty())
        return true;
    const auto& registry = Get().registry;
    if (snapshot->Revision == registry.Revision) {
        // At equal revisions, local time 1000 against cloud time 1005 is not newer, but 1006 is.
        return ExceedsBy(snapshot->ModifiedUnixSeconds, registry.ModifiedUnixSeconds, 5);
    }
    return snapshot->Revision > registry.Revision;
}

// Unlike IsCloudNewer it has no time margin: one second decides at equal revisions. Two nulls or a
// full tie give false.
bool CloudSaveStore::IsNewer(const CloudSaveSnapshot* a, const CloudSaveSnapshot* b) {
    if (a == nullptr)
        return false;
    if (b == nullptr)
        return true;
    if (a->Revision == b->Revision)
        return a->ModifiedUnixSeconds > b->ModifiedUnixSeconds;
    return a->Revision > b->Revision;
}

void CloudSaveStore::AdoptCloudRevision(const CloudSaveSnapshot& snapshot) {
    Initialize();
    if (snapshot.Revision < Get().registry.Revision)
        return;
    // With local revision 5 and cloud revision 9, this takes 9 and Touch makes it 10, above the
    // cloud copy.
    Get().registry.Revision = snapshot.Revision;
    Touch();
    SaveRegistry();
}

void CloudSaveStore::MarkUploaded(int64_t revision) {
    Initialize();
    // Progress may change during an upload: if revision 10 was sent and a write has since made it
    // 11, unsynced stays set.
    if (revision == Get().registry.Revision)
        Get().unsynced = false;
}

int64_t CloudSaveStore::Revision() {
    Initialize();
    return Get().registry.Revision;
}

bool CloudSaveStore::IsCloudApplyBlocked() {
    Initialize();
    return Get().applyBlocked;
}

const CloudSaveRegistry& CloudSaveStore::Registry() {
    Initialize();
    return Get().registry;
}

CloudSaveStatus CloudSaveStore::Validate(const CloudSaveSnapshot* snapshot) {
    return ValidateSnapshot(snapshot);
}

std::optional<std::vector<uint8_t>> CloudSaveStore::Seal(const CloudSaveSnapshot& snapshot,
                                                         std::string_view playerId) {
    return CloudSaveBlob::Seal(snapshot, playerId);
}

CloudOpenResult CloudSaveStore::TryOpen(std::span<const uint8_t> blob, std::string_view playerId) {
    return CloudSaveBlob::TryOpen(blob, playerId);
}

CloudSnapshotResult CloudSaveStore::TryOpenSnapshot(std::span<const uint8_t> data,
                                                    std::string_view playerId) {
    return CloudSaveBlob::TryOpenSnapshot(data, playerId);
}

void CloudSaveStore::SetClock(std::function<int64_t()> unixSecondsNow) {
    Get().clock = std::move(unixSecondsNow);
}

// Does not initialise, so a hook can be in place before the first operation replays a journal.
void CloudSaveStore::SetApplyStepHook(std::function<void()> hook) {
    Get().applyStepHook = std::move(hook);
}

// Unsubscribes first, while the handles still exist. Clock and hook survive the reset, so a
// simulated restart keeps them; unwritten registry changes are dropped.
void CloudSaveStore::Shutdown() {
    Unsubscribe();
    auto& state = Get();
    auto clock = std::move(state.clock);
    auto hook = std::move(state.applyStepHook);
    state = cloudstore::State{};
    state.clock = std::move(clock);
    state.applyStepHook = std::move(hook);
}

}  // namespace zephrin
