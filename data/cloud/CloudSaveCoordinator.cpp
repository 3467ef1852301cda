/*
 * Keeps one coordinator alive, feeds it from game messages and the frame loop, and turns both into
 * flushes, re-checks and uploads. Message handlers mostly just set flags such as inRace_ and
 * flushRequested_; Update acts on them, so the heavier work happens at one point in the frame. The
 * flags busy_, blocked_ and syncEnabled_ gate that work: busy_ marks a running check or upload,
 * blocked_ stops syncing, and syncEnabled_ permits uploads. Handlers, display name and replaced
 * services sit outside the instance, so they can be set before it exists and outlast it. Awake has
 * to run before anything uses the instance, and Teardown undoes it.
 */
#include "data/cloud/CloudSaveCoordinator.h"

#include "core/messages/DataRouter.h"
#include "data/cloud/CloudSaveStore.h"
#include "data/cloud/GameServicesCloudSaveProvider.h"
#include "engine/log/Log.h"
#include "engine/platform/GameServices.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"

#include <mutex>
#include <utility>
#include <vector>

namespace zephrin {
namespace {

/// A handler list that is swapped whole under a lock, so adding and removing are safe from any
/// thread while raising (main thread) runs over the list as it was.
template <class... Args>
class HandlerList {
public:
    using Handler = std::function<void(Args...)>;

    // Ids count up from 1, so 0 is never handed out and a caller can use it for "not registered".
    uint64_t Add(Handler handler) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<Entries>(*entries_);
        next->emplace_back(++lastId_, std::move(handler));
        entries_ = std::move(next);
        return lastId_;
    }
    // Builds a new list without the entry instead of erasing in place, because a running Raise may
    // still be walking the old one. An unknown id leaves the contents unchanged.
    void Remove(uint64_t id) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<Entries>();
        for (const auto& entry : *entries_) {
            if (entry.first != id)
                next->push_back(entry);
        }
        entries_ = std::move(next);
    }
    void Raise(Args... args) const {
        std::shared_ptr<const Entries> current;
        {
            // The lock covers only the pointer copy. Handlers run unlocked, so one may add or
            // remove handlers without deadlocking; a handler removed during a raise is still
            // called in that round.
            std::lock_guard lock(mutex_);
            current = entries_;
        }
        for (const auto& entry : *current) {
            if (entry.second)
                entry.second(args...);
        }
    }
    // lastId_ is not reset, so an id from before the clear cannot match a handler added later.
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_ = std::make_shared<Entries>();
    }

private:
    using Entries = std::vector<std::pair<uint64_t, Handler>>;
    mutable std::mutex mutex_;
    std::shared_ptr<const Entries> entries_ = std::make_shared<Entries>();
    uint64_t lastId_ = 0;
};

struct Statics {
    CloudSaveCoordinator* instance = nullptr;
    std::string displayName;
    HandlerList<> stateChanged;
    HandlerList<bool> syncEnabledChanged;
    HandlerList<> displayNameChanged;
    CloudSaveCoordinator::ProviderFactory providerFactory;
    std::function<double()> clock;
    std::function<void()> quit;
};

// Built on first use, so a static function called during another file's static initialisation
// still finds it ready.
Statics& S() {
    static Statics statics;
    return statics;
}

std::unique_ptr<ICloudSaveProvider> MakeProvider(std::string savedGameName) {
    if (S().providerFactory)
        return S().providerFactory(std::move(savedGameName));
    return std::make_unique<GameServicesCloudSaveProvider>(engine::GameServices::Current(),
                                                           std::move(savedGameName));
}

// Builds the callback from method and object on demand, so Unsubscribe can be given the same pair
// as Subscribe without storing it.
template <auto Method>
DataRouter::ObserverCallback Callback(CloudSaveCoordinator* self) {
    return DataRouter::ObserverCallback::Bind<Method>(self);
}

}  // namespace

// --- static face ---

CloudSaveCoordinator* CloudSaveCoordinator::Instance() {
    return S().instance;
}

// The order of the tests sets the priority. Running work hides an old failure, and a failure hides
// the fact that sync is off: after an upload time-out sync is off and failure_ is Timeout, which
// gives Error and not Local.
SaveState CloudSaveCoordinator::CurrentState() {
    const CloudSaveCoordinator* self = S().instance;
    if (self == nullptr)
        return SaveState::Local;
    if (self->busy_)
        return self->uploadNumber_ != 0 ? SaveState::Saving : SaveState::Checking;
    if (self->failure_ != SaveFailure::None)
        return SaveState::Error;
    if (!self->syncEnabled_)
        return SaveState::Local;
    // Until an upload has succeeded in this run the state stays Pending, even with no unsynced
    // changes.
    if (!self->uploadedOnce_)
        return SaveState::Pending;
    return CloudSaveStore::HasUnsyncedChanges() ? SaveState::Pending : SaveState::Saved;
}

