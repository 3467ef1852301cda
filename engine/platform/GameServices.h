#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a game-services request ended.
enum class GameServicesStatus : int32_t {
    Success = 0,
    Canceled,
    NotAuthenticated,
    NetworkError,
    TimeoutError,
    BadInputError,
    InternalError,
};

/// The status's name, as shown in logs ("Success", "NetworkError", ...).
const char* GameServicesStatusName(GameServicesStatus status);

/// Where an opened saved game is read from.
enum class SavedGameSource : int32_t { CacheOrNetwork = 0, NetworkOnly = 1 };

/// What the services know about one saved game. A saved game must be opened before it is read or
/// written; the open hands out a handle that one commit uses up.
struct SavedGameMetadata {
    std::string name;
    std::string description;
    /// Total played time the game reported with its last write, in seconds.
    double playedTimeSec = 0.0;
    /// When the saved game was last written, UTC milliseconds since 1970; 0 when never written.
    int64_t lastModifiedUnixMs = 0;
    /// The open this metadata came from; 0 when it came from no open.
    uint64_t openHandle = 0;
};

/// One stored copy of a saved game.
struct SavedGameCopy {
    SavedGameMetadata metadata;
    std::vector<uint8_t> data;
};

/// Which copy wins when the services hold two copies of one saved game.
enum class SavedGameConflictChoice : int32_t { First = 0, Second = 1 };

/// Called on the main thread when an open meets two copies; the open then completes with the
/// chosen one.
using SavedGameConflictResolver =
    std::function<SavedGameConflictChoice(const SavedGameCopy& first, const SavedGameCopy& second)>;

/// The metadata a commit sets.
struct SavedGameUpdate {
    std::string description;
    double playedTimeSec = 0.0;
};

/// The phone's game services: sign-in, the player's id and name, and saved games with metadata and
/// conflicting copies. Every completion is delivered through MainThreadQueue, never inside the call
/// that started the request, so callers handle them on the main thread after the next drain.
class IGameServices {
public:
    using StatusCallback = std::function<void(GameServicesStatus)>;
    using OpenCallback = std::function<void(GameServicesStatus, std::optional<SavedGameMetadata>)>;
    using ReadCallback = std::function<void(GameServicesStatus, std::vector<uint8_t>)>;

    virtual ~IGameServices() = default;

    virtual bool IsAuthenticated() const = 0;
    /// The signed-in player's id; empty when nobody is signed in.
    virtual std::string UserId() const = 0;
    /// The signed-in player's display name; empty when nobody is signed in.
    virtual std::string UserName() const = 0;

    virtual void Authenticate(StatusCallback done) = 0;
    /// Opens the saved game of that name, creating it empty when there is none. A conflict is put
    /// to `resolver`; without one the first copy wins.
    virtual void OpenSavedGame(const std::string& name, SavedGameSource source,
                               SavedGameConflictResolver resolver, OpenCallback done) = 0;
    /// The bytes of a saved game opened by OpenSavedGame.
    virtual void ReadSavedGame(const SavedGameMetadata& game, ReadCallback done) = 0;
    /// Replaces the bytes and metadata of a saved game opened by OpenSavedGame; uses up the open.
    virtual void CommitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                                 std::vector<uint8_t> data, OpenCallback done) = 0;
};

/// The game services the game uses: the local one over the data folder, unless a test has put
/// another in its place. Main thread only.
class GameServices {
public:
    static std::shared_ptr<IGameServices> Current();
    /// Replaces the services; nullptr puts a fresh local implementation back.
    static void SetCurrent(std::shared_ptr<IGameServices> services);
};

}  // namespace engine
