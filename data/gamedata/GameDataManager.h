#pragma once

#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataListCodec.h"
#include "data/gamedata/GameDataRecord.h"
#include "data/gamedata/SavedDataStore.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The game-data catalogue and the saved fields of its records.
///
/// The catalogue is the packaged JSON resource "DB/" + asset name: one object whose members are
/// items (item key -> field object naming its table under "_qvxSchema") and table descriptions
/// (keys beginning "_qvxSchema_", not items). A reference is an item key, or the referenced item
/// written inline as an object. Every item is checked against its table when loaded: an item of an
/// unknown table, with an ill-typed field, or referring to a missing item is logged and left out.
///
/// Saved fields go to the progress store under their entry names: ints and flags as ints, floats
/// and texts through the store's float and text entries, records as their item key, text lists
/// and record lists as JSON arrays, other lists (and single vectors) in the list block form of
/// GameDataListCodec. A saved entry of the wrong form reads as the default, with an error logged.
class GameDataManager {
public:
    /// Loads the catalogue once; later calls after a success do nothing. The catalogue ships as
    /// plain JSON, so `enciphered` is accepted for the caller's sake and changes nothing.
    static bool Init(std::string_view assetName, bool enciphered = false);
    /// Parses a catalogue text (what Init does with the resource's text).
    /// `name` names the text in the log when a limit refuses it.
    static bool LoadFromText(std::string_view text, std::string_view name = "game data");
    /// Forgets the catalogue (tests and restarts).
    static void Reset();
    static bool IsLoaded();
    static const GameDataDictionary& Data();

    /// The item keys of one table, in data order; false when nothing is loaded or the table is empty.
    static bool GetAllKeysBySchema(std::string_view schema, std::vector<std::string>& keys);

    /// Replaces the saved-field store; null goes back to the progress store.
    static void SetStore(std::shared_ptr<SavedDataStore> store);
    static SavedDataStore& Store();

    static int32_t GetInt(std::string_view name, int32_t defaultValue);
    static bool SetInt(std::string_view name, int32_t value);
    static float GetFloat(std::string_view name, float defaultValue);
    static bool SetFloat(std::string_view name, float value);
    static std::string GetString(std::string_view name, std::string_view defaultValue);
    static bool SetString(std::string_view name, std::string_view value);
    static bool GetBool(std::string_view name, bool defaultValue);
    static bool SetBool(std::string_view name, bool value);

    /// A single vector or colour, stored as a one-element list block.
    template <GameDataBlockElement T>
    static T GetValue(std::string_view name, const T& defaultValue) {
        auto list = GetList<T>(name, {defaultValue});
        return list.size() == 1 ? list[0] : defaultValue;
    }
    template <GameDataBlockElement T>
    static bool SetValue(std::string_view name, const T& value) {
        return SetList<T>(name, {value});
    }

    template <typename T>
    static std::shared_ptr<T> GetCustom(std::string_view name, const std::shared_ptr<T>& defaultValue) {
        auto key = ReadEntryText(name);
        if (!key) return defaultValue;
        return ResolveSaved<T>(*key, defaultValue);
    }
    static bool SetCustom(std::string_view name, const GameDataRecord* record);

    template <GameDataBlockElement T>
    static std::vector<T> GetList(std::string_view name, const std::vector<T>& defaultValue) {
        return DecodeEntry(name, defaultValue, &GameDataListCodec::Decode<T>);
    }
    template <GameDataBlockElement T>
    static bool SetList(std::string_view name, const std::vector<T>& list) {
        return WriteText(name, [&] { return GameDataListCodec::Encode(list); });
    }
    template <GameDataBlockElement T>
    static std::vector<std::vector<T>> GetList2D(std::string_view name, const std::vector<std::vector<T>>& defaultValue) {
        return DecodeEntry(name, defaultValue, &GameDataListCodec::Decode2D<T>);
    }
    template <GameDataBlockElement T>
    static bool SetList2D(std::string_view name, const std::vector<std::vector<T>>& lists) {
        return WriteText(name, [&] { return GameDataListCodec::Encode2D(lists); });
    }

