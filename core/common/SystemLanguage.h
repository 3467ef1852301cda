#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zephrin {

/// The device languages, numbered as the platform numbers them; the number is stored as the
/// player's language choice, so it never changes.
enum class SystemLanguage : int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

namespace detail {
inline constexpr std::array<std::string_view, 43> kSystemLanguageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};
}  // namespace detail

constexpr bool IsDefined(SystemLanguage language) {
    auto index = static_cast<int32_t>(language);
    return index >= 0 && index < static_cast<int32_t>(detail::kSystemLanguageNames.size());
}

/// The member name ("Russian"); empty for a number that names no language.
constexpr std::string_view SystemLanguageName(SystemLanguage language) {
    return IsDefined(language) ? detail::kSystemLanguageNames[static_cast<std::size_t>(language)] : std::string_view{};
}

/// The language of an exact, case-sensitive member name.
constexpr std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    for (std::size_t i = 0; i < detail::kSystemLanguageNames.size(); ++i) {
        if (detail::kSystemLanguageNames[i] == name) {
            return static_cast<SystemLanguage>(i);
        }
    }
    return std::nullopt;
}

/// The language of a locale name such as "ru_RU.UTF-8" or "en"; Unknown when it names none the
/// game tells apart.
SystemLanguage LanguageOfLocale(std::string_view locale);

/// The device's language, from the locale the process runs under (LC_ALL, LC_MESSAGES, LANG).
SystemLanguage DeviceSystemLanguage();

}  // namespace zephrin
