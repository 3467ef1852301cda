#include "core/config/LocalizationSharedMeta.h"

#include "core/common/TextCase.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

namespace zephrin {

namespace {

std::optional<SystemLanguage> ReadLanguage(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        auto language = static_cast<SystemLanguage>(value.get<int64_t>());
        return IsDefined(language) ? std::optional(language) : std::nullopt;
    }
    if (value.is_string()) {
        return ParseSystemLanguage(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

bool ReadDictionary(const nlohmann::json& value, LocalizationSharedMeta& meta) {
    if (!value.is_object()) {
        return false;
    }
    for (const auto& [key, text] : value.items()) {
        if (!text.is_string()) {
            return false;
        }
        meta.m_dictionary.emplace(key, text.get<std::string>());
    }
    return true;
}

std::shared_ptr<LocalizationSharedMeta> Reject(std::string_view source, std::string_view what) {
    engine::Log::Error(engine::Format("LocalizationSharedMeta: {0}: {1}", source, what));
    return nullptr;
}

}  // namespace

std::shared_ptr<LocalizationSharedMeta> LocalizationSharedMeta::FromJson(const nlohmann::json& json,
                                                                         std::string_view source) {
    if (!json.is_object() || json.value("type", std::string{}) != kTypeName) {
        return nullptr;
    }
    auto meta = std::make_shared<LocalizationSharedMeta>();
    auto id = json.find("id");
    if (id == json.end() || !id->is_number_integer() || id->get<int64_t>() != id->get<int32_t>()) {
        return Reject(source, "\"id\" is not a 32-bit integer");
    }
    meta->id = id->get<int32_t>();
    meta->title = json.value("title", std::string{});
    auto language = ReadLanguage(json.value("language", nlohmann::json{}));
    if (!language) {
        return Reject(source, "\"language\" names no language");
    }
    meta->language = *language;
    if (!ReadDictionary(json.value("m_dictionary", nlohmann::json{}), *meta)) {
        return Reject(source, "\"m_dictionary\" is not an object of texts");
    }
    return meta;
}

void LocalizationSharedMeta::Loaded() {
    std::map<std::string, std::string> folded;
    for (auto& [key, text] : m_dictionary) {
        if (!folded.emplace(FoldCase(key), std::move(text)).second) {
            engine::Log::Error(
                engine::Format("LocalizationSharedMeta.Loaded: {0} holds the key \"{1}\" twice", title, key));
        }
    }
    m_dictionary = std::move(folded);
}

std::optional<std::string> LocalizationSharedMeta::Get(std::string_view key) const {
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