SaveFailure CloudSaveCoordinator::CurrentFailure() {
    return S().instance ? S().instance->failure_ : SaveFailure::None;
}

bool CloudSaveCoordinator::IsSyncEnabled() {
    return S().instance && S().instance->syncEnabled_;
}

const std::string& CloudSaveCoordinator::DisplayName() {
    return S().displayName;
}

CloudSaveCoordinator::HandlerId CloudSaveCoordinator::AddStateChangedHandler(std::function<void()> handler) {
    return S().stateChanged.Add(std::move(handler));
}
void CloudSaveCoordinator::RemoveStateChangedHandler(HandlerId id) {
    S().stateChanged.Remove(id);
}
CloudSaveCoordinator::HandlerId CloudSaveCoordinator::AddSyncEnabledChangedHandler(
    std::function<void(bool)> handler) {
    return S().syncEnabledChanged.Add(std::move(handler));
}
void CloudSaveCoordinator::RemoveSyncEnabledChangedHandler(HandlerId id) {
    S().syncEnabledChanged.Remove(id);
}
CloudSaveCoordinator::HandlerId CloudSaveCoordinator::AddDisplayNameChangedHandler(
    std::function<void()> handler) {
    return S().displayNameChanged.Add(std::move(handler));
}
void CloudSaveCoordinator::RemoveDisplayNameChangedHandler(HandlerId id) {
    S().displayNameChanged.Remove(id);
}

void CloudSaveCoordinator::SetProviderFactory(ProviderFactory factory) {
    S().providerFactory = std::move(factory);
}
void CloudSaveCoordinator::SetClock(std::function<double()> nowSec) {
    S().clock = std::move(nowSec);
}
void CloudSaveCoordinator::SetQuitHandler(std::function<void()> quit) {
    S().quit = std::move(quit);
}

// Teardown leaves the object itself in place; its later OnDestroy or destructor call then returns
// early through tornDown_.
void CloudSaveCoordinator::ResetForTests() {
    if (S().instance != nullptr)
        S().instance->Teardown();
    S().displayName.clear();
    S().stateChanged.Clear();
    S().syncEnabledChanged.Clear();
    S().displayNameChanged.Clear();
    S().providerFactory = nullptr;
    S().clock = nullptr;
    S().quit = nullptr;
}

double CloudSaveCoordinator::Now() {
    return S().clock ? S().clock() : engine::Time::realtimeSinceStartup();
}

CloudSaveCoordinator& CloudSaveCoordinator::EnsureInstance() {
    if (S().instance == nullptr) {
        engine::GameObject& object = engine::GameObject::Create(std::string(kObjectName));
        engine::DontDestroyOnLoad(object);
        // Awake has to run inside AddComponent, since it sets the instance that is dereferenced
        // below.
        object.AddComponent<CloudSaveCoordinator>();
    }
    return *S().instance;
}

// --- life cycle ---

void CloudSaveCoordinator::Awake() {
    S().instance = this;
    // Starting from the current clock keeps the time before this object existed out of the first
    // frame's play time.
    lastFrameNow_ = Now();
    DataRouter::Subscribe(DataType::StateRace_Activated,
                          Callback<&CloudSaveCoordinator::OnRaceActivated>(this));
    DataRouter::Subscribe(DataType::StateMenu_Activated,
                          Callback<&CloudSaveCoordinator::OnMenuActivated>(this));
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated,
                          Callback<&CloudSaveCoordinator::OnFlushRequested>(this));
    DataRouter::Subscribe(DataType::RewardCalculator_CurrencyAdded,
                          Callback<&CloudSaveCoordinator::OnFlushRequested>(this));
    DataRouter::Subscribe(DataType::CloudSaveUpdateAccepted,
                          Callback<&CloudSaveCoordinator::OnUpdateAccepted>(this));
    DataRouter::Subscribe(DataType::CloudSaveUpdateDeclined,
                          Callback<&CloudSaveCoordinator::OnUpdateDeclined>(this));
    provider_ = MakeProvider(std::string(kSavedGameName));
}

void CloudSaveCoordinator::OnDestroy() {
    Teardown();
}

CloudSaveCoordinator::~CloudSaveCoordinator() {
    Teardown();
}

