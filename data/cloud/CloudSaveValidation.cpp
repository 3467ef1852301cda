/*
 * Decides whether a snapshot or a registry read back from storage is fit for use. Both checks
 * share the same rules for metadata, keys and types; ValidateSnapshot names the first rule that
 * fails, while IsRegistryValid answers only yes or no.
 */
#include "data/cloud/CloudSaveValidation.h"

#include <cmath>
#include <limits>
#include <set>

namespace zephrin {

namespace {

// The largest int64 is refused, so a revision that passes can still be raised by one without
// overflow.
bool IsSoundMetadata(int64_t revision, int64_t modifiedUnixSeconds) {
    return revision >= 0 && revision != std::numeric_limits<int64_t>::max() && modifiedUnixSeconds >= 0;
}

// NaN and infinity fail at isfinite.
bool IsSoundPlayTime(float seconds) {
    return std::isfinite(seconds) && seconds >= 0.0f;
}

// Keys must be unique, as each names one preference: for a, b, a the third value fails as a
// duplicate. An empty list passes.
CloudSaveStatus ValidateValues(const std::vector<CloudSaveValue>& values) {
    std::set<std::string, std::less<>> seen;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const CloudSaveValue& value = values[index];
        if (value.Key.empty())
            return CloudSaveStatus::Failure("value " + std::to_string(index) + " has no key");
        if (!IsDefinedType(value.Type))
            return CloudSaveStatus::Failure("value '" + value.Key + "' has an invalid type");
        if (!seen.insert(value.Key).second)
            return CloudSaveStatus::Failure("duplicate key '" + value.Key + "'");
    }
    return {};
}

}  // namespace

// The number may come from decoded data and lie outside the enum: 0 to 3 pass, -1 and 4 do not.
bool IsDefinedType(CryptoPlayerPrefsValueType type) {
    auto number = static_cast<int32_t>(type);
    return number >= 0 && number <= 3;
}

CloudSaveStatus ValidateSnapshot(const CloudSaveSnapshot* snapshot, bool valuesPresent) {
    if (snapshot == nullptr)
        return CloudSaveStatus::Failure("snapshot is null");
    if (snapshot->FormatVersion != 1) {
        return CloudSaveStatus::Failure("unsupported format version " +
                                        std::to_string(snapshot->FormatVersion));
    }
    if (!IsSoundMetadata(snapshot->Revision, snapshot->ModifiedUnixSeconds) ||
        !IsSoundPlayTime(snapshot->TotalPlayTimeSeconds)) {
        return CloudSaveStatus::Failure("invalid progress metadata");
    }
    // An absent list and an empty one look the same in the vector, so the caller has to tell them
    // apart.
    if (!valuesPresent)
        return CloudSaveStatus::Failure("values are missing");
    return ValidateValues(snapshot->Values);
}

bool IsRegistryValid(const CloudSaveRegistry& registry, bool entriesPresent) {
    if (registry.FormatVersion != 1 || !entriesPresent ||
        !IsSoundMetadata(registry.Revision, registry.ModifiedUnixSeconds) ||
        !IsSoundPlayTime(registry.TotalPlayTimeSeconds)) {
        return false;
    }
    std::set<std::string, std::less<>> seen;
    for (const auto& entry : registry.Entries) {
        // The insert comes last, so only keys with a sound name and type are recorded.
        if (entry.Key.empty() || !IsDefinedType(entry.Type) || !seen.insert(entry.Key).second)
            return false;
    }
    return true;
}

}  // namespace zephrin
