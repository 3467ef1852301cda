/*
 * Turns one parsed JSON file into a language record and answers text lookups from it. FromJson
 * checks type, id, title, language and dictionary in that order and gives up at the first that
 * fails, so a caller gets a complete record or null. The dictionary holds its keys as written
 * until Loaded folds them. Get folds the key it is given, so Loaded has to run before lookups.
 */
#include "core/config/LocalizationSharedMeta.h"

#include "core/common/TextCase.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/JsonField.h"

#include <nlohmann/json.hpp>

namespace zephrin {

namespace {

// Returns a null record so that FromJson can log and give up in one statement; the helpers below
// call it for the log line alone.
std::shared_ptr<LocalizationSharedMeta> Reject(std::string_view source, std::string_view what) {
    engine::Log::Error(engine::Format("LocalizationSharedMeta: {0}: {1}", source, what));
    return nullptr;
}

/// A language number or its name; nothing for anything else.
std::optional<SystemLanguage> ReadLanguage(const engine::JsonField& field) {
    if (std::optional<std::string> name = field.Peek<std::string>()) {
        return ParseSystemLanguage(*name);
    }
    if (std::optional<int32_t> number = field.Peek<int32_t>()) {
        // A cast to the enum also accepts numbers that match no enumerator, so IsDefined decides
        // whether the value is kept.
        const auto language = static_cast<SystemLanguage>(*number);
        return IsDefined(language) ? std::optional(language) : std::nullopt;
    }
    return std::nullopt;
}

/// Every text of the dictionary; false (logged) at the first member that is not a text.
bool ReadDictionary(const engine::JsonField& field, std::string_view source, LocalizationSharedMeta& meta) {
    if (!field.IsObject()) {
        Reject(source, "\"m_dictionary\" is not an object of texts");
        return false;
    }
    for (const auto& [key, text] : field.Members()) {
        std::optional<std::string> value = text.Peek<std::string>();
        if (!value) {
            Reject(source, text.Mismatch("a text"));
            return false;
        }
        meta.m_dictionary.emplace(key, std::move(*value));
    }
    return true;
}

/// The record's "title": a text, or absent (then empty); nothing (logged) for anything else.
std::optional<std::string> ReadTitle(const engine::JsonField& field, std::string_view source) {
    if (!field.Exists()) {
        return std::string{};
    }
    std::optional<std::string> title = field.Peek<std::string>();
    if (!title) {
        Reject(source, field.Mismatch("a text"));
    }
    return title;
}

/// True for a language record; a record of another kind is skipped quietly, a "type" that is no
/// text at all is logged.
bool IsLanguageRecord(const engine::JsonField& root, std::string_view source) {
    if (!root.IsObject()) {
        Reject(source, "the file holds no record (it is not an object)");
        return false;
    }
    const engine::JsonField type = root["type"];
    std::optional<std::string> name = type.Peek<std::string>();
    // An absent "type" gets past this check and ends as a quiet false below, since an empty
    // optional never equals a name.
    if (type.Exists() && !name) {
        Reject(source, type.Mismatch("a text"));
        return false;
    }
    return name == LocalizationSharedMeta::kTypeName;
}

}  // namespace

std::shared_ptr<LocalizationSharedMeta> LocalizationSharedMeta::FromJson(const nlohmann::json& json,
                                                                         std::string_view source) {
    const engine::JsonField root(json, engine::Format("LocalizationSharedMeta: {0}", source));
    if (!IsLanguageRecord(root, source)) {
        return nullptr;
    }
    auto meta = std::make_shared<LocalizationSharedMeta>();
    std::optional<int32_t> id = root["id"].Peek<int32_t>();
    if (!id) {
        return Reject(source, "\"id\" is not a 32-bit integer");
    }
    meta->id = *id;
    std::optional<std::string> title = ReadTitle(root["title"], source);
    // ReadTitle has already logged the reason. An absent title arrives as an empty string and
    // passes.
    if (!title) {
        return nullptr;
    }
    meta->title = std::move(*title);
    std::optional<SystemLanguage> language = ReadLanguage(root["language"]);
    if (!language) {
        return Reject(source, "\"language\" names no language");
    }
    meta->language = *language;
    // A bad member can leave the dictionary half filled; returning null drops that record as a
    // whole.
    if (!ReadDictionary(root["m_dictionary"], source, *meta)) {
        return nullptr;
    }
    return meta;
}

void LocalizationSharedMeta::Loaded() {
    std::map<std::string, std::string> folded;
    // The old map is walked in key order, so of "Menu" and "menu" the capital one comes first: its
    // text is kept under the folded key and "menu" is logged. Texts can be moved out because the
    // old map is replaced below.
    for (auto& [key, text] : m_dictionary) {
        if (!folded.emplace(FoldCase(key), std::move(text)).second) {
            engine::Log::Error(
                engine::Format("LocalizationSharedMeta.Loaded: {0} holds the key \"{1}\" twice", title, key));
        }
    }
    m_dictionary = std::move(folded);
}

std::optional<std::string> LocalizationSharedMeta::Get(std::string_view key) const {
    // An empty key is answered before the lookup, so a text stored under "" is never returned.
    if (key.empty()) {
        return std::string{};
    }
    auto it = m_dictionary.find(FoldCase(key));
    if (it == m_dictionary.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace zephrin
