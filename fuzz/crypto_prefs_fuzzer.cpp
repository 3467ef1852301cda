// The scrambled store's entries as the plain preferences may hold them, and the lists kept in them.
// The selector picks how the bytes reach the store: as the stored text itself, as the deciphered
// bytes behind a well-formed cipher text, or (cipher off) as plain Base64; and then which typed
// get or list read looks at them. The keys are few and fixed, so the store's caches stay small.
#include "data/gamedata/GameDataManager.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/prefs/CryptoPrefsCipher.h"
#include "engine/storage/PlayerPrefs.h"
#include "fuzz/FuzzInput.h"

#include <array>

namespace {

using zephrin::CryptoPlayerPrefs;
using zephrin::GameDataManager;

constexpr std::array<std::string_view, 4> kKeys = {"silver", "fuzz.list", "PlayerName", ""};

void Store(uint8_t how, std::string_view key, std::string_view text) {
    const std::string hashed = CryptoPlayerPrefs::HashKey(key);
    switch (how) {
        case 0:
            engine::PlayerPrefs::SetString(hashed, text);
            break;
        case 1:
            engine::PlayerPrefs::SetString(
                hashed, zephrin::CryptoPrefsCipher::EncryptBytes(text, CryptoPlayerPrefs::KeyPassword(hashed),
                                                                 CryptoPlayerPrefs::Settings().salt));
            break;
        default:
            engine::PlayerPrefs::SetString(hashed, zephrin::CryptoPrefsCipher::ToBase64(text));
            break;
    }
}

void Read(uint8_t which, std::string_view key) {
    switch (which % 10) {
        case 0: (void)CryptoPlayerPrefs::GetInt(key, 7); break;
        case 1: (void)CryptoPlayerPrefs::GetLong(key, 7); break;
        case 2: (void)CryptoPlayerPrefs::GetFloat(key, 7.0f); break;
        case 3: (void)CryptoPlayerPrefs::GetString(key, "default"); break;
        case 4: (void)GameDataManager::GetIntList(key, {1, 2}); break;
        case 5: (void)GameDataManager::GetFloatList(key, {1.0f}); break;
        case 6: (void)GameDataManager::GetIntList2D(key, {{1}}); break;
        case 7: (void)GameDataManager::GetFloatList2D(key, {{1.0f}}); break;
        case 8: (void)GameDataManager::GetStringList(key, {"a"}); break;
        default: (void)GameDataManager::GetBool(key, true); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, true);
    const uint8_t how = input.selector % 3;
    const std::string_view key = kKeys[(input.selector >> 2) % kKeys.size()];
    CryptoPlayerPrefs::SetUseRijndael(how != 2);
    Store(how, key, input.text);
    Read(input.selector >> 4, key);
    // Twice: the second read comes from the store's cache of decoded entries.
    Read(input.selector >> 4, key);
    CryptoPlayerPrefs::DeleteAll();
    CryptoPlayerPrefs::SetUseRijndael(true);
    return 0;
}
