#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The whole catalogue: item key -> the item's field object (its schema named under "_qvxSchema"),
/// in data order.
using GameDataDictionary = nlohmann::ordered_json;

template <typename T>
using RecordRef = std::shared_ptr<T>;
template <typename T>
using RecordList = std::vector<std::shared_ptr<T>>;
using IntList = std::vector<int32_t>;
using FloatList = std::vector<float>;
using TextList = std::vector<std::string>;
using Vector2List = std::vector<engine::Vector2>;
using IntList2D = std::vector<std::vector<int32_t>>;
using FloatList2D = std::vector<std::vector<float>>;

/// One item of a game-data table, named by its item key. Every field has a field key equal to its
/// name; its saved entry in the progress store is Key + "_" + field key. A record without a key
/// lives in memory only: it never writes to the store, and its saves report success.
class GameDataRecord {
public:
    virtual ~GameDataRecord() = default;

    std::string Key;

    /// The table the record belongs to ("Engine", "Car", ...).
    virtual std::string_view Schema() const = 0;

    /// Sets Key and reads every field from item `key` of the dictionary. Absent or ill-typed
    /// entries keep the field's default; references are resolved in the same dictionary.
    virtual void LoadFromDict(std::string_view key, const GameDataDictionary& dictionary);
    /// Replaces each field by its saved entry where one exists.
    virtual void LoadFromSavedData(std::string_view key) = 0;
    /// Writes every field to its saved entry; true when every write succeeded.
    virtual bool SaveAllFields() = 0;

    /// Reads the fields from one item object (a top-level item or one written inline).
    virtual void LoadFromItem(std::string_view key, const nlohmann::ordered_json& item,
                              const GameDataDictionary& dictionary) = 0;

protected:
    GameDataRecord() = default;
    GameDataRecord(const GameDataRecord&) = default;
    GameDataRecord& operator=(const GameDataRecord&) = default;

    /// The saved entry name of a field of this record.
    std::string EntryName(std::string_view field) const;
};

/// The schema field under which each item names its table.
inline constexpr std::string_view kSchemaField = "_qvxSchema";

}  // namespace zephrin
