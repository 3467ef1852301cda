#pragma once

#include "data/cloud/CloudSaveRecords.h"

namespace zephrin {

/// The checks of a snapshot read back, first failing rule wins. `valuesPresent` is false when the
/// decoded text had no value list.
CloudSaveStatus ValidateSnapshot(const CloudSaveSnapshot* snapshot, bool valuesPresent = true);

/// Whether a registry read from storage can be trusted as it is.
bool IsRegistryValid(const CloudSaveRegistry& registry, bool entriesPresent);

/// Whether the number names a value kind of the store.
bool IsDefinedType(CryptoPlayerPrefsValueType type);

}  // namespace zephrin
