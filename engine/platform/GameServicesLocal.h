#pragma once

#include "engine/platform/GameServices.h"

#include <filesystem>
#include <map>

namespace engine {

/// Game services without a phone behind them: sign-in always succeeds as one local player, and
/// each saved game is one file "<name>.savedgame" in a folder (by default "savedgames" in the data
/// folder), written atomically. The file is JSON:
///   {"format": "zephrin.savedgame", "version": 1, "name": "...", "description": "...",
///    "playedTimeSec": 12.5, "lastModifiedUnixMs": 1700000000000, "data": "<Base64 bytes>"}
/// A damaged file (also one over the player-file size limit, put aside unread) opens as an empty
/// saved game, logs an error and is kept aside as "<file>.damaged-<n>", so the next commit never
/// overwrites it. There are never two copies. Opening a game first removes the temporary files
/// that commits killed midway left beside its file (AtomicFile::RemoveOrphans).
class GameServicesLocal final : public IGameServices {
public:
    struct Options {
        /// Where the files live; empty means "savedgames" in the data folder.
        std::filesystem::path folder;
        std::string playerId = "local-player";
        std::string playerName = "Player";
        /// UTC milliseconds since 1970 for modification times; the system clock when empty.
        std::function<int64_t()> nowUnixMs;
    };

    GameServicesLocal() : GameServicesLocal(Options{}) {}
    explicit GameServicesLocal(Options options);

    bool IsAuthenticated() const override { return signedIn_; }
    std::string UserId() const override;
    std::string UserName() const override;

    void Authenticate(StatusCallback done) override;
    void OpenSavedGame(const std::string& name, SavedGameSource source, SavedGameConflictResolver resolver,
                       OpenCallback done) override;
    void ReadSavedGame(const SavedGameMetadata& game, ReadCallback done) override;
    void CommitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                         std::vector<uint8_t> data, OpenCallback done) override;

    /// A name is a file name of letters, digits, '.', '_' and '-', not starting with '.', 1..100 long.
    static bool IsValidName(std::string_view name);
    /// The file of a saved game (the name is not checked).
    std::filesystem::path FileOf(std::string_view name) const;

private:
    SavedGameCopy Load(const std::string& name) const;
    GameServicesStatus Store(const SavedGameCopy& copy) const;
    int64_t NowUnixMs() const;

    Options options_;
    bool signedIn_ = false;
    uint64_t lastHandle_ = 0;
    /// Open saved games by handle, as they were when opened.
    std::map<uint64_t, SavedGameCopy> open_;
};

}  // namespace engine
