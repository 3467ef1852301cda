/*
 * Finds items in a catalogue by key and table name, and reads text fields from them. Both look-ups
 * report a missing or wrongly typed value through their result, without a log.
 */
#include "data/gamedata/GameDataDictExtensions.h"

namespace zephrin {

const nlohmann::ordered_json* GameDataDictExtensions::FindItem(const GameDataDictionary& dictionary,
                                                               std::string_view itemKey, std::string_view schema) {
    if (!dictionary.is_object()) return nullptr;
    const auto it = dictionary.find(std::string(itemKey));
    if (it == dictionary.end() || !it->is_object()) return nullptr;
    const auto schemaIt = it->find(kSchemaField);
    if (schemaIt == it->end() || !schemaIt->is_string() || schemaIt->get_ref<const std::string&>() != schema) {
        return nullptr;
    }
    // Points into the dictionary itself, so it must not be used after the dictionary is changed or
    // replaced.
    return &*it;
}

bool GameDataDictExtensions::TryGetString(const nlohmann::ordered_json& item, std::string_view key,
                                          std::string& text) {
    if (!item.is_object()) return false;
    const auto it = item.find(std::string(key));
    if (it == item.end() || !it->is_string()) return false;
    // Assigned after the checks, so a failed look-up leaves `text` alone.
    text = it->get<std::string>();
    return true;
}

}  // namespace zephrin
