/*
 * Runs a table of broken language files through the config loader. For each entry a temporary
 * folder gets the damaged English file, a valid Russian one and a manifest naming both; one test
 * then checks the loaded tables and the log, the other selects both languages in turn and checks
 * the translated texts. A separate test covers a file refused for its size. Manager, language, hub
 * and preferences are process-wide, so the table's tests reset them before and after.
 */
#include "core/config/LocalizationSharedMeta.h"
#include "core/config/SharedConfigManager.h"
#include "core/localization/LanguageState.h"
#include "core/localization/Localizer.h"
#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/core/config/ConfigFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace zephrin {
namespace {

using engine::LogLevel;
using testing::ConfigFolder;
using ::testing::HasSubstr;

const std::string kEnglish =
    R"({"type": "LocalizationSharedMeta", "id": 1, "title": "English", "language": 10,
    "m_dictionary": {"settings": "SETTINGS", "buycarachievement": "Welcome to the club"}})";

// Changes the first match only. The searched text must occur: otherwise find returns npos and
// replace throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

std::string RandomBytes(std::size_t size) {
    // The seed is fixed and the standard specifies the output of mt19937, so the same bytes come
    // out on each run and platform.
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

struct Damage {
    const char* name;
    std::string text;
    const char* logged;  // part of the one error line
};

/// Every damage an English language file can have. Each is refused with one logged error naming
/// the file; the Russian file beside it still loads, and nothing throws.
std::vector<Damage> Damages() {
    // The id 4294967296 is 2^32, which does not fit in 32 bits. Both nesting cases are refused at
    // level 65, however much deeper they go: the 100 brackets sit inside the record and its
    // dictionary, so the 63rd of them is level 65, while in the bare run of brackets it is the
    // 65th.
    return {
        {"empty", "", "the file 'DB/en' is not valid JSON"},
        {"truncated", kEnglish.substr(0, kEnglish.size() / 2), "the file 'DB/en' is not valid JSON"},
        {"random bytes", RandomBytes(2000), "the file 'DB/en' is not valid JSON"},
        {"a list, not a record", "[" + kEnglish + "]", "DB/en: the file holds no record"},
        {"type is a number", Replaced(kEnglish, "\"LocalizationSharedMeta\"", "7"),
         "DB/en: \"type\" is a whole number, not a text"},
        {"title is a number", Replaced(kEnglish, "\"English\"", "12"),
         "DB/en: \"title\" is a whole number, not a text"},
        {"title is an object", Replaced(kEnglish, "\"English\"", "{}"),
         "DB/en: \"title\" is an object, not a text"},
        {"id is a text", Replaced(kEnglish, "\"id\": 1", "\"id\": \"1\""),
         "DB/en: \"id\" is not a 32-bit integer"},
        {"id is too large", Replaced(kEnglish, "\"id\": 1", "\"id\": 4294967296"),
         "DB/en: \"id\" is not a 32-bit integer"},
        {"language is a list", Replaced(kEnglish, "\"language\": 10", "\"language\": [10]"),
         "DB/en: \"language\" names no language"},
        {"a text is a number", Replaced(kEnglish, "\"SETTINGS\"", "5"),
         "DB/en: \"m_dictionary.settings\" is a whole number, not a text"},
        {"a text is null", Replaced(kEnglish, "\"SETTINGS\"", "null"),
         "DB/en: \"m_dictionary.settings\" is null, not a text"},
        {"the dictionary is a list",
         Replaced(kEnglish, R"({"settings": "SETTINGS", "buycarachievement": "Welcome to the club"})",
                  R"(["SETTINGS"])"),
         "DB/en: \"m_dictionary\" is not an object of texts"},
        {"deep nesting", Replaced(kEnglish, "\"SETTINGS\"", std::string(100, '[') + std::string(100, ']')),
         "the file 'DB/en' nests 65 levels deep, more than the limit of 64"},
        {"2 MB of [", std::string(2 * 1024 * 1024, '['),
         "the file 'DB/en' nests 65 levels deep, more than the limit of 64"},
    };
}

class DamagedLanguageFile : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        folder.Write("DB/en.json", GetParam().text);
        folder.Write("DB/ru.json", ConfigFolder::Language(2, 30, "\"settings\": \"НАСТРОЙКИ\""));
        // The damaged file is listed first, so the loader has to go on after an error to reach the
        // Russian one.
        folder.Write("DB/localization_header.json", R"([{"url": "en.json"}, {"url": "ru.json"}])");
        Reset();
    }
    void TearDown() override { Reset(); }

    static void Reset() {
        SharedConfigManager::ResetInstance();
        LanguageState::ResetForTests();
        DataRouter::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
    }

    ConfigFolder folder;
    engine::LogCapture log;
};

TEST_P(DamagedLanguageFile, IsRefusedAndTheOtherLanguagesStillLoad) {
    SharedConfigManager config;
    const auto tables = config.GetAll<LocalizationSharedMeta>();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->language, SystemLanguage::Russian);
    // A fatal check, because without an error line the loop below would compare nothing and pass.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Error) {
            EXPECT_THAT(line.text, HasSubstr(GetParam().logged));
        }
    }
}

TEST_P(DamagedLanguageFile, FallsBackToTheBuiltInTextsAsAMissingFileDoes) {
    LanguageState::SelectLanguage(SystemLanguage::English);
    EXPECT_EQ(LanguageState::LanguageType(), SystemLanguage::English);
    // One bad entry costs the whole file: with "a text is null" the buycarachievement entry is
    // intact, yet the table is empty and the built-in text is used.
    EXPECT_TRUE(LanguageState::Current().m_dictionary.empty());
    EXPECT_EQ(Localizer::Translate("buycarachievement"), *Localizer::BuiltInText("buycarachievement"));

    LanguageState::SelectLanguage(SystemLanguage::Russian);
    EXPECT_EQ(Localizer::Translate("settings"), "НАСТРОЙКИ");
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedLanguageFile, ::testing::ValuesIn(Damages()),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                             // Test names may hold only letters, digits and underscores, so "2 MB
                             // of [" becomes "2_MB_of__". The cast matters because isalnum is
                             // undefined for negative char values.
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(DamagedLanguageFileSize, AFileOverThePackagedLimitIsRefusedUnread) {
    ConfigFolder folder;
    {
        // Sparse: 40 MB on paper, so the size alone refuses it.
        std::ofstream out(folder.Root() / "DB" / "en.json", std::ios::binary);
        // Seeking to the last byte and writing it makes the size exactly 40 * 1024 * 1024 =
        // 41943040, above the limit of 32 * 1024 * 1024 = 33554432. The inner scope closes the
        // stream before the file is loaded.
        out.seekp(40 * 1024 * 1024 - 1);
        out.put('[');
    }
    folder.Write("DB/localization_header.json", R"([{"url": "en.json"}])");
    engine::LogCapture log;
    SharedConfigManager config;
    EXPECT_TRUE(config.GetAll<LocalizationSharedMeta>().empty());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "is 41943040 bytes, more than the limit of 33554432; it is not read"));
}

}  // namespace
}  // namespace zephrin
