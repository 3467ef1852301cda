// The game-data catalogue as packaged: any text given to the loader, then read into the keyed
// dictionaries and the player's data as start-up reads them. The progress store underneath is
// the in-memory one, emptied after each input.
#include "data/gamedata/GameDataDictionaries.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, false);
    zephrin::GameDataManager::Reset();
    if (zephrin::GameDataManager::LoadFromText(input.text)) {
        (void)zephrin::GameDataDictionaries::Load();
        if (auto player = zephrin::PlayerData::Load())
            (void)player->Initialize();
    }
    zephrin::GameDataManager::Reset();
    zephrin::CryptoPlayerPrefs::DeleteAll();
    return 0;
}
