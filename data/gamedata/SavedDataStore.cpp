/*
 * Passes reads and writes of saved fields straight to CryptoPlayerPrefs, holding no state of its
 * own, so instances are interchangeable.
 */
#include "data/gamedata/SavedDataStore.h"

#include "data/prefs/CryptoPlayerPrefs.h"

namespace zephrin {

bool CryptoSavedDataStore::HasKey(std::string_view key) { return CryptoPlayerPrefs::HasKey(key); }

int32_t CryptoSavedDataStore::GetInt(std::string_view key, int32_t defaultValue) {
    return CryptoPlayerPrefs::GetInt(key, defaultValue);
}

float CryptoSavedDataStore::GetFloat(std::string_view key, float defaultValue) {
    return CryptoPlayerPrefs::GetFloat(key, defaultValue);
}

std::string CryptoSavedDataStore::GetString(std::string_view key, std::string_view defaultValue) {
    return CryptoPlayerPrefs::GetString(key, defaultValue);
}

// The three setters report success by a constant: true means that the CryptoPlayerPrefs call
// returned, not that its outcome was examined. A false return has to come from another
// SavedDataStore.
bool CryptoSavedDataStore::SetInt(std::string_view key, int32_t value) {
    CryptoPlayerPrefs::SetInt(key, value);
    return true;
}

bool CryptoSavedDataStore::SetFloat(std::string_view key, float value) {
    CryptoPlayerPrefs::SetFloat(key, value);
    return true;
}

bool CryptoSavedDataStore::SetString(std::string_view key, std::string_view value) {
    CryptoPlayerPrefs::SetString(key, value);
    return true;
}

}  // namespace zephrin
