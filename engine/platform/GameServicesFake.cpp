/*
 * Plays the game services in memory, following replies set by a test. Each request counts itself
 * and packs its work into one closure and its failure into another; Dispatch then uses the
 * scripted reply to choose which is queued or held. Sign-in and handle checks run with the answer,
 * not with the request, so they see the state of that later moment. The closures share ownership
 * of the state and never touch the fake itself, so queued answers can outlive it. An open has to
 * be answered before a read or commit can find its handle.
 */
#include "engine/platform/GameServicesFake.h"

#include "engine/platform/MainThreadQueue.h"

#include <utility>

namespace engine {

struct GameServicesFake::State {
    // The account the next sign-in will take. userId and userName below are the account signed in
    // now, so changing the player does not disturb a running session.
    std::string playerId = "player-1";
    std::string playerName = "Player One";
    std::string userId;
    std::string userName;
    bool signedIn = false;
    GameServicesFakeReply signInReply = GameServicesFakeReply::Answer;
    GameServicesFakeReply openReply = GameServicesFakeReply::Answer;
    GameServicesFakeReply readReply = GameServicesFakeReply::Answer;
    GameServicesFakeReply commitReply = GameServicesFakeReply::Answer;
    GameServicesStatus failureStatus = GameServicesStatus::NetworkError;
    int64_t nowUnixMs = 1'700'000'000'000;
    std::map<std::string, SavedGameCopy> saved;
    // Keyed by the first copy's name; one open uses up the entry.
    std::map<std::string, std::pair<SavedGameCopy, SavedGameCopy>> conflicts;
    // Copies taken when each game was opened, by handle. Reads are served from here, so they do
    // not see what is stored after the open.
    std::map<uint64_t, SavedGameCopy> open;
    uint64_t lastHandle = 0;
    std::vector<std::function<void()>> held;
    Calls calls;
    std::optional<SavedGameConflictChoice> lastChoice;
    std::optional<SavedGameSource> lastSource;
    std::optional<SavedGameUpdate> lastUpdate;

    // Settles a waiting conflict first, then copies the stored game under a new handle. A name
    // with nothing stored opens empty and is not added to `saved` here.
    SavedGameCopy OpenCopy(const std::string& name, const SavedGameConflictResolver& resolver) {
        SavedGameCopy copy;
        copy.metadata.name = name;
        if (auto conflict = conflicts.find(name); conflict != conflicts.end()) {
            const auto& [first, second] = conflict->second;
            lastChoice = resolver ? resolver(first, second) : SavedGameConflictChoice::First;
            saved[name] = lastChoice == SavedGameConflictChoice::Second ? second : first;
            // `first` and `second` refer into this entry, so it may be erased only after the
            // chosen copy has been stored.
            conflicts.erase(conflict);
        }
        if (auto it = saved.find(name); it != saved.end())
            copy = it->second;
        // Set again because the assignment above replaced the name, and the second copy of a
        // conflict may carry a different one.
        copy.metadata.name = name;
        // Handles start at 1, so 0, the mark of metadata that came from no open, is never found.
        copy.metadata.openHandle = ++lastHandle;
        open[lastHandle] = copy;
        return copy;
    }
};

GameServicesFake::GameServicesFake() : state_(std::make_shared<State>()) {}

// Held answers own the state; dropping them breaks that cycle.
GameServicesFake::~GameServicesFake() {
    state_->held.clear();
}

bool GameServicesFake::IsAuthenticated() const {
    return state_->signedIn;
}
std::string GameServicesFake::UserId() const {
    return state_->signedIn ? state_->userId : std::string();
}
std::string GameServicesFake::UserName() const {
    return state_->signedIn ? state_->userName : std::string();
}

// Exactly one of the two closures is used. With Fail or TimeOut the answer is dropped without
// running, so a failed commit stores nothing and a failed sign-in signs nobody in.
void GameServicesFake::Dispatch(GameServicesFakeReply reply, std::function<void()> answer,
                                std::function<void(GameServicesStatus)> fail) {
    switch (reply) {
        case GameServicesFakeReply::Answer:
            MainThreadQueue::Post(std::move(answer));
            return;
        case GameServicesFakeReply::Never:
            state_->held.push_back(std::move(answer));
            return;
        case GameServicesFakeReply::Fail:
            // The status is copied now, so a later SetFailureStatus does not change a failure
            // already queued.
            MainThreadQueue::Post([fail = std::move(fail), status = state_->failureStatus] { fail(status); });
            return;
        case GameServicesFakeReply::TimeOut:
            MainThreadQueue::Post([fail = std::move(fail)] { fail(GameServicesStatus::TimeoutError); });
            return;
    }
}

void GameServicesFake::Authenticate(StatusCallback done) {
    ++state_->calls.authenticate;
    // Captures the shared state rather than `this`, which may be gone when the queue drains.
    // `done` is copied because the failure closure needs it too.
    auto answer = [state = state_, done] {
        state->signedIn = true;
        // Read when the answer runs, so a SetPlayer made after the request but before the drain
        // still decides who is signed in.
        state->userId = state->playerId;
        state->userName = state->playerName;
        if (done)
            done(GameServicesStatus::Success);
    };
    Dispatch(state_->signInReply, std::move(answer), [done](GameServicesStatus status) {
        if (done)
            done(status);
    });
}

void GameServicesFake::OpenSavedGame(const std::string& name, SavedGameSource source,
                                     SavedGameConflictResolver resolver, OpenCallback done) {
    ++state_->calls.open;
    state_->lastSource = source;
    auto answer = [state = state_, name, resolver = std::move(resolver), done] {
        if (!state->signedIn) {
            if (done)
                done(GameServicesStatus::NotAuthenticated, std::nullopt);
            return;
        }
        // The resolver runs in here, so it is called from the queued answer and before `done`.
        SavedGameCopy copy = state->OpenCopy(name, resolver);
        if (done)
            done(GameServicesStatus::Success, copy.metadata);
    };
    Dispatch(state_->openReply, std::move(answer), [done](GameServicesStatus status) {
        if (done)
            done(status, std::nullopt);
    });
}

void GameServicesFake::ReadSavedGame(const SavedGameMetadata& game, ReadCallback done) {
    ++state_->calls.read;
    auto answer = [state = state_, game, done] {
        // Being signed out is reported ahead of an unknown handle. The read leaves the handle
        // open, so it can be repeated or followed by a commit.
        const auto it = state->open.find(game.openHandle);
        if (!state->signedIn) {
            if (done)
                done(GameServicesStatus::NotAuthenticated, {});
        } else if (it == state->open.end()) {
            if (done)
                done(GameServicesStatus::BadInputError, {});
        } else if (done) {
            done(GameServicesStatus::Success, it->second.data);
        }
    };
    Dispatch(state_->readReply, std::move(answer), [done](GameServicesStatus status) {
        if (done)
            done(status, {});
    });
}

void GameServicesFake::CommitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                                       std::vector<uint8_t> data, OpenCallback done) {
    ++state_->calls.commit;
    auto answer = [state = state_, game, update, data = std::move(data), done] {
        const auto it = state->open.find(game.openHandle);
        if (!state->signedIn || it == state->open.end()) {
            const auto status =
                state->signedIn ? GameServicesStatus::BadInputError : GameServicesStatus::NotAuthenticated;
            if (done)
                done(status, std::nullopt);
            return;
        }
        SavedGameCopy& stored = state->saved[game.name];
        // The last value is the handle: 0 means the returned metadata cannot be committed again
        // without a new open.
        stored.metadata = {game.name, update.description, update.playedTimeSec, state->nowUnixMs, 0};
        stored.data = data;
        state->lastUpdate = update;
        // Spends the handle: if handle 3 is committed twice, the second answer is BadInputError.
        state->open.erase(it);
        if (done)
            done(GameServicesStatus::Success, stored.metadata);
    };
    Dispatch(state_->commitReply, std::move(answer), [done](GameServicesStatus status) {
        if (done)
            done(status, std::nullopt);
    });
}

