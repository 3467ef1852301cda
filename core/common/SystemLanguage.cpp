/*
 * Works out the device language from the process environment: the first locale variable that is
 * set is cut down to its language code, which is looked up in a fixed table. Whatever the table
 * lacks becomes Unknown.
 */
#include "core/common/SystemLanguage.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace zephrin {

namespace {
// Both "nb" and "no" mean Norwegian. "zh" gives plain Chinese whatever the region, so "zh_TW" does
// not yield ChineseTraditional.
constexpr std::pair<std::string_view, SystemLanguage> kLocaleCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},   {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},     {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},   {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},   {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian}, {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},  {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},    {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},   {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
};
}  // namespace

SystemLanguage LanguageOfLocale(std::string_view locale) {
    // Cut at the first separator: "pt_BR.UTF-8" becomes "pt". With no separator the search gives
    // npos and substr keeps the whole name.
    std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    for (const auto& [name, language] : kLocaleCodes) {
        // An exact, case-sensitive match, so "EN" or "C" falls through to Unknown.
        if (code == name) {
            return language;
        }
    }
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceSystemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value != nullptr && *value != '\0') {
            // The first non-empty variable decides even if its language is not known: LC_ALL=C
            // with LANG=ru_RU gives Unknown.
            return LanguageOfLocale(value);
        }
    }
    return SystemLanguage::Unknown;
}

}  // namespace zephrin
