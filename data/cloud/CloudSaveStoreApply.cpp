/*
 * Turns the tracked preferences into a snapshot and puts a snapshot back over them, in such a way
 * that an interrupted restore can be finished at a later start. ApplyWithJournal checks the
 * incoming snapshot, seals it together with a backup of the present progress into plain
 * preferences, flushes both and hands over to Apply, which replaces values and registry and then
 * removes the journal. ReplayJournal finds a journal that is still there and runs the same Apply.
 * They share the one State from Get(), and tracked values are read and written under
 * SuppressTracking so that the store's own accesses are not tracked as the game's.
 */
#include "data/cloud/CloudSaveStore.h"

#include "data/cloud/CloudSaveStoreState.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PlayerPrefsFormat.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace zephrin {

namespace {

using cloudstore::Get;

/// The tracked value of a key, read with its tracked type. Only called with tracking suppressed.
std::optional<CloudSaveValue> ReadValue(const std::string& key, CryptoPlayerPrefsValueType type) {
    // Only the field that matches the type is filled. A missing key would come back as 0 or empty
    // text, just like a stored one, so callers test HasKey first.
    CloudSaveValue value;
    value.Key = key;
    value.Type = type;
    switch (type) {
        case CryptoPlayerPrefsValueType::Int:
            value.IntValue = CryptoPlayerPrefs::GetInt(key, 0);
            break;
        case CryptoPlayerPrefsValueType::Long:
            value.LongValue = CryptoPlayerPrefs::GetLong(key, 0);
            break;
        case CryptoPlayerPrefsValueType::Float:
            value.FloatValue = CryptoPlayerPrefs::GetFloat(key, 0.0f);
            break;
        case CryptoPlayerPrefsValueType::String:
            value.StringValue = CryptoPlayerPrefs::GetString(key, "");
            break;
        default:
            engine::Log::Error("CloudSaveStore.BuildSnapshot: value '" + key + "' has an unknown type.");
            return std::nullopt;
    }
    return value;
}

// Stores one value through the setter of its type, then runs the step hook. An unknown type is
// logged and skipped, and the restore goes on with the next value.
void WriteValue(const CloudSaveValue& value) {
    switch (value.Type) {
        case CryptoPlayerPrefsValueType::Int:
            CryptoPlayerPrefs::SetInt(value.Key, value.IntValue);
            break;
        case CryptoPlayerPrefsValueType::Long:
            CryptoPlayerPrefs::SetLong(value.Key, value.LongValue);
            break;
        case CryptoPlayerPrefsValueType::Float:
            CryptoPlayerPrefs::SetFloat(value.Key, value.FloatValue);
            break;
        case CryptoPlayerPrefsValueType::String:
            CryptoPlayerPrefs::SetString(value.Key, value.StringValue);
            break;
        default:
            engine::Log::Error("CloudSaveStore.Apply: value '" + value.Key + "' has an unknown type.");
            return;
    }
    cloudstore::ApplyStep();
}

// Deletes the tracked keys that the snapshot does not carry, so that no old progress survives
// beside the restored one. With A, B and C tracked and a snapshot of B and D, A and C are deleted
// here; WriteValue later overwrites B and adds D. It must run before TakeRegistryFrom, which
// replaces the list of old keys.
void DeleteUntrackedBySnapshot(const CloudSaveSnapshot& snapshot) {
    // The views point into the snapshot's own keys, which outlive this set.
    std::set<std::string_view> incoming;
    for (const auto& value : snapshot.Values) incoming.insert(value.Key);
    auto stale = Get().registry.Entries;  // the deletes below must not walk a list that changes
    for (const auto& entry : stale) {
        if (incoming.contains(entry.Key))
            continue;
        CryptoPlayerPrefs::DeleteKey(entry.Key);
        cloudstore::ApplyStep();
    }
}

// Builds a fresh registry from the snapshot, so revision, time and play time come from the
// restored progress and not from this device. The tracked map is rebuilt at once because
// BuildSnapshot walks the map, not the entries.
void TakeRegistryFrom(const CloudSaveSnapshot& snapshot) {
    CloudSaveRegistry registry;
    registry.Revision = snapshot.Revision;
    registry.ModifiedUnixSeconds = snapshot.ModifiedUnixSeconds;
    registry.TotalPlayTimeSeconds = snapshot.TotalPlayTimeSeconds;
    for (const auto& value : snapshot.Values) registry.Entries.push_back({value.Key, value.Type});
    Get().registry = std::move(registry);
    cloudstore::RebuildMap();
}

// Seals under the fixed local recovery id instead of a player's, so OpenLocal can read the text
// before anyone has signed in. The result is Base64 because the sealed bytes are kept in a string
// preference. Empty text means sealing failed, which WriteJournal turns into a failure.
std::string SealLocal(const CloudSaveSnapshot& snapshot) {
    auto blob = CloudSaveBlob::Seal(snapshot, CloudSaveStore::kLocalRecoveryPlayerId);
    if (!blob)
        return {};
    return engine::PlayerPrefsFormat::Base64Encode(
        std::string_view(reinterpret_cast<const char*>(blob->data()), blob->size()));
}

/// Opens a sealed local snapshot (journal or backup) from its Base64 text.
CloudSnapshotResult OpenLocal(const std::string& text) {
    if (text.empty())
        return {false, std::nullopt, "local snapshot is empty"};
    auto bytes = engine::PlayerPrefsFormat::Base64Decode(text);
    if (!bytes)
        return {false, std::nullopt, "local snapshot is not Base64"};
    if (bytes->empty())
        return {false, std::nullopt, "local snapshot is empty"};
    auto span = std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    return CloudSaveBlob::TryOpenSnapshot(span, CloudSaveStore::kLocalRecoveryPlayerId);
}

/// Keeps an unrecoverable journal for support under its own key, so later starts go on normally.
void MoveJournalAside(const std::string& journalText) {
    engine::PlayerPrefs::SetString(CloudSaveStore::kUnrecoveredJournalKey, journalText);
    engine::PlayerPrefs::Delete(CloudSaveStore::kApplyJournalKey);
    engine::PlayerPrefs::Save();
}

/// Writes backup and journal and flushes them together; false (with the journal withdrawn) when
/// they did not reach the disk.
CloudSaveStatus WriteJournal(const std::string& backup, const std::string& journal) {
    // Both texts are needed before anything is stored: ReplayJournal falls back to the backup when
    // the journal does not open.
    if (backup.empty() || journal.empty())
        return CloudSaveStatus::Failure("the restore journal could not be sealed");
    engine::PlayerPrefs::SetString(CloudSaveStore::kBeforeApplyKey, backup);
    cloudstore::ApplyStep();
    engine::PlayerPrefs::SetString(CloudSaveStore::kApplyJournalKey, journal);
    cloudstore::ApplyStep();
    if (!cloudstore::FlushStep()) {
        engine::PlayerPrefs::Delete(CloudSaveStore::kApplyJournalKey);
        return CloudSaveStatus::Failure("the restore journal could not be stored");
    }
    return {};
}

}  // namespace

