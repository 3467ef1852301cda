/*
 * Gives record classes their load and save operations from a single list of fields. The field-list
 * macro generates a VisitFields that hands each field's name and member to a visitor, and
 * GameDataRecordOf runs it with a visitor that reads an item object, reads saved entries or writes
 * them. Overload resolution on the member's type picks the conversion, so a field type needs a
 * matching overload in each visitor. Key must be set before a visitor runs, since inline item keys
 * and saved entry names are built from it.
 */
#pragma once

#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataJson.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/GameDataRecord.h"

#include <string>
#include <string_view>

namespace zephrin {

namespace detail {

/// Reads each visited field from an item object; ill-typed values keep the default.
struct DictFieldReader {
    const nlohmann::ordered_json& item;
    const GameDataDictionary& dictionary;
    std::string_view ownerKey;

    const nlohmann::ordered_json* Find(const char* field) const {
        auto it = item.find(field);
        return it == item.end() ? nullptr : &*it;
    }
    // Names an item written inline by its position: owner car1 with field Wheels gives
    // car1.Wheels, and index 2 gives car1.Wheels[2]. The default index -1 means the field is not a
    // list.
    std::string InlineKey(const char* field, int index = -1) const {
        std::string key = std::string(ownerKey) + "." + field;
        if (index >= 0) key += "[" + std::to_string(index) + "]";
        return key;
    }

    template <typename T>
    void operator()(const char* field, T& value) {
        if (const auto* j = Find(field)) GameDataJson::Read(*j, value);
    }
    template <typename T>
    void operator()(const char* field, RecordRef<T>& value) {
        if (const auto* j = Find(field)) value = GameDataDictExtensions::Resolve<T>(*j, dictionary, InlineKey(field));
    }
    template <typename T>
    void operator()(const char* field, RecordList<T>& value) {
        const auto* j = Find(field);
        if (j == nullptr || !j->is_array()) return;
        // Filled aside and moved in at the end, with one element per JSON entry, so list positions
        // match the data. An empty array empties the list.
        RecordList<T> list;
        for (size_t i = 0; i < j->size(); ++i) {
            list.push_back(GameDataDictExtensions::Resolve<T>((*j)[i], dictionary, InlineKey(field, static_cast<int>(i))));
        }
        value = std::move(list);
    }
};

/// Replaces each visited field by its saved entry, when there is one.
struct SavedFieldReader {
    const GameDataRecord& record;
    std::string Name(const char* field) const { return record.Key + "_" + field; }

    // The current value goes in as the default, so a field without a saved entry stays as it is.
    // These plain overloads win over the templates below, which keeps single ints and floats out
    // of the list block form.
    void operator()(const char* field, int32_t& v) { v = GameDataManager::GetInt(Name(field), v); }
    void operator()(const char* field, float& v) { v = GameDataManager::GetFloat(Name(field), v); }
    void operator()(const char* field, bool& v) { v = GameDataManager::GetBool(Name(field), v); }
    void operator()(const char* field, std::string& v) { v = GameDataManager::GetString(Name(field), v); }
    void operator()(const char* field, TextList& v) { v = GameDataManager::GetStringList(Name(field), v); }
    template <GameDataBlockElement T>
    void operator()(const char* field, T& v) { v = GameDataManager::GetValue(Name(field), v); }
    template <GameDataBlockElement T>
    void operator()(const char* field, std::vector<T>& v) { v = GameDataManager::GetList(Name(field), v); }
    template <GameDataBlockElement T>
    void operator()(const char* field, std::vector<std::vector<T>>& v) { v = GameDataManager::GetList2D(Name(field), v); }
    // GetCustom keeps the object already referenced when the saved key equals its Key; for another
    // item key it looks in the catalogue and then applies that record's own saved fields.
    template <typename T>
    void operator()(const char* field, RecordRef<T>& v) { v = GameDataManager::GetCustom(Name(field), v); }
    template <typename T>
    void operator()(const char* field, RecordList<T>& v) { v = GameDataManager::GetCustomList(Name(field), v); }
};

/// Writes each visited field to its saved entry; `ok` ends false when any write failed.
struct SavedFieldWriter {
    const GameDataRecord& record;
    bool ok = true;
    std::string Name(const char* field) const { return record.Key + "_" + field; }

