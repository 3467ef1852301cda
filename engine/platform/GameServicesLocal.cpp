/*
 * Keeps each saved game as one JSON file on this device. An open loads the file into memory under
 * a new handle, reads are served from that copy, and a commit writes a whole new file and spends
 * the handle. The work is done inside the call itself; only the callback waits for
 * MainThreadQueue. The sign-in flag and the table of open games have no lock, so calls must come
 * from one thread. Damaged files are kept aside and open as empty games.
 */
#include "engine/platform/GameServicesLocal.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefsFormat.h"

#include <chrono>
#include <cmath>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Encode writes this and the version, and Decode demands both. Changing either makes every file
// already on disk count as damaged, unless Decode learns to accept the old values.
constexpr const char* kFormat = "zephrin.savedgame";
constexpr int kVersion = 1;

std::string ToText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> ToBytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// NaN and infinity have no JSON number form: they would be written as null, which Decode then
// refuses. Commits are therefore checked with this too, not only loads.
bool IsValidPlayedTime(double seconds) {
    return std::isfinite(seconds) && seconds >= 0.0;
}

/// The saved game of a file text; nothing, with the reason, when the text is damaged.
std::optional<SavedGameCopy> Decode(std::string_view text, const std::string& name,
                                    const std::filesystem::path& file, std::string& problem) {
    // A refusal by the depth limit is logged with the file's name; the file then counts as damaged.
    std::string notJson;
    const auto json = BoundedJson::ParseWithin(text, file.string(), JsonFileKind::PlayerFile,
                                               "GameServicesLocal.Open", notJson);
    if (!json || !json->is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    // This is a const object, where operator[] on a missing key is undefined, so each test below
    // calls contains first. Keep that order when adding a field.
    const auto& j = *json;
    // Compared as JSON values: a mistyped field is damage, never a thrown error.
    if (!j.contains("format") || j["format"] != kFormat || !j.contains("version") || j["version"] != kVersion) {
        problem = "unknown format or version";
        return std::nullopt;
    }
    // The stored name must equal the requested one, so a file for "slot1" renamed to
    // slot2.savedgame is refused when "slot2" is opened.
    if (!j.contains("name") || !j["name"].is_string() || j["name"] != name || !j.contains("description") ||
        !j["description"].is_string() || !j.contains("playedTimeSec") || !j["playedTimeSec"].is_number() ||
        !j.contains("lastModifiedUnixMs") || !j["lastModifiedUnixMs"].is_number_integer() ||
        !j.contains("data") || !j["data"].is_string()) {
        problem = "missing or mistyped fields";
        return std::nullopt;
    }
    SavedGameCopy copy;
    copy.metadata.name = name;
    copy.metadata.description = j["description"].get<std::string>();
    copy.metadata.playedTimeSec = j["playedTimeSec"].get<double>();
    copy.metadata.lastModifiedUnixMs = j["lastModifiedUnixMs"].get<int64_t>();
    const auto data = PlayerPrefsFormat::Base64Decode(j["data"].get<std::string>());
    // Types alone are not enough: a negative time is a valid JSON number, and a string need not be
    // valid Base64.
    if (!data || !IsValidPlayedTime(copy.metadata.playedTimeSec) || copy.metadata.lastModifiedUnixMs < 0) {
        problem = "invalid data or metadata";
        return std::nullopt;
    }
    copy.data = ToBytes(*data);
    return copy;
}

std::string Encode(const SavedGameCopy& copy) {
    // The ordered variant keeps fields in the order they are set, so format and version come first
    // in the file.
    nlohmann::ordered_json j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["name"] = copy.metadata.name;
    j["description"] = copy.metadata.description;
    j["playedTimeSec"] = copy.metadata.playedTimeSec;
    j["lastModifiedUnixMs"] = copy.metadata.lastModifiedUnixMs;
    // Base64, because arbitrary bytes are not valid JSON text.
    j["data"] = PlayerPrefsFormat::Base64Encode(ToText(copy.data));
    // The description is the game's text: replace bad UTF-8 rather than fail the write.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

GameServicesLocal::GameServicesLocal(Options options) : options_(std::move(options)) {}

std::string GameServicesLocal::UserId() const {
    return signedIn_ ? options_.playerId : std::string();
}

std::string GameServicesLocal::UserName() const {
    return signedIn_ ? options_.playerName : std::string();
}

void GameServicesLocal::Authenticate(StatusCallback done) {
    // Set at once, not in the callback, so an open made straight after this call is already
    // accepted.
    signedIn_ = true;
    MainThreadQueue::Post([done = std::move(done)] {
        if (done)
            done(GameServicesStatus::Success);
    });
}

// The name becomes part of a file name, so only ASCII letters, digits, dot, underscore and hyphen
// pass. "slot-1" is accepted; "a/b" is refused for its separator and ".." for its leading dot.
// With 100 characters at most, the file name with its ".savedgame" ending stays within 110.
bool GameServicesLocal::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Does not check the name itself. Opens validate it first, and commits accept only a name that
// matches an open entry.
std::filesystem::path GameServicesLocal::FileOf(std::string_view name) const {
    const std::filesystem::path folder =
        options_.folder.empty() ? DataFolder::Path() / "savedgames" : options_.folder;
    return folder / (std::string(name) + ".savedgame");
}

int64_t GameServicesLocal::NowUnixMs() const {
    if (options_.nowUnixMs)
        return options_.nowUnixMs();
    using namespace std::chrono;
    // system_clock counts from 1970 in UTC, as the stored field requires.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Always gives a copy, empty at worst. A missing file is normal and not logged; an unreadable one
// is logged and left in place; one that is too large or fails Decode is logged and kept aside.
SavedGameCopy GameServicesLocal::Load(const std::string& name) const {
    SavedGameCopy empty;
    empty.metadata.name = name;
    const std::filesystem::path file = FileOf(name);
    // Commits killed midway leave their temporary files beside the saved game; nothing else removes them.
    AtomicFile::RemoveOrphans(file);
    // The size is checked before a byte is read: a huge file is put aside unread.
    const FileText read = BoundedJson::ReadTextQuietly(file, JsonFileKind::PlayerFile);
    if (read.failure == FileText::Failure::Missing)
        return empty;
    std::string problem;
    if (read.failure == FileText::Failure::TooLarge) {
        problem = Format("the file '{0}' {1}", file.string(), read.problem);
    } else if (!read.text) {
        // No text, yet neither missing nor too large: the content was never seen, so the file is
        // not treated as damaged.
        Log::Error(Format("GameServicesLocal.Open: saved game '{0}': the file '{1}' {2}; it opens empty.",
                          name, file.string(), read.problem));
        return empty;
    } else if (auto copy = Decode(*read.text, name, file, problem)) {
        return std::move(*copy);
    }
    Log::Error(Format("GameServicesLocal.Open: saved game '{0}' is damaged ({1}); it is kept aside.", name,
                      problem));
    // A file that was too large has no text to hand over, so an empty view is passed instead.
    AtomicFile::KeepAside(file, read.text ? std::string_view(*read.text) : std::string_view());
    return empty;
}

GameServicesStatus GameServicesLocal::Store(const SavedGameCopy& copy) const {
    const std::filesystem::path file = FileOf(copy.metadata.name);
    std::error_code error;
    // The error_code form reports failure instead of throwing, and a folder that already exists is
    // no error. The first commit creates the folder this way.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        Log::Error(Format("GameServicesLocal.Commit: cannot create {0}: {1}", file.parent_path().string(),
                          error.message()));
        return GameServicesStatus::InternalError;
    }
    return AtomicFile::Write(file, Encode(copy)) ? GameServicesStatus::Success
                                                 : GameServicesStatus::InternalError;
}

