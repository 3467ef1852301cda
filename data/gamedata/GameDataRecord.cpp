/*
 * Loads a record from the item of its own table and builds the names of its saved entries.
 */
#include "data/gamedata/GameDataRecord.h"

#include "data/gamedata/GameDataDictExtensions.h"

namespace zephrin {

void GameDataRecord::LoadFromDict(std::string_view key, const GameDataDictionary& dictionary) {
    const nlohmann::ordered_json* item = GameDataDictExtensions::FindItem(dictionary, key, Schema());
    // A missing item loads as an empty object: Key is still set and the fields keep their values.
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    LoadFromItem(key, item ? *item : empty, dictionary);
}

std::string GameDataRecord::EntryName(std::string_view field) const {
    std::string name = Key;
    name += '_';
    name += field;
    return name;
}

}  // namespace zephrin
