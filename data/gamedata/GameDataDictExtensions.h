#pragma once

#include "data/gamedata/GameDataJson.h"
#include "data/gamedata/GameDataRecord.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zephrin {

/// Look-ups in the catalogue and the start-up dictionaries.
class GameDataDictExtensions {
public:
    /// A new record of class T filled from item `itemKey`; false when there is no such item, or
    /// when the item belongs to another table.
    template <typename T>
    static bool TryGetCustom(const GameDataDictionary& dictionary, std::string_view itemKey,
                             std::shared_ptr<T>& record) {
        const nlohmann::ordered_json* item = FindItem(dictionary, itemKey, T::kSchema);
        if (item == nullptr) return false;
        auto loaded = std::make_shared<T>();
        loaded->LoadFromItem(itemKey, *item, dictionary);
        record = std::move(loaded);
        return true;
    }

    /// The text at `key` of an item object; false when absent or not text.
    static bool TryGetString(const nlohmann::ordered_json& item, std::string_view key, std::string& text);

    /// Adds the entry; false, without a log, when the key is already there.
    template <typename K, typename V, typename Key, typename Value>
    static bool TryAdd(std::map<K, V>& dictionary, Key&& key, Value&& value) {
        return dictionary.try_emplace(std::forward<Key>(key), std::forward<Value>(value)).second;
    }

    /// Resolves a reference value of a field: an item key, or an inline item whose key becomes
    /// `inlineKey`. Nothing for "", "null", an unknown key or a value of another form.
    template <typename T>
    static std::shared_ptr<T> Resolve(const nlohmann::ordered_json& value, const GameDataDictionary& dictionary,
                                      const std::string& inlineKey) {
        std::shared_ptr<T> record;
        if (value.is_object()) {
            record = std::make_shared<T>();
            record->LoadFromItem(inlineKey, value, dictionary);
        } else if (value.is_string() && !GameDataJson::IsNoReference(value)) {
            TryGetCustom(dictionary, value.get<std::string>(), record);
        }
        return record;
    }

    /// The item object of `itemKey` when it names `schema`; null otherwise.
    static const nlohmann::ordered_json* FindItem(const GameDataDictionary& dictionary, std::string_view itemKey,
                                                  std::string_view schema);
};

}  // namespace zephrin
