#pragma once

#include "core/common/SystemLanguage.h"
#include "core/config/BaseSharedMeta.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <map>

namespace zephrin {

/// One language's texts by key. After Loaded, keys compare ignoring letter case.
///
/// File form (packaged under assets/DB/):
///   {"type": "LocalizationSharedMeta", "id": 1, "title": "English", "language": 10,
///    "m_dictionary": {"settings": "SETTINGS", ...}}
/// "language" is the language number (or its name, "English").
class LocalizationSharedMeta : public BaseSharedMeta {
public:
    static constexpr std::string_view kTypeName = "LocalizationSharedMeta";
    std::string_view TypeName() const override { return kTypeName; }

    /// The record of a parsed file, or nothing (with an error logged naming the source) when the
    /// file is not a language table or its fields have the wrong form.
    static std::shared_ptr<LocalizationSharedMeta> FromJson(const nlohmann::json& json, std::string_view source);

    /// Rebuilds the dictionary so that its keys ignore letter case; of keys that then collide the
    /// first is kept and the others are logged.
    void Loaded();

    /// "" for an empty key; nothing for a key the table lacks.
    std::optional<std::string> Get(std::string_view key) const;

    std::string title;
    SystemLanguage language = SystemLanguage::English;
    /// Ordered by key so that colliding keys resolve the same way on every run.
    std::map<std::string, std::string> m_dictionary;
};

}  // namespace zephrin