    static IntList GetIntList(std::string_view name, const IntList& defaultValue) { return GetList(name, defaultValue); }
    static bool SetIntList(std::string_view name, const IntList& list) { return SetList(name, list); }
    static FloatList GetFloatList(std::string_view name, const FloatList& defaultValue) { return GetList(name, defaultValue); }
    static bool SetFloatList(std::string_view name, const FloatList& list) { return SetList(name, list); }
    static IntList2D GetIntList2D(std::string_view name, const IntList2D& defaultValue) { return GetList2D(name, defaultValue); }
    static bool SetIntList2D(std::string_view name, const IntList2D& lists) { return SetList2D(name, lists); }
    static FloatList2D GetFloatList2D(std::string_view name, const FloatList2D& defaultValue) {
        return GetList2D(name, defaultValue);
    }
    static bool SetFloatList2D(std::string_view name, const FloatList2D& lists) { return SetList2D(name, lists); }
    static TextList GetStringList(std::string_view name, const TextList& defaultValue) {
        return DecodeEntry(name, defaultValue, &GameDataListCodec::DecodeStrings);
    }
    static bool SetStringList(std::string_view name, const TextList& list) {
        return WriteText(name, [&] { return GameDataListCodec::EncodeStrings(list); });
    }
    /// Other subsystems' names for the int-list pair.
    static IntList LoadIntList(std::string_view name, const IntList& defaultValue) { return GetIntList(name, defaultValue); }
    static bool SaveIntList(std::string_view name, const IntList& list) { return SetIntList(name, list); }

    /// Records are saved as the JSON array of their item keys; each is read back from the catalogue
    /// (when the key is an item) and then from its own saved fields.
    template <typename T>
    static RecordList<T> GetCustomList(std::string_view name, const RecordList<T>& defaultValue) {
        TextList keys = GetStringList(name, KeysOf(defaultValue));
        if (keys == KeysOf(defaultValue)) return defaultValue;
        RecordList<T> list;
        list.reserve(keys.size());
        for (const std::string& key : keys) list.push_back(ResolveSaved<T>(key, nullptr));
        return list;
    }
    template <typename T>
    static bool SetCustomList(std::string_view name, const RecordList<T>& list) {
        return SetStringList(name, KeysOf(list));
    }

private:
    template <typename T>
    static TextList KeysOf(const RecordList<T>& list) {
        TextList keys;
        keys.reserve(list.size());
        for (const auto& record : list) keys.push_back(record ? record->Key : std::string());
        return keys;
    }

    template <typename T>
    static std::shared_ptr<T> ResolveSaved(const std::string& key, const std::shared_ptr<T>& current) {
        if (key.empty() || key == "null") return nullptr;
        if (current && current->Key == key) return current;
        std::shared_ptr<T> record;
        if (!GameDataDictExtensions::TryGetCustom(Data(), key, record)) record = std::make_shared<T>();
        record->LoadFromSavedData(key);
        return record;
    }

    template <typename Value, typename Decoder>
    static Value DecodeEntry(std::string_view name, const Value& defaultValue, Decoder decode) {
        auto text = ReadEntryText(name);
        if (!text) return defaultValue;
        auto decoded = decode(*text);
        if (!decoded) {
            ReportMalformed(name);
            return defaultValue;
        }
        return std::move(*decoded);
    }

    template <typename Encode>
    static bool WriteText(std::string_view name, Encode encode) {
        try {
            return Store().SetString(name, encode());
        } catch (const std::exception& e) {
            ReportWriteFailure(name, e.what());
            return false;
        }
    }

    /// The saved text of an entry; nothing when there is no such entry.
    static std::optional<std::string> ReadEntryText(std::string_view name);
    static void ReportMalformed(std::string_view name);
    static void ReportWriteFailure(std::string_view name, std::string_view what);
};

}  // namespace zephrin
