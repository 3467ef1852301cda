#pragma once

#include "data/cloud/CloudSaveRecords.h"
#include "data/cloud/ICloudSaveProvider.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// What the menu shows about cloud save.
enum class SaveState : int32_t { Checking = 0, Local = 1, Pending = 2, Saving = 3, Saved = 4, Error = 5 };

/// Why cloud save stopped syncing.
enum class SaveFailure : int32_t {
    None = 0,
    SignIn = 1,
    Read = 2,
    InvalidSave = 3,
    Write = 4,
    Conflict = 5,
    AccountChanged = 6,
    Timeout = 7,
};

/// Decides when progress is restored from and uploaded to the cloud saved game, and what happens when
/// the cloud copy is newer. Lives on the scene object "Cloud Save", created by the first of
/// RestoreAtStartup, ApplyPendingRestore and EnableAutoSync and kept across scene loads.
///
/// Start-up: RestoreAtStartup signs in and reads the cloud copy; a copy the player accepted in an
/// earlier run (or any copy, while this install started without progress) is applied, and so is a
/// copy newer than valid local progress. ApplyPendingRestore restores into an install without
/// progress; EnableAutoSync starts syncing once StartManager_Finished arrives.
///
/// Each frame (Update): tick the provider and follow its display name; block on an account change;
/// then, with auto sync allowed: upload time-out, re-check every 60 s while sync is off, registry
/// flush every 10 s (at once when asked), play time handed over every 30 s, and an upload once
/// changes have waited 10 s and 60 s have passed since the last upload ended. Every upload first
/// reads the cloud copy and refuses to overwrite one that is newer or unreadable.
///
/// All times are seconds from the coordinator's clock (real seconds since start-up unless replaced).
/// Main thread only.
class CloudSaveCoordinator final : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "Cloud Save";
    static constexpr std::string_view kSavedGameName = "main_save_v2";
    static constexpr std::string_view kLocalPlayerKey = "rir.cloud-save.local-player.v1";
    static constexpr std::string_view kRestorePendingKey = "rir.cloud-save.restore-pending.v1";
    static constexpr std::string_view kApplyCloudNextLaunchKey = "rir.cloud-save.apply-cloud-next-launch.v1";

    using ProviderFactory = std::function<std::unique_ptr<ICloudSaveProvider>(std::string savedGameName)>;
    using HandlerId = uint64_t;

    static SaveState CurrentState();
    static SaveFailure CurrentFailure();
    static bool IsSyncEnabled();
    /// Empty until a sign-in succeeds, and after an account change.
    static const std::string& DisplayName();
    /// The start-up restore that start-up awaits.
    static engine::Task RestoreAtStartup();
    /// True when a cloud snapshot was applied, after which the caller reloads player data.
    static bool ApplyPendingRestore();
    /// Called once progress is loaded.
    static void EnableAutoSync();
    static CloudSaveCoordinator* Instance();

    static HandlerId AddStateChangedHandler(std::function<void()> handler);
    static void RemoveStateChangedHandler(HandlerId id);
    static HandlerId AddSyncEnabledChangedHandler(std::function<void(bool)> handler);
    static void RemoveSyncEnabledChangedHandler(HandlerId id);
    static HandlerId AddDisplayNameChangedHandler(std::function<void()> handler);
    static void RemoveDisplayNameChangedHandler(HandlerId id);

    /// Where the provider comes from; empty restores the game-services provider.
    static void SetProviderFactory(ProviderFactory factory);
    /// The clock of every schedule, in seconds; empty restores real time since start-up.
    static void SetClock(std::function<double()> nowSec);
    /// Closes the game after the player accepted a cloud copy; empty restores the default, which
    /// only logs (the headless engine cannot close itself).
    static void SetQuitHandler(std::function<void()> quit);
    /// Forgets the instance, the handlers, the display name and every replaced service (tests).
    static void ResetForTests();

    CloudSaveCoordinator() = default;
    ~CloudSaveCoordinator() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// Turns syncing on or off; turning it on is refused while blocked or after an account change.
    void SetSyncEnabled(bool enabled);

private:
    struct ReadOutcome {
        bool ok = false;
        std::optional<CloudSaveSnapshot> snapshot;
    };

    static CloudSaveCoordinator& EnsureInstance();
    static double Now();
    static engine::Task CloudRestoreRoutine();

    void Teardown();
    void SetDisplayName(std::string name);
    void AnnounceState();
    void FollowProvider();
    void CheckAccountChange();
    void CheckUploadTimeout();
    void FlushOnSchedule(double now);
    void AccumulatePlayTime(double frameSec);
    void AddAccumulatedPlayTime();
    void ScheduleUpload(double now);
    void TryStartUpload();
    void ClearUploadState();
    void EndUpload(std::string_view message, bool block, uint64_t number);
    void VerifyBeforeUpload(const CloudSaveReadResult& result, uint64_t number, CloudSaveSnapshot local);
    void CommitUpload(const CloudSaveReadResult& result, uint64_t number, const CloudSaveSnapshot& local);
    void OnWriteDone(bool ok, const std::string& status, uint64_t number, int64_t revision);
    void ApplyStartupSnapshot();
    void Decide(const std::optional<CloudSaveSnapshot>& snapshot, std::string_view recovered,
                std::string_view offerWarning);
    void StartRecheck();
    bool UploadMayGoOn(uint64_t number) const;

    engine::Task StartupRead();
    engine::Task CloudSignInRoutine(bool& signedIn);
    engine::Task CloudReadRoutine(ReadOutcome& outcome);
    engine::Task CloudUploadRoutine(uint64_t number);
    engine::Task CloudBackgroundRetryRoutine();
    engine::Task CloudRecheckRoutine();

    void OnRaceActivated();
    void OnMenuActivated();
    void OnFlushRequested();
    void OnStartupFinished();
    void OnUpdateAccepted();
    void OnUpdateDeclined();

    SaveFailure failure_ = SaveFailure::None;
    SaveFailure announcedFailure_ = SaveFailure::None;
    SaveState announcedState_ = SaveState::Local;
    bool uploadedOnce_ = false;
    double playTimeAccumulator_ = 0.0;
    double nextFlush_ = 0.0;
    double nextRecheck_ = 0.0;
    double unsyncedSince_ = -1.0;
    double lastUploadEnd_ = -60.0;
    double lastFrameNow_ = 0.0;
    bool autoSyncAllowed_ = false;
    bool inRace_ = false;
    bool flushRequested_ = false;
    bool syncEnabled_ = false;
    bool blocked_ = false;
    bool busy_ = false;
    bool adoptRevision_ = false;
    std::unique_ptr<ICloudSaveProvider> provider_;
    std::string playerId_;
    uint64_t uploadCounter_ = 0;
    uint64_t uploadNumber_ = 0;
    double uploadDeadline_ = -1.0;
    bool waitingForStartup_ = false;
    bool retryStarted_ = false;
    bool offerOpen_ = false;
    std::optional<CloudSaveSnapshot> startupSnapshot_;
    bool tornDown_ = false;
};

}  // namespace zephrin
