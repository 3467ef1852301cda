/*
 * Signs a player in and reads and writes one saved game through asynchronous service calls, each
 * answered through a callback. The first accepted user id is kept as the player; once another id
 * is seen, accountChanged_ stays set and sign-in, reads and writes are refused. A read opens the
 * saved game, settles conflicts with ChooseCopy and returns the bytes together with the metadata
 * that Write needs for its commit. Completions that use the provider pass through Guarded.
 */
#include "data/cloud/GameServicesCloudSaveProvider.h"

#include "data/cloud/CloudSaveStore.h"

#include <utility>

namespace zephrin {
namespace {

using engine::GameServicesStatus;
using engine::GameServicesStatusName;
using engine::SavedGameConflictChoice;

/// The copy's snapshot when it opens for the player and holds progress.
std::optional<CloudSaveSnapshot> ProgressOf(const engine::SavedGameCopy& copy, std::string_view playerId) {
    // A copy sealed for another player, damaged or without values gives nothing, so ChooseCopy
    // treats these cases alike.
    CloudSnapshotResult opened = CloudSaveStore::TryOpenSnapshot(copy.data, playerId);
    if (!opened.ok || !opened.snapshot || opened.snapshot->Values.empty())
        return std::nullopt;
    return std::move(opened.snapshot);
}

/// Runs `call` with the provider when it still exists.
template <class Call>
auto Guarded(const std::shared_ptr<GameServicesCloudSaveProvider*>& self, Call call) {
    // The closure holds a weak reference to a shared cell with the provider's address, and the
    // cell goes when the provider does. Locking keeps the cell alive, not the provider, so
    // completions have to arrive on the thread that destroys it.
    return [weak = std::weak_ptr(self), call = std::move(call)](auto&&... args) mutable {
        if (auto alive = weak.lock())
            call(**alive, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

GameServicesCloudSaveProvider::GameServicesCloudSaveProvider(std::shared_ptr<engine::IGameServices> services,
                                                             std::string savedGameName)
    : services_(std::move(services)),
      savedGameName_(std::move(savedGameName)),
      self_(std::make_shared<GameServicesCloudSaveProvider*>(this)) {}

// Catches an account switched outside SignIn. With player p1 kept and p2 now reported, the flag is
// set, and nothing here clears it even if p1 returns. Before the first sign-in, or while signed
// out, there is nothing to compare.
void GameServicesCloudSaveProvider::CheckAccount() {
    if (!playerId_.empty() && services_->IsAuthenticated() && services_->UserId() != playerId_) {
        accountChanged_ = true;
    }
}

void GameServicesCloudSaveProvider::SignIn(SignInCallback done) {
    // When already authenticated, the callback runs before SignIn returns, so callers must be
    // ready for it at once.
    if (services_->IsAuthenticated()) {
        FinishSignIn(done);
        return;
    }
    services_->Authenticate(
        Guarded(self_, [done](GameServicesCloudSaveProvider& self, GameServicesStatus status) {
            if (status != GameServicesStatus::Success) {
                if (done)
                    done(false);
                return;
            }
            self.FinishSignIn(done);
        }));
}

void GameServicesCloudSaveProvider::FinishSignIn(const SignInCallback& done) {
    const std::string id = services_->UserId();
    if (!playerId_.empty() && id != playerId_)
        accountChanged_ = true;
    const bool signedIn = !accountChanged_ && !id.empty();
    // The id is stored only on success, so a different account never replaces the first player.
    if (signedIn) {
        playerId_ = id;
        displayName_ = services_->UserName();
    }
    if (done)
        done(signedIn);
}

void GameServicesCloudSaveProvider::Read(ReadCallback done) {
    CheckAccount();
    if (!services_->IsAuthenticated() || accountChanged_) {
        if (done)
            done(CloudSaveReadResult{false, {}, std::nullopt, std::string(kAccountUnavailable)});
        return;
    }
    // The resolver has its own copy of the player id and does not touch the provider, so it can
    // still answer after the provider is gone and needs no Guarded.
    auto resolver = [playerId = playerId_](const engine::SavedGameCopy& first,
                                           const engine::SavedGameCopy& second) {
        return ChooseCopy(first, second, playerId);
    };
    services_->OpenSavedGame(
        savedGameName_, engine::SavedGameSource::NetworkOnly, std::move(resolver),
        Guarded(self_, [done](GameServicesCloudSaveProvider& self, GameServicesStatus status,
                              std::optional<engine::SavedGameMetadata> game) {
            self.ReadOpened(status, std::move(game), done);
        }));
}

void GameServicesCloudSaveProvider::ReadOpened(GameServicesStatus status,
                                               std::optional<engine::SavedGameMetadata> game,
                                               ReadCallback done) {
    if (status != GameServicesStatus::Success || !game) {
        if (done)
            done(CloudSaveReadResult{false, {}, std::nullopt, GameServicesStatusName(status)});
        return;
    }
    // Kept by value in the closure, because the result must carry it on to Write after this call
    // has ended.
    const engine::SavedGameMetadata opened = *game;
    services_->ReadSavedGame(
        opened, Guarded(self_, [done, opened](GameServicesCloudSaveProvider&, GameServicesStatus readStatus,
                                              std::vector<uint8_t> data) {
            if (!done)
                return;
            // The metadata is set even when the bytes could not be read; only ok tells whether the
            // data counts.
            done(CloudSaveReadResult{readStatus == GameServicesStatus::Success, std::move(data), opened,
                                     GameServicesStatusName(readStatus)});
        }));
}

void GameServicesCloudSaveProvider::Write(const CloudSaveReadResult& readResult, std::vector<uint8_t> data,
                                          double playedTimeSec, WriteCallback done) {
    CheckAccount();
    if (!services_->IsAuthenticated() || accountChanged_) {
        if (done)
            done(false, std::string(kAccountChanged));
        return;
    }
    // Without metadata there is no opened saved game to commit to, so a write needs the result of
    // a read that got that far.
    if (!readResult.metadata) {
        if (done)
            done(false, GameServicesStatusName(GameServicesStatus::BadInputError));
        return;
    }
    const engine::SavedGameUpdate update{std::string(kDescription), playedTimeSec};
    services_->CommitSavedGame(
        *readResult.metadata, update, std::move(data),
        Guarded(self_, [done](GameServicesCloudSaveProvider&, GameServicesStatus status,
                              std::optional<engine::SavedGameMetadata>) {
            if (done)
                done(status == GameServicesStatus::Success, GameServicesStatusName(status));
        }));
}

SavedGameConflictChoice GameServicesCloudSaveProvider::ChooseCopy(const engine::SavedGameCopy& first,
                                                                  const engine::SavedGameCopy& second,
                                                                  std::string_view playerId) {
    // Both copies are opened before any comparison, so one that does not open loses to one with
    // progress, however recent its timestamp is.
    const std::optional<CloudSaveSnapshot> a = ProgressOf(first, playerId);
    const std::optional<CloudSaveSnapshot> b = ProgressOf(second, playerId);
    if (a && b)
        return CloudSaveStore::IsNewer(&*b, &*a) ? SavedGameConflictChoice::Second
                                                 : SavedGameConflictChoice::First;
    if (a)
        return SavedGameConflictChoice::First;
    if (b)
        return SavedGameConflictChoice::Second;
    // Neither copy holds progress, so the services' own times decide: 1000 against 1001 picks the
    // second, 1000 against 1000 the first.
    return second.metadata.lastModifiedUnixMs > first.metadata.lastModifiedUnixMs
               ? SavedGameConflictChoice::Second
               : SavedGameConflictChoice::First;
}

}  // namespace zephrin
