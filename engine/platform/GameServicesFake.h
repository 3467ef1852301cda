#pragma once

#include "engine/platform/GameServices.h"

#include <cstddef>
#include <map>

namespace engine {

/// How the fake answers one kind of request.
enum class GameServicesFakeReply : int32_t {
    Answer = 0,  ///< does the work and answers as real services would
    Fail,        ///< answers with the failure status (NetworkError unless set)
    TimeOut,     ///< answers with TimeoutError
    Never,       ///< holds the request unanswered until ReleaseHeld
};

/// Scriptable game services for tests. Answers go through MainThreadQueue like the real ones, so a
/// test drains the queue (or runs frames) to deliver them. It can deny sign-in, never answer, fail
/// or time out any request, hold two conflicting copies of a saved game and switch accounts while
/// signed in. Requests answered after the fake is gone still complete safely.
class GameServicesFake final : public IGameServices {
public:
    struct Calls {
        int authenticate = 0;
        int open = 0;
        int read = 0;
        int commit = 0;
    };

    GameServicesFake();
    /// Held requests are dropped unanswered; answers already queued still arrive.
    ~GameServicesFake() override;
    GameServicesFake(const GameServicesFake&) = delete;
    GameServicesFake& operator=(const GameServicesFake&) = delete;

    bool IsAuthenticated() const override;
    std::string UserId() const override;
    std::string UserName() const override;
    void Authenticate(StatusCallback done) override;
    void OpenSavedGame(const std::string& name, SavedGameSource source, SavedGameConflictResolver resolver,
                       OpenCallback done) override;
    void ReadSavedGame(const SavedGameMetadata& game, ReadCallback done) override;
    void CommitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                         std::vector<uint8_t> data, OpenCallback done) override;

    /// The account that the next sign-in signs in (default "player-1", "Player One").
    void SetPlayer(std::string id, std::string name);
    /// Another account takes over at once, staying signed in (as when the player switches in the
    /// system settings while the game runs).
    void SwitchAccount(std::string id, std::string name);
    void SignOut();
    void SetSignInReply(GameServicesFakeReply reply);
    void SetOpenReply(GameServicesFakeReply reply);
    void SetReadReply(GameServicesFakeReply reply);
    void SetCommitReply(GameServicesFakeReply reply);
    /// The status of a Fail reply (any but Success).
    void SetFailureStatus(GameServicesStatus status);
    /// The clock of modification times, UTC milliseconds.
    void SetNowUnixMs(int64_t nowUnixMs);

    /// Stores a copy under its metadata's name, as another device would have written it.
    void PutSavedGame(SavedGameCopy copy);
    /// The next open of the first copy's name meets these two copies; the resolver's choice is
    /// then stored and opened.
    void OfferConflict(SavedGameCopy first, SavedGameCopy second);
    /// Answers every held request as an Answer reply would, in the order they came.
    void ReleaseHeld();

    std::optional<SavedGameCopy> SavedGame(const std::string& name) const;
    Calls calls() const;
    std::size_t HeldCount() const;
    std::optional<SavedGameConflictChoice> lastConflictChoice() const;
    std::optional<SavedGameSource> lastOpenSource() const;
    std::optional<SavedGameUpdate> lastUpdate() const;

    struct State;

private:
    void Dispatch(GameServicesFakeReply reply, std::function<void()> answer,
                  std::function<void(GameServicesStatus)> fail);

    std::shared_ptr<State> state_;
};

}  // namespace engine