namespace cloudstore {

// Finishes a restore whose journal is still stored; no journal text means there is nothing to do
// and counts as success. A journal that does not open is replaced by the backup, which brings back
// the progress from before the restore. Apply writes whole values, so it can run again over a
// restore that stopped halfway.
CloudSaveStatus ReplayJournal() {
    std::string journalText = engine::PlayerPrefs::GetString(CloudSaveStore::kApplyJournalKey);
    if (journalText.empty())
        return {};
    CloudSnapshotResult recovered = OpenLocal(journalText);
    if (!recovered.ok) {
        engine::Log::Error("Interrupted cloud restore journal is invalid: " + recovered.reason);
        recovered = OpenLocal(engine::PlayerPrefs::GetString(CloudSaveStore::kBeforeApplyKey));
    }
    if (!recovered.ok) {
        std::string message =
            "Neither cloud restore journal nor local backup can be recovered: " + recovered.reason;
        engine::Log::Error(message);
        MoveJournalAside(journalText);
        // From here on ApplyWithJournal refuses, so the backup that could not be opened is not
        // overwritten by a new one in this run.
        Get().applyBlocked = true;
        return CloudSaveStatus::Failure(std::move(message));
    }
    CloudSaveStatus applied = CloudSaveStore::Apply(*recovered.snapshot);
    if (applied)
        Get().registryValid = true;
    return applied;
}

}  // namespace cloudstore

