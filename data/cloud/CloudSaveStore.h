#pragma once

#include "data/cloud/CloudSaveBlob.h"
#include "data/cloud/CloudSaveRecords.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// Knows which progress-store keys hold progress (learnt only from the store's notifications: a
/// key is tracked once written or once an existing value is read), builds snapshots of them for
/// the cloud, validates snapshots read back and applies one to the store crash-safely: before an
/// apply the local progress is sealed into a backup entry and the incoming snapshot into a journal
/// entry, both flushed together; the journal is removed only after the new registry is on disk,
/// and a journal found at start-up is applied again (or, when damaged, the backup is).
///
/// The first call of any operation initialises: loads the registry, subscribes the store
/// listeners and replays a journal. Main thread only.
class CloudSaveStore {
public:
    static constexpr std::string_view kRegistryKey = "rir.cloud-save.registry.v1";
    static constexpr std::string_view kBeforeApplyKey = "rir.cloud-save.before-apply.v1";
    static constexpr std::string_view kApplyJournalKey = "rir.cloud-save.apply-journal.v1";
    /// Where a journal that could not be recovered (nor its backup) is kept for support.
    static constexpr std::string_view kUnrecoveredJournalKey = "rir.cloud-save.apply-journal.unrecovered.v1";
    /// The player id of the local journal and backup blobs.
    static constexpr std::string_view kLocalRecoveryPlayerId = "rir.local-recovery.v1";

    /// Initialises once; the outcome of this run's journal replay (ok when there was none). When
    /// neither journal nor backup could be recovered the failure is logged once, the journal is moved
    /// to kUnrecoveredJournalKey, local progress stays and no cloud data is applied in this run.
    static CloudSaveStatus Initialize();
    /// Revision + 1, modification time now; unsynced and dirty.
    static void Touch();
    /// Every tracked key still in the store, sorted by ordinal key order, with the registry's metadata.
    static CloudSaveSnapshot BuildSnapshot();
    /// The first broken rule's reason ("snapshot is null", "values are missing", ...).
    static CloudSaveStatus Validate(const CloudSaveSnapshot* snapshot);
    /// Replaces tracked progress by the snapshot and the registry by one built from it, then flushes.
    /// Does not validate; prefer ApplyWithJournal.
    static CloudSaveStatus Apply(const CloudSaveSnapshot& snapshot);
    /// Validates ("Invalid cloud save: " + reason), writes backup and journal, flushes, then applies.
    static CloudSaveStatus ApplyWithJournal(const CloudSaveSnapshot& snapshot);
    /// Writes the registry text when out of date and flushes the preferences.
    static bool SaveRegistry();
    /// A positive finite amount is added to the play time and steps the revision.
    static void AddPlayTime(float seconds);
    static bool HasUnsyncedChanges();
    static bool HasValidRegistry();
    /// Some tracked key is present in the store.
    static bool HasTrackedProgress();
    /// Whether the snapshot should replace local progress (modification times within 5 s count as equal).
    static bool IsCloudNewer(const CloudSaveSnapshot* snapshot);
    static bool IsNewer(const CloudSaveSnapshot* a, const CloudSaveSnapshot* b);
    /// Takes the snapshot's revision when it is not lower, steps once more and saves, so local
    /// progress ranks above that cloud copy.
    static void AdoptCloudRevision(const CloudSaveSnapshot& snapshot);
    /// Clears unsynced when the revision is the registry's current one.
    static void MarkUploaded(int64_t revision);
    static int64_t Revision();
    /// True for the rest of the run after an unrecoverable journal: ApplyWithJournal then refuses.
    static bool IsCloudApplyBlocked();
    /// Reads every tracked key over several frames (at most 4 keys or 2 ms a frame) so the store's
    /// per-key caches are warm before BuildSnapshot.
    static engine::Task CreateKeyWarmup();

    /// The blob operations, as CloudSaveBlob.
    static std::optional<std::vector<uint8_t>> Seal(const CloudSaveSnapshot& snapshot,
                                                    std::string_view playerId);
    static CloudOpenResult TryOpen(std::span<const uint8_t> blob, std::string_view playerId);
    static CloudSnapshotResult TryOpenSnapshot(std::span<const uint8_t> data, std::string_view playerId);

    /// The registry as it is now (initialises).
    static const CloudSaveRegistry& Registry();
    /// Replaces the UTC Unix-seconds clock (tests); an empty function restores the system clock.
    static void SetClock(std::function<int64_t()> unixSecondsNow);
    /// Called after every store write, delete and flush of an apply (tests: a hook that throws stops
    /// the apply there, as a killed process would). An empty function removes it.
    static void SetApplyStepHook(std::function<void()> hook);
    /// Unsubscribes and forgets all state, as at process end; the next call initialises again (tests).
    static void Shutdown();
};

}  // namespace zephrin