    // Using &= rather than && means a failed write does not stop the later ones: the remaining
    // fields are still attempted while ok stays false.
    void operator()(const char* field, int32_t v) { ok &= GameDataManager::SetInt(Name(field), v); }
    void operator()(const char* field, float v) { ok &= GameDataManager::SetFloat(Name(field), v); }
    void operator()(const char* field, bool v) { ok &= GameDataManager::SetBool(Name(field), v); }
    void operator()(const char* field, const std::string& v) { ok &= GameDataManager::SetString(Name(field), v); }
    void operator()(const char* field, const TextList& v) { ok &= GameDataManager::SetStringList(Name(field), v); }
    template <GameDataBlockElement T>
    void operator()(const char* field, const T& v) { ok &= GameDataManager::SetValue(Name(field), v); }
    template <GameDataBlockElement T>
    void operator()(const char* field, const std::vector<T>& v) { ok &= GameDataManager::SetList(Name(field), v); }
    template <GameDataBlockElement T>
    void operator()(const char* field, const std::vector<std::vector<T>>& v) {
        ok &= GameDataManager::SetList2D(Name(field), v);
    }
    template <typename T>
    void operator()(const char* field, const RecordRef<T>& v) { ok &= GameDataManager::SetCustom(Name(field), v.get()); }
    // Saves the elements' keys in order, a null element as an empty string; the elements' own
    // fields are not written here.
    template <typename T>
    void operator()(const char* field, const RecordList<T>& v) { ok &= GameDataManager::SetCustomList(Name(field), v); }
};

}  // namespace detail

/// Implements the record operations of class Derived from its VisitFields, which names every
/// field in declaration order: `visit("FieldKey", field)`.
template <typename Derived>
class GameDataRecordOf : public GameDataRecord {
public:
    std::string_view Schema() const override { return Derived::kSchema; }

    void LoadFromItem(std::string_view key, const nlohmann::ordered_json& item,
                      const GameDataDictionary& dictionary) override {
        Key = std::string(key);
        detail::DictFieldReader reader{item, dictionary, Key};
        Self().VisitFields(reader);
    }

    void LoadFromSavedData(std::string_view key) override {
        Key = std::string(key);
        detail::SavedFieldReader reader{*this};
        Self().VisitFields(reader);
    }

    bool SaveAllFields() override {
        // Without a key the entry names would have no owner, such as _Chance, and keyless records
        // would share them.
        if (Key.empty()) return true;
        detail::SavedFieldWriter writer{*this};
        Self().VisitFields(writer);
        return writer.ok;
    }

protected:
    /// Writes one field's saved entry; records without a key write nothing.
    template <typename T>
    bool SaveField(const char* field, const T& value) const {
        if (Key.empty()) return true;
        detail::SavedFieldWriter writer{*this};
        writer(field, value);
        return writer.ok;
    }

    /// Stores a scalar and, when it changed, writes its saved entry.
    template <typename T, typename U>
    bool SetField(const char* field, T& member, U&& value) {
        // An equal value costs no write and counts as success. With 5 held, setting 5 returns true
        // at once, while setting 7 updates the member and then returns the result of the write.
        if (member == value) return true;
        member = std::forward<U>(value);
        return SaveField(field, member);
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

/// Declares a public catalogue field and names it to the visitor (see ZEPHRIN_RECORD_FIELDS).
#define ZEPHRIN_DECLARE_FIELD(Type, Name) Type Name{};
// The member's name becomes the key: F(int32_t, Chance) expands to visit("Chance", Chance), so
// renaming a member also changes its catalogue key and its saved entry name.
#define ZEPHRIN_VISIT_FIELD(Type, Name) visit(#Name, Name);
/// Declares every field of a field list and the record's VisitFields over them, in list order.
#define ZEPHRIN_RECORD_FIELDS(LIST)          \
    LIST(ZEPHRIN_DECLARE_FIELD)              \
    template <typename Visitor>              \
    void VisitFields(Visitor& visit) {       \
        LIST(ZEPHRIN_VISIT_FIELD)            \
    }

}  // namespace zephrin
