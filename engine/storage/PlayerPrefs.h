#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The kind of value a stored preference holds.
enum class PrefType : int32_t { None = 0, Int = 1, Float = 2, String = 3 };

/// Plain stored preferences: typed entries (int, float, text) kept in memory and written to one
/// file by Save. Reading a key under another type than it was stored with gives the default.
///
/// The file is JSON, entries sorted by key so equal contents give equal files:
///   {"format": "zephrin.playerprefs", "version": 1,
///    "entries": [{"key": "coins", "type": "int", "value": 120},
///                {"key": "volume", "type": "float", "value": "0.8"},
///                {"key": "name", "type": "string", "value": "Ann"}]}
/// Floats are the shortest text that reads back to the same bits ("-0", "1e-45", "inf", "-inf");
/// a NaN is "nan:" and its 8 hexadecimal bit digits, so its payload survives. A key or text that is
/// not valid UTF-8 is written as {"base64": "..."} instead of a JSON string; NUL bytes are kept.
///
/// Save is atomic (temporary file, fsync, rename, fsync of the folder). A missing file loads as
/// empty. A damaged file loads as empty, logs "PlayerPrefs.Load: ..." and is kept aside as
/// "<file>.damaged-<n>" (first unused n), so no later Save overwrites it.
///
/// Until a file is open the entries live in memory only and Save returns false. Thread-safe.
class PlayerPrefs {
public:
    /// Attaches the file and loads it, replacing what is in memory; first removes the temporary
    /// files that killed saves left beside it (AtomicFile::RemoveOrphans). False when the file was
    /// damaged or unreadable (the store is then empty).
    static bool Open(const std::filesystem::path& file);
    /// Opens "playerprefs.json" in the data folder (DataFolder::Path()).
    static bool OpenDefault();
    /// Detaches the file and forgets every entry; nothing is saved.
    static void Close();
    /// Drops the entries in memory and reads the attached file again, as a restarted process would.
    static bool Reload();
    /// The attached file; empty when none is open.
    static std::filesystem::path FilePath();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool Has(std::string_view key);
    /// The type the key was stored with; None when absent.
    static PrefType TypeOf(std::string_view key);
    /// Every key, in byte order.
    static std::vector<std::string> Keys();
    static void Delete(std::string_view key);
    static void DeleteAll();

    /// Writes every entry to the attached file atomically. False (with an error logged) when the
    /// write failed or the file would be larger than a preference file may be (4 MiB, see
    /// BoundedJson), the old file then left as it was; false without a log when no file is open.
    static bool Save();
};

}  // namespace engine
