#pragma once

#include "data/prefs/CryptoPlayerPrefs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephrin {

/// Ok, or what went wrong in the game's own words.
struct CloudSaveStatus {
    bool ok = true;
    std::string reason;

    static CloudSaveStatus Failure(std::string reason) { return {false, std::move(reason)}; }
    explicit operator bool() const { return ok; }
};

/// One tracked progress entry. Only the field named by `Type` is meaningful.
struct CloudSaveValue {
    /// The plain key text given to the progress store (not its hashed form).
    std::string Key;
    CryptoPlayerPrefsValueType Type = CryptoPlayerPrefsValueType::Int;
    int32_t IntValue = 0;
    int64_t LongValue = 0;
    float FloatValue = 0.0f;
    std::string StringValue;

    friend bool operator==(const CloudSaveValue&, const CloudSaveValue&) = default;
};

/// Every tracked progress entry at one moment, as it travels to and from the cloud.
struct CloudSaveSnapshot {
    int32_t FormatVersion = 1;
    int64_t Revision = 0;
    /// UTC Unix seconds of the last change.
    int64_t ModifiedUnixSeconds = 0;
    float TotalPlayTimeSeconds = 0.0f;
    /// In ordinal (byte) order of `Key`.
    std::vector<CloudSaveValue> Values;

    friend bool operator==(const CloudSaveSnapshot&, const CloudSaveSnapshot&) = default;
};

struct CloudSaveRegistryEntry {
    std::string Key;
    CryptoPlayerPrefsValueType Type = CryptoPlayerPrefsValueType::Int;

    friend bool operator==(const CloudSaveRegistryEntry&, const CloudSaveRegistryEntry&) = default;
};

/// The keys known to hold progress, with the revision metadata of local progress.
struct CloudSaveRegistry {
    int32_t FormatVersion = 1;
    int64_t Revision = 0;
    /// UTC Unix seconds of the last change.
    int64_t ModifiedUnixSeconds = 0;
    float TotalPlayTimeSeconds = 0.0f;
    /// In tracking order.
    std::vector<CloudSaveRegistryEntry> Entries;

    friend bool operator==(const CloudSaveRegistry&, const CloudSaveRegistry&) = default;
};

/// A decoded record, or what is wrong with its text. `listMissing` is set when the list member
/// ("Values" / "Entries") is absent or null, which validation reports in its own turn.
template <typename Record>
struct CloudDecoded {
    std::optional<Record> record;
    bool listMissing = false;
    std::string reason;
};

/// The JSON text of the records: members in field order, enumerations as numbers. A float that is
/// not finite is written as the text "NaN", "Infinity" or "-Infinity", which JSON numbers cannot hold.
class CloudSaveJson {
public:
    static std::string SnapshotToText(const CloudSaveSnapshot& snapshot);
    static std::string RegistryToText(const CloudSaveRegistry& registry);
    /// Never throws: a malformed or wrong-typed text gives no record and the reason.
    static CloudDecoded<CloudSaveSnapshot> SnapshotFromText(std::string_view text);
    static CloudDecoded<CloudSaveRegistry> RegistryFromText(std::string_view text);
};

}  // namespace zephrin