// Reached from OnDestroy, the destructor and ResetForTests, so tornDown_ makes the second and
// later calls do nothing.
void CloudSaveCoordinator::Teardown() {
    if (tornDown_)
        return;
    tornDown_ = true;
    DataRouter::Unsubscribe(DataType::StateRace_Activated,
                            Callback<&CloudSaveCoordinator::OnRaceActivated>(this));
    DataRouter::Unsubscribe(DataType::StateMenu_Activated,
                            Callback<&CloudSaveCoordinator::OnMenuActivated>(this));
    DataRouter::Unsubscribe(DataType::StateRaceEnd_Activated,
                            Callback<&CloudSaveCoordinator::OnFlushRequested>(this));
    DataRouter::Unsubscribe(DataType::RewardCalculator_CurrencyAdded,
                            Callback<&CloudSaveCoordinator::OnFlushRequested>(this));
    DataRouter::Unsubscribe(DataType::CloudSaveUpdateAccepted,
                            Callback<&CloudSaveCoordinator::OnUpdateAccepted>(this));
    DataRouter::Unsubscribe(DataType::CloudSaveUpdateDeclined,
                            Callback<&CloudSaveCoordinator::OnUpdateDeclined>(this));
    // EnableAutoSync adds this subscription and OnStartupFinished drops it; this covers a teardown
    // before that message arrives.
    DataRouter::Unsubscribe(DataType::StartManager_Finished,
                            Callback<&CloudSaveCoordinator::OnStartupFinished>(this));
    provider_.reset();
    // Clears the pointer only if it is still this object's, so a late destructor cannot drop a
    // newer coordinator.
    if (S().instance == this)
        S().instance = nullptr;
}

// --- state and announcements ---

void CloudSaveCoordinator::SetSyncEnabled(bool enabled) {
    // A repeated value raises no event and also leaves failure_ and nextRecheck_ alone, so callers
    // that need those changed set them themselves.
    if (enabled == syncEnabled_)
        return;
    if (enabled && (blocked_ || (provider_ && provider_->AccountChanged())))
        return;
    syncEnabled_ = enabled;
    if (enabled) {
        failure_ = SaveFailure::None;
    } else {
        // Switching off at clock 100 puts the next re-check at 160.
        nextRecheck_ = Now() + 60.0;
    }
    S().syncEnabledChanged.Raise(enabled);
}

void CloudSaveCoordinator::SetDisplayName(std::string name) {
    if (name == S().displayName)
        return;
    S().displayName = std::move(name);
    S().displayNameChanged.Raise();
}

// Called at the end of Update, so several changes within a frame raise one event, and a change
// that is undone within the frame raises none.
void CloudSaveCoordinator::AnnounceState() {
    const SaveState state = CurrentState();
    if (state == announcedState_ && failure_ == announcedFailure_)
        return;
    announcedState_ = state;
    announcedFailure_ = failure_;
    S().stateChanged.Raise();
}

// --- each frame ---

void CloudSaveCoordinator::Update() {
    const double now = Now();
    // A clock that steps back, say from 50 to 20, counts as 0 seconds and not as negative play
    // time.
    const double frameSec = now > lastFrameNow_ ? now - lastFrameNow_ : 0.0;
    lastFrameNow_ = now;
    FollowProvider();
    // Runs before the scheduling below, so no new check or upload starts in the frame where the
    // account change is noticed.
    CheckAccountChange();
    if (autoSyncAllowed_) {
        CheckUploadTimeout();
        // blocked_ rules re-checks out altogether, while busy_ and inRace_ only postpone them:
        // nextRecheck_ stays in the past, so the check starts in the first frame that allows it.
        if (!inRace_ && !syncEnabled_ && !busy_ && !blocked_ && !waitingForStartup_ && now >= nextRecheck_) {
            StartRecheck();
        }
        FlushOnSchedule(now);
        AccumulatePlayTime(frameSec);
        ScheduleUpload(now);
    }
    AnnounceState();
}

void CloudSaveCoordinator::FollowProvider() {
    if (!provider_)
        return;
    provider_->Tick();
    SetDisplayName(provider_->AccountChanged() ? std::string() : provider_->DisplayName());
}

void CloudSaveCoordinator::CheckAccountChange() {
    if (!provider_ || !provider_->AccountChanged() || blocked_)
        return;
    // Also makes this method act once, as the guard above returns while blocked_ is set. The
    // snapshot dropped next was read before the change was noticed, so it must not be applied.
    blocked_ = true;
    startupSnapshot_.reset();
    SetSyncEnabled(false);
    failure_ = SaveFailure::AccountChanged;
    engine::Log::Warning("Cloud account changed. Sync is disabled until the next launch.");
}

void CloudSaveCoordinator::CheckUploadTimeout() {
    // A negative deadline means the upload is still warming up, which has no time limit. EndUpload
    // resets the upload number, so an answer arriving after the time-out no longer matches and is
    // ignored.
    if (uploadNumber_ == 0 || uploadDeadline_ < 0.0 || Now() < uploadDeadline_)
        return;
    failure_ = SaveFailure::Timeout;
    EndUpload("Cloud save upload timed out. Local progress remains pending for a later sync.", false,
              uploadNumber_);
}