// Collects the values of the tracked keys that exist at present, with the registry's revision and
// times. Pending registry changes are settled first, so the copied numbers and the stored registry
// text agree.
CloudSaveSnapshot CloudSaveStore::BuildSnapshot() {
    Initialize();
    auto& state = Get();
    if (state.trackedByRead) {
        Touch();
        state.trackedByRead = false;
    }
    if (state.dirty)
        cloudstore::WriteRegistryText();
    CloudSaveSnapshot snapshot;
    snapshot.Revision = state.registry.Revision;
    snapshot.ModifiedUnixSeconds = state.registry.ModifiedUnixSeconds;
    snapshot.TotalPlayTimeSeconds = state.registry.TotalPlayTimeSeconds;
    cloudstore::SuppressTracking suppress;
    for (const auto& [key, type] : state.tracked) {  // the map keeps ordinal key order
        // A key can be tracked and yet hold no value. Leaving it out keeps a made-up 0 or empty
        // text from being restored as progress.
        if (!CryptoPlayerPrefs::HasKey(key))
            continue;
        if (auto value = ReadValue(key, type))
            snapshot.Values.push_back(std::move(*value));
    }
    return snapshot;
}

// Replaces the local progress with the snapshot without checking it or writing a journal;
// ApplyWithJournal does both beforehand. The order matters: stale keys, values, registry, flush,
// and the journal last.
CloudSaveStatus CloudSaveStore::Apply(const CloudSaveSnapshot& snapshot) {
    Initialize();
    cloudstore::SuppressTracking suppress;
    DeleteUntrackedBySnapshot(snapshot);
    for (const auto& value : snapshot.Values) WriteValue(value);
    TakeRegistryFrom(snapshot);
    auto& state = Get();
    // Local progress now equals the snapshot, so nothing is left to send or to count as a change.
    state.unsynced = false;
    state.trackedByRead = false;
    cloudstore::WriteRegistryText();
    bool stored = cloudstore::FlushStep();
    // The journal goes in a second flush, after the one for the values. If the process ends
    // between the two, the journal is still on disk and ReplayJournal repeats the restore.
    engine::PlayerPrefs::Delete(kApplyJournalKey);
    cloudstore::ApplyStep();
    // The flush stands on the left of && so that it runs even when the first one failed.
    stored = cloudstore::FlushStep() && stored;
    if (!stored)
        return CloudSaveStatus::Failure("the restored progress could not be stored");
    return {};
}

CloudSaveStatus CloudSaveStore::ApplyWithJournal(const CloudSaveSnapshot& snapshot) {
    Initialize();
    if (Get().applyBlocked) {
        return CloudSaveStatus::Failure(
            "an interrupted cloud restore could not be recovered; no cloud data is applied in this run");
    }
    // The check comes before the journal is written, so a rejected snapshot never becomes
    // something ReplayJournal would apply.
    if (CloudSaveStatus valid = Validate(&snapshot); !valid) {
        return CloudSaveStatus::Failure("Invalid cloud save: " + valid.reason);
    }
    std::string backup = SealLocal(BuildSnapshot());
    if (CloudSaveStatus written = WriteJournal(backup, SealLocal(snapshot)); !written)
        return written;
    return Apply(snapshot);
}

// Reads the existing tracked values once, spread over frames, and drops the results. A frame
// handles at most four keys and starts no further one after 2 ms, so ten quick keys take frames of
// 4, 4 and 2.
engine::Task CloudSaveStore::CreateKeyWarmup() {
    Initialize();
    // A copy, since the registry may change while the task waits between frames.
    std::vector<CloudSaveRegistryEntry> keys = Get().registry.Entries;
    co_await engine::NextFrame{};
    std::size_t next = 0;
    while (next < keys.size()) {
        auto frameStart = std::chrono::steady_clock::now();
        for (int done = 0; next < keys.size() && done < 4; ++done, ++next) {
            // The first key of a frame skips the time check, so each frame moves on by at least
            // one key even when a single read takes longer than 2 ms.
            if (done > 0 && std::chrono::steady_clock::now() - frameStart >= std::chrono::milliseconds(2))
                break;
            // Lives for one key only. Held across co_await it would also silence the game's own
            // accesses in between.
            cloudstore::SuppressTracking suppress;
            if (CryptoPlayerPrefs::HasKey(keys[next].Key))
                ReadValue(keys[next].Key, keys[next].Type);
        }
        if (next < keys.size())
            co_await engine::NextFrame{};
    }
}

}  // namespace zephrin