void GameServicesFake::SetPlayer(std::string id, std::string name) {
    state_->playerId = std::move(id);
    state_->playerName = std::move(name);
}

void GameServicesFake::SwitchAccount(std::string id, std::string name) {
    // Passes copies, because both strings are moved into the signed-in fields below.
    SetPlayer(id, name);
    state_->signedIn = true;
    state_->userId = std::move(id);
    state_->userName = std::move(name);
}

// Saved games and open handles stay, so a handle opened earlier works again after the next
// sign-in.
void GameServicesFake::SignOut() {
    state_->signedIn = false;
    state_->userId.clear();
    state_->userName.clear();
}

void GameServicesFake::SetSignInReply(GameServicesFakeReply reply) {
    state_->signInReply = reply;
}
void GameServicesFake::SetOpenReply(GameServicesFakeReply reply) {
    state_->openReply = reply;
}
void GameServicesFake::SetReadReply(GameServicesFakeReply reply) {
    state_->readReply = reply;
}
void GameServicesFake::SetCommitReply(GameServicesFakeReply reply) {
    state_->commitReply = reply;
}

void GameServicesFake::SetFailureStatus(GameServicesStatus status) {
    // Success is ignored and the earlier status kept; otherwise a Fail reply would report success
    // without having done the work.
    if (status != GameServicesStatus::Success)
        state_->failureStatus = status;
}

void GameServicesFake::SetNowUnixMs(int64_t nowUnixMs) {
    state_->nowUnixMs = nowUnixMs;
}

void GameServicesFake::PutSavedGame(SavedGameCopy copy) {
    // A handle from elsewhere means nothing here; OpenCopy gives out a new one.
    copy.metadata.openHandle = 0;
    const std::string name = copy.metadata.name;
    state_->saved[name] = std::move(copy);
}

void GameServicesFake::OfferConflict(SavedGameCopy first, SavedGameCopy second) {
    // Copied first, because the moves below can empty the name before it is used as the key. A
    // second offer under the same name replaces the first.
    const std::string name = first.metadata.name;
    state_->conflicts[name] = {std::move(first), std::move(second)};
}

void GameServicesFake::ReleaseHeld() {
    // The list is emptied before posting, so HeldCount is 0 at once, though the answers do their
    // work only when the queue runs them.
    for (auto& answer : std::exchange(state_->held, {})) MainThreadQueue::Post(std::move(answer));
}

// Shows stored games only; copies waiting in a conflict appear once an open has settled it.
std::optional<SavedGameCopy> GameServicesFake::SavedGame(const std::string& name) const {
    const auto it = state_->saved.find(name);
    if (it == state_->saved.end())
        return std::nullopt;
    return it->second;
}

GameServicesFake::Calls GameServicesFake::calls() const {
    return state_->calls;
}
std::size_t GameServicesFake::HeldCount() const {
    return state_->held.size();
}
std::optional<SavedGameConflictChoice> GameServicesFake::lastConflictChoice() const {
    return state_->lastChoice;
}
std::optional<SavedGameSource> GameServicesFake::lastOpenSource() const {
    return state_->lastSource;
}
std::optional<SavedGameUpdate> GameServicesFake::lastUpdate() const {
    return state_->lastUpdate;
}

}  // namespace engine
