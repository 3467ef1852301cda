// The coordinator's frame-stepped routines: sign-in, reads, the start-up restore, uploads and the
// re-checks that turn sync back on.
#include "data/cloud/CloudSaveCoordinator.h"

#include "core/messages/DataRouter.h"
#include "data/cloud/CloudSaveStore.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"

#include <utility>

namespace zephrin {
namespace {

using engine::PlayerPrefs;

constexpr double kSignInTimeoutSec = 12.0;
constexpr double kReadTimeoutSec = 8.0;
// Counts from the read that verifies the cloud copy and covers the write after it, not each of
// them separately.
constexpr double kUploadTimeoutSec = 12.0;
constexpr double kBackgroundRetryDelaySec = 7.0;

// The marker is set by ApplyPendingRestore when an install has neither progress nor a cloud copy.
// While it is 1, a cloud copy with progress wins without a revision comparison.
bool RestorePending() {
    return PlayerPrefs::GetInt(CloudSaveCoordinator::kRestorePendingKey, 0) == 1;
}

/// A snapshot that holds progress; an empty copy is treated as no cloud copy at all.
std::optional<CloudSaveSnapshot> WithProgress(std::optional<CloudSaveSnapshot> snapshot) {
    if (snapshot && snapshot->Values.empty())
        return std::nullopt;
    return snapshot;
}

/// Applies with journal; a refusal is logged and leaves local progress as it was.
bool ApplyLogged(const CloudSaveSnapshot& snapshot) {
    const CloudSaveStatus status = CloudSaveStore::ApplyWithJournal(snapshot);
    if (!status)
        engine::Log::Error("Cloud save could not be applied: " + status.reason);
    return status.ok;
}

// Shared by the provider's callback and the waiting routine, so an answer that comes after the
// time-out still writes to live memory. The answered flag tells a negative answer from none at
// all.
template <class T>
struct Answer {
    bool answered = false;
    T value{};
};

/// Waits until the answer came or the deadline (clock seconds) passed. The waits live in small tasks
/// of their own, as named locals: g++ 12 can destroy a lambda temporary of a co_await expression twice.
template <class T>
engine::Task WaitForAnswer(std::shared_ptr<Answer<T>> answer, double deadline, double (*now)()) {
    // The provider may have called back before the wait began, in which case no frame is spent.
    // After a time-out answered stays false, and callers test that.
    if (answer->answered)
        co_return;
    engine::WaitUntil wait{[answer, deadline, now] { return answer->answered || now() >= deadline; }};
    co_await wait;
}

/// Waits until the clock reaches `until`.
engine::Task WaitForClock(double until, double (*now)()) {
    engine::WaitUntil wait{[until, now] { return now() >= until; }};
    co_await wait;
}

/// Waits until the task has ended.
engine::Task WaitForTask(engine::TaskHandle task) {
    if (!task.IsRunning())
        co_return;
    engine::WaitUntil wait{[task] { return !task.IsRunning(); }};
    co_await wait;
}

}  // namespace

// --- start-up ---

engine::Task CloudSaveCoordinator::RestoreAtStartup() {
    return CloudRestoreRoutine();
}

engine::Task CloudSaveCoordinator::CloudRestoreRoutine() {
    CloudSaveStore::Initialize();
    CloudSaveCoordinator& self = EnsureInstance();
    // The read runs on the coordinator's own object, so it stops if that object goes away.
    const engine::TaskHandle read = self.StartTask(self.StartupRead(), "CloudRestoreRoutine");
    co_await WaitForTask(read);
    // The object can go away during the wait. Comparing addresses does not touch it, so self is
    // used only when it is still the current instance.
    if (Instance() == &self)
        self.ApplyStartupSnapshot();
}

// Signs in and reads but applies nothing; a usable copy is parked in startupSnapshot_ for
// ApplyStartupSnapshot. Each way out clears busy_, as a leftover true would hold back every later
// check and upload.
engine::Task CloudSaveCoordinator::StartupRead() {
    SetDisplayName({});
    playerId_.clear();
    SetSyncEnabled(false);
    blocked_ = false;
    busy_ = true;
    bool signedIn = false;
    co_await CloudSignInRoutine(signedIn);
    if (!signedIn) {
        busy_ = false;
        engine::Log::Warning("Cloud sign-in was unavailable. Using local progress.");
        co_return;
    }
    ReadOutcome outcome;
    co_await CloudReadRoutine(outcome);
    busy_ = false;
    if (outcome.ok) {
        startupSnapshot_ = WithProgress(std::move(outcome.snapshot));
        // Sync goes on even when the cloud holds nothing, so a new player can make the first
        // upload. The parked copy has not been compared yet, but uploads also need
        // autoSyncAllowed_, which EnableAutoSync sets.
        SetSyncEnabled(true);
    } else {
        engine::Log::Warning(
            "Cloud save could not be read during startup. Using local progress with cloud uploads disabled "
            "for safety.");
    }
}

void CloudSaveCoordinator::ApplyStartupSnapshot() {
    const bool accepted = PlayerPrefs::GetInt(kApplyCloudNextLaunchKey, 0) == 1;
    // Either marker applies the copy without asking whether it is newer. A copy that fits neither
    // branch stays parked for ApplyPendingRestore, for example when the local registry is not
    // valid.
    if ((accepted || RestorePending()) && startupSnapshot_) {
        const bool applied = ApplyLogged(*startupSnapshot_);
        startupSnapshot_.reset();
        // A failed apply keeps the markers, so the next launch tries again.
        if (applied) {
            // One applied copy settles both markers; leaving either would force the cloud copy
            // over newer local progress at the next launch.
            PlayerPrefs::Delete(kApplyCloudNextLaunchKey);
            PlayerPrefs::Delete(kRestorePendingKey);
            PlayerPrefs::Save();
        }
    } else if (CloudSaveStore::HasValidRegistry() && startupSnapshot_ &&
               CloudSaveStore::IsCloudNewer(&*startupSnapshot_)) {
        ApplyLogged(*startupSnapshot_);
        startupSnapshot_.reset();
    }
}

bool CloudSaveCoordinator::ApplyPendingRestore() {
    CloudSaveCoordinator& self = EnsureInstance();
    // Taking the snapshot out of the member means a second call cannot apply it again.
    const std::optional<CloudSaveSnapshot> snapshot = std::exchange(self.startupSnapshot_, std::nullopt);
    const bool validRegistry = CloudSaveStore::HasValidRegistry();
    const bool progress = CloudSaveStore::HasTrackedProgress();
    // Progress without a valid registry has no revision that could be compared with the cloud's.
    // The flag makes later checks take over the cloud's revision and keep the local progress.
    self.adoptRevision_ = !validRegistry && progress;
    if (snapshot && !validRegistry) {
        if (progress) {
            CloudSaveStore::AdoptCloudRevision(*snapshot);
            return false;
        }
        if (!ApplyLogged(*snapshot))
            return false;
        PlayerPrefs::Delete(kRestorePendingKey);
        PlayerPrefs::Save();
        return true;
    }
    if (!snapshot && !validRegistry && !progress) {
        // Nothing local and no cloud copy seen, perhaps only because the read failed. The marker
        // records that this install started empty, so a copy found later takes precedence.
        PlayerPrefs::SetInt(kRestorePendingKey, 1);
        PlayerPrefs::Save();
    }
    return false;
}

void CloudSaveCoordinator::EnableAutoSync() {
    CloudSaveCoordinator& self = EnsureInstance();
    // Set before the early return, so Update runs its schedules even when start-up has already
    // turned sync on.
    self.autoSyncAllowed_ = true;
    CloudSaveStore::SaveRegistry();
    // The last two flags keep repeated calls from subscribing again or causing a second background
    // retry.
    if (self.syncEnabled_ || self.blocked_ || self.waitingForStartup_ || self.retryStarted_)
        return;
    self.waitingForStartup_ = true;
    DataRouter::Subscribe(
        DataType::StartManager_Finished,
        DataRouter::ObserverCallback::Bind<&CloudSaveCoordinator::OnStartupFinished>(&self));
}

// --- sign-in and read ---

engine::Task CloudSaveCoordinator::CloudSignInRoutine(bool& signedIn) {
    signedIn = false;
    auto answer = std::make_shared<Answer<bool>>();
    // The callback holds only the shared answer and not this object, so it can arrive after the
    // routine has given up or ended.
    provider_->SignIn([answer](bool ok) {
        answer->answered = true;
        answer->value = ok;
    });
    const double deadline = Now() + kSignInTimeoutSec;
    co_await WaitForAnswer(answer, deadline, &CloudSaveCoordinator::Now);
    if (answer->answered && answer->value && !provider_->AccountChanged()) {
        playerId_ = provider_->PlayerId();
        if (playerId_.empty()) {
            failure_ = SaveFailure::SignIn;
            co_return;
        }
        const std::string firstPlayer = PlayerPrefs::GetString(kLocalPlayerKey);
        // The first player to sign in on this install is remembered. If "A" is stored and "B"
        // signs in, syncing is blocked, so one player's progress does not mix with another's.
        if (!firstPlayer.empty() && firstPlayer != playerId_) {
            blocked_ = true;
            failure_ = SaveFailure::AccountChanged;
            SetDisplayName({});
            co_return;
        }
        SetDisplayName(provider_->DisplayName());
        if (firstPlayer.empty()) {
            PlayerPrefs::SetString(kLocalPlayerKey, playerId_);
            PlayerPrefs::Save();
        }
        signedIn = true;
        co_return;
    }
    // An account change outranks the other reasons. Otherwise a refusal gives SignIn, and 12 s
    // without an answer gives Timeout.
    failure_ = provider_->AccountChanged() ? SaveFailure::AccountChanged
                                           : (answer->answered ? SaveFailure::SignIn : SaveFailure::Timeout);
}

// Needs a completed sign-in, since the data is opened with playerId_. An outcome that is ok but
// has no snapshot means the cloud was readable and held nothing, which callers treat differently
// from a failed read.
engine::Task CloudSaveCoordinator::CloudReadRoutine(ReadOutcome& outcome) {
    outcome = {};
    auto answer = std::make_shared<Answer<CloudSaveReadResult>>();
    provider_->Read([answer](CloudSaveReadResult result) {
        answer->answered = true;
        answer->value = std::move(result);
    });
    const double deadline = Now() + kReadTimeoutSec;
    co_await WaitForAnswer(answer, deadline, &CloudSaveCoordinator::Now);
    const CloudSaveReadResult& result = answer->value;
    if (answer->answered && result.ok && !provider_->AccountChanged()) {
        CloudSnapshotResult opened = CloudSaveStore::TryOpenSnapshot(result.data, playerId_);
        if (opened.ok) {
            outcome = {true, std::move(opened.snapshot)};
        } else {
            failure_ = SaveFailure::InvalidSave;
            engine::Log::Warning("Cloud save is invalid: " + opened.reason);
        }
        co_return;
    }
    failure_ = provider_->AccountChanged() ? SaveFailure::AccountChanged
                                           : (answer->answered ? SaveFailure::Read : SaveFailure::Timeout);
    engine::Log::Warning("Cloud save read failed: " +
                         (answer->answered ? result.status : std::string("timeout")));
}

// --- re-checks ---

void CloudSaveCoordinator::StartRecheck() {
    // Moved on at once, so a re-check started at 200 that fails is followed by the next one no
    // earlier than 260.
    nextRecheck_ = Now() + 60.0;
    StartTask(CloudRecheckRoutine(), "CloudRecheckRoutine");
}

engine::Task CloudSaveCoordinator::CloudBackgroundRetryRoutine() {
    co_await WaitForClock(Now() + kBackgroundRetryDelaySec, &CloudSaveCoordinator::Now);
    // A race ends the retry for good instead of delaying it; the re-checks in Update carry on
    // after the race.
    if (inRace_)
        co_return;
    while (busy_ && !syncEnabled_) co_await engine::NextFrame{};
    // Tested again because a re-check may have run during the wait and already turned sync on or
    // blocked it.
    if (inRace_ || syncEnabled_ || blocked_)
        co_return;
    busy_ = true;
    bool signedIn = false;
    co_await CloudSignInRoutine(signedIn);
    if (!signedIn) {
        busy_ = false;
        engine::Log::Warning("Cloud background sign-in retry was unavailable.");
        co_return;
    }
    ReadOutcome outcome;
    co_await CloudReadRoutine(outcome);
    busy_ = false;
    if (!outcome.ok) {
        engine::Log::Warning("Background cloud save retry failed.");
        co_return;
    }
    Decide(WithProgress(std::move(outcome.snapshot)), "Cloud save access recovered in the background.", {});
}

engine::Task CloudSaveCoordinator::CloudRecheckRoutine() {
    busy_ = true;
    nextRecheck_ = Now() + 60.0;
    bool signedIn = false;
    co_await CloudSignInRoutine(signedIn);
    if (!signedIn) {
        busy_ = false;
        co_return;
    }
    ReadOutcome outcome;
    co_await CloudReadRoutine(outcome);
    busy_ = false;
    // failure_ was set inside the read, and sync is still off, so Update tries again when
    // nextRecheck_ comes.
    if (!outcome.ok)
        co_return;
    Decide(WithProgress(std::move(outcome.snapshot)), "Cloud save access recovered after resume.",
           "A newer cloud save became available after startup. Cloud uploads remain disabled until the next "
           "launch.");
}

// Settles what a successful late read means: take over the cloud's revision, offer the newer copy,
// or carry on with local progress. It never applies a copy itself, since progress is already in
// use by then.
void CloudSaveCoordinator::Decide(const std::optional<CloudSaveSnapshot>& snapshot,
                                  std::string_view recovered, std::string_view offerWarning) {
    if (adoptRevision_) {
        if (snapshot)
            CloudSaveStore::AdoptCloudRevision(*snapshot);
        SetSyncEnabled(true);
        engine::Log::Info(recovered);
        return;
    }
    if (snapshot && (RestorePending() || CloudSaveStore::IsCloudNewer(&*snapshot))) {
        failure_ = SaveFailure::Conflict;
        // Stops uploads and re-checks, so the newer cloud copy is not overwritten while the player
        // decides.
        blocked_ = true;
        SetSyncEnabled(false);
        if (!offerWarning.empty())
            engine::Log::Warning(offerWarning);
        if (!offerOpen_) {
            // Set before publishing, so a subscriber that accepts during the call finds the offer
            // open; OnUpdateAccepted ignores an answer without one.
            offerOpen_ = true;
            DataRouter::Publish(DataType::CloudSaveUpdateAvailable, int32_t{0});
        }
        return;
    }
    SetSyncEnabled(true);
    engine::Log::Info(recovered);
}

// --- uploads ---

void CloudSaveCoordinator::TryStartUpload() {
    if (inRace_ || !autoSyncAllowed_ || !syncEnabled_ || busy_ || !CloudSaveStore::HasUnsyncedChanges())
        return;
    CloudSaveStore::SaveRegistry();
    busy_ = true;
    // Numbers start at 1, which leaves 0 to mean that no upload is running. Each later step
    // compares its own number with this one to find out whether it still counts.
    uploadNumber_ = ++uploadCounter_;
    uploadDeadline_ = -1.0;
    StartTask(CloudUploadRoutine(uploadNumber_), "CloudUploadRoutine");
}

bool CloudSaveCoordinator::UploadMayGoOn(uint64_t number) const {
    return number == uploadNumber_ && syncEnabled_ && !blocked_ && provider_ && !provider_->AccountChanged();
}

// Warms up over several frames, then issues the verifying read and ends. The rest runs in
// callbacks: VerifyBeforeUpload, CommitUpload, OnWriteDone.
engine::Task CloudSaveCoordinator::CloudUploadRoutine(uint64_t number) {
    engine::TaskHandle warmup;
    bool warmed = false;
    while (UploadMayGoOn(number) && !warmed) {
        // The warm-up reads the store a little each frame; it waits out races, starting again after.
        if (inRace_) {
            StopTask(warmup);
            warmup = {};
        } else if (!warmup.valid()) {
            warmup = StartTask(CloudSaveStore::CreateKeyWarmup(), "CloudKeyWarmup");
        }
        warmed = warmup.valid() && !warmup.IsRunning();
        if (!warmed)
            co_await engine::NextFrame{};
    }
    if (!UploadMayGoOn(number)) {
        StopTask(warmup);
        // Only the current upload may clear the state; a replaced one would otherwise release
        // busy_ under its successor.
        if (number == uploadNumber_)
            ClearUploadState();
        co_return;
    }
    // Progress may have changed during the warm-up, so the registry is saved again and the
    // snapshot is built only now.
    CloudSaveStore::SaveRegistry();
    CloudSaveSnapshot local = CloudSaveStore::BuildSnapshot();
    uploadDeadline_ = Now() + kUploadTimeoutSec;
    provider_->Read([this, number, local = std::move(local)](CloudSaveReadResult result) mutable {
        VerifyBeforeUpload(result, number, std::move(local));
    });
}

void CloudSaveCoordinator::ClearUploadState() {
    uploadNumber_ = 0;
    uploadDeadline_ = -1.0;
    busy_ = false;
    // Failed and abandoned uploads count too, so the next attempt also waits 60 s.
    lastUploadEnd_ = Now();
}

// Callers set failure_ first, as switching sync off does not touch it. Without block, a re-check
// can turn sync on again after 60 s; with block, none starts.
void CloudSaveCoordinator::EndUpload(std::string_view message, bool block, uint64_t number) {
    if (number == 0 || number != uploadNumber_)
        return;
    ClearUploadState();
    SetSyncEnabled(false);
    if (block)
        blocked_ = true;
    engine::Log::Warning(message);
}

void CloudSaveCoordinator::VerifyBeforeUpload(const CloudSaveReadResult& result, uint64_t number,
                                              CloudSaveSnapshot local) {
    // The answer may arrive before Update has noticed the deadline. Checking here makes a late
    // answer fail the number test below.
    CheckUploadTimeout();
    if (number != uploadNumber_)
        return;
    // A race that began during the read drops the upload without a failure. The changes stay
    // unsynced, so ScheduleUpload tries again later.
    if (inRace_) {
        ClearUploadState();
        return;
    }
    if (!result.ok || provider_->AccountChanged()) {
        failure_ = provider_->AccountChanged() ? SaveFailure::AccountChanged : SaveFailure::Read;
        const std::string status = result.status.empty() ? std::string("empty response") : result.status;
        EndUpload("Cloud save could not be verified before upload: " + status, false, number);
        return;
    }
    CloudSnapshotResult opened = CloudSaveStore::TryOpenSnapshot(result.data, playerId_);
    if (!opened.ok) {
        failure_ = SaveFailure::InvalidSave;
        EndUpload("Cloud save is invalid and will not be overwritten: " + opened.reason, true, number);
        return;
    }
    const std::optional<CloudSaveSnapshot> cloud = WithProgress(std::move(opened.snapshot));
    if (adoptRevision_ && cloud) {
        CloudSaveStore::AdoptCloudRevision(*cloud);
        // Rebuilt after the adoption, so the comparison below and the upload use the registry as
        // it stands now.
        local = CloudSaveStore::BuildSnapshot();
    }
    if (cloud && (RestorePending() || CloudSaveStore::IsNewer(&*cloud, &local))) {
        failure_ = SaveFailure::Conflict;
        EndUpload("A newer cloud save was found before upload. Sync is disabled until the next launch.", true,
                  number);
        return;
    }
    CommitUpload(result, number, local);
}

void CloudSaveCoordinator::CommitUpload(const CloudSaveReadResult& result, uint64_t number,
                                        const CloudSaveSnapshot& local) {
    std::optional<std::vector<uint8_t>> sealed = CloudSaveStore::Seal(local, playerId_);
    if (!sealed) {
        failure_ = SaveFailure::Write;
        EndUpload("Cloud save upload failed: the save could not be sealed", false, number);
        return;
    }
    // Copied because local is gone when the write answers, and progress may have moved on by then.
    // Only the revision actually written is marked as uploaded.
    const int64_t revision = local.Revision;
    provider_->Write(
        result, std::move(*sealed), local.TotalPlayTimeSeconds,
        [this, number, revision](bool ok, std::string status) { OnWriteDone(ok, status, number, revision); });
}

void CloudSaveCoordinator::OnWriteDone(bool ok, const std::string& status, uint64_t number,
                                       int64_t revision) {
    // A write that answers after the deadline is ignored even if it succeeded, and its changes
    // remain marked as unsynced.
    CheckUploadTimeout();
    if (number != uploadNumber_)
        return;
    ClearUploadState();
    if (!ok || provider_->AccountChanged()) {
        SetSyncEnabled(false);
        failure_ = provider_->AccountChanged() ? SaveFailure::AccountChanged : SaveFailure::Write;
        engine::Log::Warning("Cloud save upload failed: " + status);
        return;
    }
    // The cloud now holds this install's progress, so a copy found there no longer has to win over
    // local data.
    PlayerPrefs::Delete(kRestorePendingKey);
    PlayerPrefs::Save();
    adoptRevision_ = false;
    uploadedOnce_ = true;
    // Cleared here because SetSyncEnabled(true) returns early when sync is already on and would
    // leave an old failure in place.
    failure_ = SaveFailure::None;
    CloudSaveStore::MarkUploaded(revision);
    // Changes made while the upload ran start a fresh 10 s wait from the next frame.
    unsyncedSince_ = -1.0;
    SetSyncEnabled(true);
}

}  // namespace zephrin