// There is only one copy, on disk, so the source makes no difference and the resolver is never
// called.
void GameServicesLocal::OpenSavedGame(const std::string& name, SavedGameSource /*source*/,
                                      SavedGameConflictResolver /*resolver*/, OpenCallback done) {
    GameServicesStatus status = GameServicesStatus::Success;
    std::optional<SavedGameMetadata> metadata;
    if (!signedIn_) {
        status = GameServicesStatus::NotAuthenticated;
    } else if (!IsValidName(name)) {
        status = GameServicesStatus::BadInputError;
    } else {
        // A new open replaces an older one of the same game, so reads never pile up.
        std::erase_if(open_, [&name](const auto& entry) { return entry.second.metadata.name == name; });
        // From here the open succeeds, even for a new or damaged game. A new name gets no file
        // until its first commit.
        SavedGameCopy copy = Load(name);
        // The first handle is 1, so default metadata with handle 0 matches no entry. A handle from
        // an earlier open of this game was erased above and now gets BadInputError.
        copy.metadata.openHandle = ++lastHandle_;
        metadata = copy.metadata;
        open_[lastHandle_] = std::move(copy);
    }
    // `mutable` lets the callback receive the captured metadata by move, which is fine because a
    // queued completion is meant to run once.
    MainThreadQueue::Post([done = std::move(done), status, metadata = std::move(metadata)]() mutable {
        if (done)
            done(status, std::move(metadata));
    });
}

void GameServicesLocal::ReadSavedGame(const SavedGameMetadata& game, ReadCallback done) {
    GameServicesStatus status = GameServicesStatus::Success;
    std::vector<uint8_t> data;
    const auto it = open_.find(game.openHandle);
    if (!signedIn_) {
        // The name is compared as well as the handle, so metadata altered after the open is
        // refused.
        status = GameServicesStatus::NotAuthenticated;
    } else if (it == open_.end() || it->second.metadata.name != game.name) {
        status = GameServicesStatus::BadInputError;
    } else {
        // Copied, not moved, so the same handle can be read again. These are the bytes loaded at
        // the open, not a fresh look at the file.
        data = it->second.data;
    }
    MainThreadQueue::Post([done = std::move(done), status, data = std::move(data)]() mutable {
        if (done)
            done(status, std::move(data));
    });
}

void GameServicesLocal::CommitSavedGame(const SavedGameMetadata& game, const SavedGameUpdate& update,
                                        std::vector<uint8_t> data, OpenCallback done) {
    GameServicesStatus status = GameServicesStatus::Success;
    std::optional<SavedGameMetadata> written;
    const auto it = open_.find(game.openHandle);
    if (!signedIn_) {
        status = GameServicesStatus::NotAuthenticated;
    } else if (it == open_.end() || it->second.metadata.name != game.name ||
               !IsValidPlayedTime(update.playedTimeSec)) {
        // The handle stays open here: after a played time of -1 is refused, the caller can commit
        // again with a correct one.
        status = GameServicesStatus::BadInputError;
    } else {
        SavedGameCopy copy;
        copy.metadata.name = game.name;
        copy.metadata.description = update.description;
        copy.metadata.playedTimeSec = update.playedTimeSec;
        copy.metadata.lastModifiedUnixMs = NowUnixMs();
        copy.data = std::move(data);
        status = Store(copy);
        // The handle is spent even when Store failed, so a retry needs a new open.
        open_.erase(it);
        // On failure `written` stays empty. On success its handle is the default 0, so it cannot
        // be used for another commit.
        if (status == GameServicesStatus::Success)
            written = copy.metadata;
    }
    MainThreadQueue::Post([done = std::move(done), status, written = std::move(written)]() mutable {
        if (done)
            done(status, std::move(written));
    });
}

}  // namespace engine
