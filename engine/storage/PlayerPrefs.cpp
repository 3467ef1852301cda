/*
 * Keeps the preferences in one process-wide store guarded by a mutex and moves them between memory
 * and the attached file. Opening or reloading clears the store, reads the file within a size limit
 * and decodes it; setters and deletes change only memory, so their effect reaches the disk only
 * through Save. When a bad file could not be put aside, a flag in the store makes Save refuse to
 * replace it until the next load or Close. Public calls take the lock themselves, directly or
 * through another call, so code that already holds it must use the helpers that expect it held.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefsFormat.h"

#include <mutex>
#include <system_error>

namespace engine {
namespace {

// The state shared by all the static methods.
struct Store {
    // Guards every other field. It is not recursive: calling a public method while holding it
    // would deadlock.
    std::mutex mutex;
    // Empty means no file is open; Save and Reload test for this.
    std::filesystem::path file;
    PlayerPrefsFormat::Entries entries;
    /// Set when the file on disk could be neither read nor kept aside: writing over it would lose it.
    bool keepFile = false;
};

// A local static is built on first use, and the language makes that thread-safe, so preferences
// can be used even while other globals are being set up.
Store& TheStore() {
    static Store store;
    return store;
}

// T must be exactly one of the variant's types. There is no conversion: after SetInt stores 120, a
// read as float finds another alternative and gives the default, not 120.0. The result is copied
// out before the lock is released.
template <typename T>
T Get(std::string_view key, T defaultValue) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto found = store.entries.find(key);
    if (found == store.entries.end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

// Replaces the value and its type together, so a key that held a text can become an int.
void Set(std::string_view key, PlayerPrefsFormat::Value value) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.entries.insert_or_assign(std::string(key), std::move(value));
}

/// A damaged file is copied aside before anything can replace it; false when even that failed.
bool KeepDamaged(Store& store, std::string_view bytes, std::string_view problem) {
    // The result decides the caller's keepFile: a copy exists, so the original may be replaced, or
    // it does not, so the original must stay.
    auto kept = AtomicFile::KeepAside(store.file, bytes);
    if (kept) {
        Log::Error(
            Format("PlayerPrefs.Load: the file '{0}' is damaged ({1}); the preferences start empty and "
                   "the damaged file is kept as '{2}'",
                   store.file.string(), problem, kept->string()));
        return true;
    }
    Log::Error(
        Format("PlayerPrefs.Load: the file '{0}' is damaged ({1}); the preferences start empty and "
               "the file is left as it is, not to be saved over",
               store.file.string(), problem));
    return false;
}

/// Reads the attached file into the entries; the caller holds the lock.
bool LoadLocked(Store& store) {
    // Clearing first means each failing return below leaves the store empty. The flag is reset
    // too, so a file repaired on disk can be saved again after Reload.
    store.entries.clear();
    store.keepFile = false;
    // The size is checked before the file is read: a huge file is put aside unread.
    FileText read = BoundedJson::ReadTextQuietly(store.file, JsonFileKind::PlayerFile);
    // No file yet is the normal first start: it counts as success, and Save may create the file.
    if (read.failure == FileText::Failure::Missing) {
        return true;
    }
    if (read.failure == FileText::Failure::TooLarge) {
        store.keepFile = !KeepDamaged(store, {}, "it " + read.problem);
        return false;
    }
    // The file is there but gave no bytes, so there is nothing to copy aside and the original has
    // to be protected.
    if (!read.text) {
        Log::Error(
            Format("PlayerPrefs.Load: the file '{0}' cannot be read; the preferences start empty and "
                   "the file is left as it is, not to be saved over",
                   store.file.string()));
        store.keepFile = true;
        return false;
    }
    std::string problem;
    // Decoding is all or nothing: one bad entry rejects the file, so the store never holds half of
    // it.
    std::optional<PlayerPrefsFormat::Entries> entries = PlayerPrefsFormat::Decode(*read.text, problem);
    if (!entries) {
        store.keepFile = !KeepDamaged(store, *read.text, problem);
        return false;
    }
    store.entries = *std::move(entries);
    return true;
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& file) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Set before loading, since LoadLocked reads the path from the store. It stays attached when
    // loading fails, so a later Save can still write there unless keepFile is set.
    store.file = file;
    // Saves killed midway leave their temporary files behind; nothing else ever removes them.
    AtomicFile::RemoveOrphans(file);
    return LoadLocked(store);
}

bool PlayerPrefs::OpenDefault() {
    // Takes no lock here because Open takes it.
    return Open(DataFolder::Path() / "playerprefs.json");
}

void PlayerPrefs::Close() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.file.clear();
    store.entries.clear();
    store.keepFile = false;
}

bool PlayerPrefs::Reload() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Without a file the entries are still dropped, and the false tells the caller nothing was
    // read.
    if (store.file.empty()) {
        store.entries.clear();
        return false;
    }
    return LoadLocked(store);
}

std::filesystem::path PlayerPrefs::FilePath() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.file;
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    // The type of the default selects the variant alternative, so it must stay int32_t here.
    return Get(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get(key, defaultValue);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // The default becomes a std::string because that, not string_view, is the type the variant
    // holds.
    return Get(key, std::string(defaultValue));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool PlayerPrefs::Has(std::string_view key) {
    // The lock is released before this returns, so another thread may remove the key before a
    // following read.
    return TypeOf(key) != PrefType::None;
}

PrefType PlayerPrefs::TypeOf(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // The index is shifted by one to leave 0 for None: an int has index 0 and gives 1 (Int), a
    // text has index 2 and gives 3 (String).
    auto found = store.entries.find(key);
    if (found == store.entries.end()) {
        return PrefType::None;
    }
    // The variant's alternatives are int, float, string, in the order of PrefType after None.
    return static_cast<PrefType>(found->second.index() + 1);
}

// Returns copies taken under the lock, so the caller may delete keys while going through the list.
std::vector<std::string> PlayerPrefs::Keys() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    std::vector<std::string> keys;
    keys.reserve(store.entries.size());
    for (const auto& entry : store.entries) {
        keys.push_back(entry.first);
    }
    return keys;
}

void PlayerPrefs::Delete(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // An absent key is simply ignored.
    if (auto found = store.entries.find(key); found != store.entries.end()) {
        store.entries.erase(found);
    }
}

void PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // The file stays attached and untouched; a Save after this writes an empty list.
    store.entries.clear();
}

bool PlayerPrefs::Save() {
    // The lock is held until the write ends, so the file matches one state of the entries, and
    // other calls wait for the disk meanwhile.
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (store.file.empty()) {
        return false;
    }
    if (store.keepFile) {
        Log::Error(
            Format("PlayerPrefs.Save: the unreadable file '{0}' is not saved over", store.file.string()));
        return false;
    }
    const std::string text = PlayerPrefsFormat::Encode(store.entries);
    // A file the next start would refuse as too large would cost the player every preference.
    const std::size_t limit = BoundedJson::LimitsOf(JsonFileKind::PlayerFile).maxBytes;
    // Checked before the disk is touched. A text of exactly the limit is still written.
    if (text.size() > limit) {
        Log::Error(
            Format("PlayerPrefs.Save: the preferences take {0} bytes, more than the limit of {1} of a "
                   "preference file; '{2}' is left as it was",
                   text.size(), limit, store.file.string()));
        return false;
    }
    // With an error code create_directories does not throw; the code is not examined, and success
    // is judged by the write that follows.
    std::error_code error;
    std::filesystem::create_directories(store.file.parent_path(), error);
    if (!AtomicFile::Write(store.file, text)) {
        Log::Error(
            Format("PlayerPrefs.Save: the preferences could not be written to '{0}'", store.file.string()));
        return false;
    }
    return true;
}

}  // namespace engine
