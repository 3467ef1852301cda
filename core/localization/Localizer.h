#pragma once

#include "engine/log/Format.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephrin {

/// Text of a key in the current language (LanguageState), with a small built-in table of
/// Russian texts for keys the current table lacks.
class Localizer {
public:
    /// "" for an empty key. The two characters backslash and n in the key become a line break;
    /// then the current table, then the built-in table; a key that reads as a 32-bit integer
    /// comes back as it is; anything else as "[!!!]" followed by the key.
    static std::string Translate(std::string_view key);

    /// The current language's text of the key used as a format for the arguments ({0}, {1} ...).
    /// A key the current table lacks has no format: the result is Translate's.
    template <typename... Args>
    static std::string TranslateFormat(std::string_view key, const Args&... args) {
        std::optional<std::string> format = CurrentText(key);
        return format ? engine::Format(*format, args...) : Translate(key);
    }

    /// The built-in text of a key, matched exactly; nothing when the table lacks it.
    static std::optional<std::string_view> BuiltInText(std::string_view key);
    /// The built-in table in its order.
    static const std::vector<std::pair<std::string_view, std::string_view>>& BuiltInEntries();

    /// The key with every backslash-n turned into a line break.
    static std::string UnescapeKey(std::string_view key);
    /// True when the text reads as a 32-bit integer (optional blanks around, optional sign).
    static bool IsInt32Text(std::string_view text);

private:
    static std::optional<std::string> CurrentText(std::string_view key);
};

}  // namespace zephrin