void CloudSaveCoordinator::FlushOnSchedule(double now) {
    // A requested flush goes through even in a race and hands over play time first, so the saved
    // registry includes it. The timed flush waits for the race to end and leaves the play time
    // accumulating.
    if (flushRequested_) {
        AddAccumulatedPlayTime();
        CloudSaveStore::SaveRegistry();
        flushRequested_ = false;
        nextFlush_ = now + 10.0;
    } else if (!inRace_ && now >= nextFlush_) {
        CloudSaveStore::SaveRegistry();
        nextFlush_ = now + 10.0;
    }
}

void CloudSaveCoordinator::AccumulatePlayTime(double frameSec) {
    playTimeAccumulator_ += frameSec;
    // The whole sum is handed over, not just 30: 29.9 plus a frame of 0.2 gives 30.1, and the
    // accumulator restarts at 0.
    if (playTimeAccumulator_ >= 30.0)
        AddAccumulatedPlayTime();
}

void CloudSaveCoordinator::AddAccumulatedPlayTime() {
    CloudSaveStore::AddPlayTime(static_cast<float>(playTimeAccumulator_));
    playTimeAccumulator_ = 0.0;
}

void CloudSaveCoordinator::ScheduleUpload(double now) {
    if (!CloudSaveStore::HasUnsyncedChanges()) {
        unsyncedSince_ = -1.0;
        return;
    }
    // Keeps the time at which changes were first seen, so later changes do not push the upload
    // back. With changes seen at 100 and the last upload ended at 70, the 10 s wait is over at
    // 110, but the upload starts at 130.
    if (unsyncedSince_ < 0.0)
        unsyncedSince_ = now;
    if (!inRace_ && now - unsyncedSince_ >= 10.0 && now - lastUploadEnd_ >= 60.0)
        TryStartUpload();
}

// --- messages ---

void CloudSaveCoordinator::OnRaceActivated() {
    inRace_ = true;
}

void CloudSaveCoordinator::OnMenuActivated() {
    // The end of a race does not clear inRace_, only the menu does, so uploads and re-checks also
    // wait through the race-end state.
    inRace_ = false;
    flushRequested_ = true;
}

void CloudSaveCoordinator::OnFlushRequested() {
    flushRequested_ = true;
}

void CloudSaveCoordinator::OnStartupFinished() {
    waitingForStartup_ = false;
    DataRouter::Unsubscribe(DataType::StartManager_Finished,
                            Callback<&CloudSaveCoordinator::OnStartupFinished>(this));
    // retryStarted_ is never cleared, so this object starts the background retry at most once;
    // later attempts come from the re-checks.
    if (autoSyncAllowed_ && !syncEnabled_ && !blocked_ && !retryStarted_) {
        retryStarted_ = true;
        StartTask(CloudBackgroundRetryRoutine(), "CloudBackgroundRetryRoutine");
    }
}

void CloudSaveCoordinator::OnUpdateAccepted() {
    if (!offerOpen_)
        return;
    offerOpen_ = false;
    // ApplyStartupSnapshot reads this marker at the next launch. It is saved before the quit
    // handler runs, since nothing after that call can be relied on.
    engine::PlayerPrefs::SetInt(kApplyCloudNextLaunchKey, 1);
    engine::PlayerPrefs::Save();
    AddAccumulatedPlayTime();
    CloudSaveStore::SaveRegistry();
    if (S().quit) {
        S().quit();
    } else {
        engine::Log::Info("CloudSaveCoordinator: the cloud save is applied at the next launch.");
    }
}

void CloudSaveCoordinator::OnUpdateDeclined() {
    // Leaves blocked_ as Decide set it, so declining does not turn syncing back on.
    offerOpen_ = false;
}

void CloudSaveCoordinator::OnApplicationPause(bool paused) {
    if (paused) {
        // A paused app may be ended by the system without a further call, so pausing saves as
        // quitting does.
        OnApplicationQuit();
        return;
    }
    // Comes first because an expired upload still holds busy_; ending it here lets the re-check
    // below start at once instead of after the 60 s wait.
    CheckUploadTimeout();
    if (autoSyncAllowed_ && !inRace_ && !syncEnabled_ && !blocked_ && !busy_)
        StartRecheck();
}

void CloudSaveCoordinator::OnApplicationQuit() {
    AddAccumulatedPlayTime();
    CloudSaveStore::SaveRegistry();
    // Only starts the upload and does not wait for it, so the registry is saved first and progress
    // is kept locally whatever becomes of the upload.
    TryStartUpload();
}

}  // namespace zephrin
