/*
 * Exercises the loading of config files listed in a manifest, from the packaged languages to
 * folders written for one test. The manager turns a manifest url into a resource path, reads the
 * file and registers its record under type and id. What it cannot use is skipped, in some cases
 * with a logged error, and the rest still loads, so the tests compare both the returned tables and
 * the errors. The last two tests cover the language table's own lookup, which ignores case once
 * Loaded() has run.
 */
#include "core/config/SharedConfigManager.h"

#include "core/config/LocalizationSharedMeta.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "tests/core/config/ConfigFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace zephrin {
namespace {

using engine::LogLevel;
using testing::ConfigFolder;

// Returns a set, so two languages compare equal whatever order their entries come in.
std::set<std::string> Keys(const LocalizationSharedMeta& meta) {
    std::set<std::string> keys;
    for (const auto& [key, text] : meta.m_dictionary) {
        keys.insert(key);
    }
    return keys;
}

TEST(SharedConfigManagerPackaged, LoadsEnglishAndRussianWithTheSameKeys) {
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    engine::LogCapture log;
    SharedConfigManager config;
    auto tables = config.GetAll<LocalizationSharedMeta>();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]->language, SystemLanguage::English);
    EXPECT_EQ(tables[1]->language, SystemLanguage::Russian);
    EXPECT_EQ(config.UrlOf(*tables[1]), "ru.json");
    EXPECT_EQ(Keys(*tables[0]), Keys(*tables[1]));
    EXPECT_TRUE(log.Has(LogLevel::Info, "SharedConfigManager -> Config: en successful loaded from resources path"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "SharedConfigManager -> Localization loading finished"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    engine::Resources::SetRoot({});
}

struct UrlCase {
    const char* url;
    const char* path;  // nullptr: refused
};

class ResourcePathTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ResourcePathTest, StaysInsideTheConfigFolder) {
    auto path = SharedConfigManager::ResourcePathOf(GetParam().url);
    if (GetParam().path == nullptr) {
        // The path is printed only when the check fails, and then it holds a value, so the
        // dereference is valid.
        EXPECT_FALSE(path.has_value()) << *path;
    } else {
        EXPECT_EQ(path.value_or("<refused>"), GetParam().path);
    }
}

// Only a final ".json" is removed: "v1.2/en.json" keeps its other dot and becomes "DB/v1.2/en".
// Parent steps, absolute paths, backslashes and empty segments are refused; "a/../../b.json", for
// one, would end a level above DB.
INSTANTIATE_TEST_SUITE_P(Table, ResourcePathTest,
                         ::testing::Values(UrlCase{"en.json", "DB/en"}, UrlCase{"lang/ru.json", "DB/lang/ru"},
                                           UrlCase{"plain", "DB/plain"}, UrlCase{"v1.2/en.json", "DB/v1.2/en"},
                                           UrlCase{"../secret.json", nullptr}, UrlCase{"a/../../b.json", nullptr},
                                           UrlCase{"/etc/passwd", nullptr}, UrlCase{"a\\..\\b.json", nullptr},
                                           UrlCase{"a//b.json", nullptr}, UrlCase{"", nullptr},
                                           UrlCase{".json", nullptr}));

class SharedConfigManagerTest : public ::testing::Test {
protected:
    ConfigFolder folder;
    engine::LogCapture log;
};

TEST_F(SharedConfigManagerTest, RefusesAUrlThatLeavesTheRootAndLoadsTheRest) {
    // This file is valid and has an id of its own, so following the url would give a second table
    // and fail the size check.
    folder.Write("secret.json", ConfigFolder::Language(7, 10, "\"a\": \"outside\""));
    folder.Write("DB/en.json", ConfigFolder::Language(1, 10, "\"a\": \"inside\""));
    folder.Write("DB/localization_header.json", R"([{"url": "../secret.json", "crc32": "0"}, {"url": "en.json"}])");
    SharedConfigManager config;
    auto tables = config.GetAll<LocalizationSharedMeta>();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->Get("a"), "inside");
    EXPECT_TRUE(log.Has(LogLevel::Error, "SharedConfigManager -> Config url refused: ../secret.json"));
}

TEST_F(SharedConfigManagerTest, SkipsOtherKindsMissingFilesAndKeepsTheFirstOfADuplicateId) {
    folder.Write("DB/other.json", R"({"type": "CarSharedMeta", "id": 1})");
    folder.Write("DB/en.json", ConfigFolder::Language(1, 10, "\"a\": \"first\""));
    folder.Write("DB/en2.json", ConfigFolder::Language(1, 30, "\"a\": \"second\""));
    folder.Write("DB/localization_header.json",
                 R"([{"url": "other.json"}, {"url": "missing.json"}, {"url": "en.json"}, {"url": "en2.json"}])");
    SharedConfigManager config;
    auto tables = config.GetAll<LocalizationSharedMeta>();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->Get("a"), "first");
    EXPECT_EQ(config.Get<LocalizationSharedMeta>(1), tables[0]);
    EXPECT_EQ(config.Get<LocalizationSharedMeta>(2), nullptr);
    // Only the duplicate counts as an error; the record of another type and the missing file are
    // passed over without one.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "SharedConfigManager -> RegisterMeta() failed! Duplicate entry: LocalizationSharedMeta with id: 1"));
}

TEST_F(SharedConfigManagerTest, BadFilesAreLoggedAndSkipped) {
    folder.Write("DB/broken.json", "{\"type\": ");
    folder.Write("DB/wrong.json", R"({"type": "LocalizationSharedMeta", "id": "one", "language": 10})");
    folder.Write("DB/nolang.json", R"({"type": "LocalizationSharedMeta", "id": 3, "language": 99})");
    folder.Write("DB/localization_header.json",
                 R"([{"url": "broken.json"}, {"url": "wrong.json"}, {"url": "nolang.json"}, 17])");
    SharedConfigManager config;
    EXPECT_TRUE(config.GetAll<LocalizationSharedMeta>().empty());
    // One error per entry: cut-off JSON, an id that is a text, a language number that is not
    // accepted, and a manifest entry that is a bare number.
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
}

TEST_F(SharedConfigManagerTest, AMissingOrMalformedManifestGivesAnEmptyConfiguration) {
    {
        SharedConfigManager config;
        EXPECT_TRUE(config.GetAll<LocalizationSharedMeta>().empty());
        EXPECT_EQ(config.Get<LocalizationSharedMeta>(), nullptr);
    }
    // Valid JSON, but a single object where the manifest should be a list.
    folder.Write("DB/localization_header.json", R"({"url": "en.json"})");
    SharedConfigManager config;
    EXPECT_TRUE(config.GetAllAssignable<BaseSharedMeta>().empty());
    // The capture spans both managers: one error for the absent manifest and one for the malformed
    // one.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// A second record type, so that lookups by exact type and by base give different results.
class OtherMeta : public BaseSharedMeta {
public:
    std::string_view TypeName() const override { return "OtherMeta"; }
};

TEST_F(SharedConfigManagerTest, LooksUpByExactTypeOrByBase) {
    SharedConfigManager config;
    auto other = std::make_shared<OtherMeta>();
    other->id = 4;
    auto language = std::make_shared<LocalizationSharedMeta>();
    language->id = 4;
    config.RegisterMeta(other);
    config.RegisterMeta(language);
    // The copy is another object with the same type and id, so it is refused and Get still returns
    // the first pointer. The language record shares id 4 but not the type, and so is no duplicate.
    config.RegisterMeta(std::make_shared<OtherMeta>(*other));
    EXPECT_EQ(config.Get<OtherMeta>(4), other);
    EXPECT_EQ(config.GetAll<LocalizationSharedMeta>().size(), 1u);
    EXPECT_EQ(config.GetAllAssignable<BaseSharedMeta>().size(), 2u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "SharedConfigManager -> RegisterMeta() failed! Duplicate entry: OtherMeta with id: 4"));
}

TEST(LocalizationSharedMeta, LookupsIgnoreLetterCaseAfterLoading) {
    LocalizationSharedMeta meta;
    // Case is ignored in both directions and beyond ASCII: the stored "ПРИВЕТ" is found as
    // "привет", and a line break inside a key does not get in the way.
    meta.m_dictionary = {{"Settings", "Настройки"}, {"ПРИВЕТ", "hello"}, {"two\nlines", "x"}};
    meta.Loaded();
    EXPECT_EQ(meta.Get("settings"), "Настройки");
    EXPECT_EQ(meta.Get("SETTINGS"), "Настройки");
    EXPECT_EQ(meta.Get("привет"), "hello");
    EXPECT_EQ(meta.Get("Two\nLines"), "x");
    EXPECT_EQ(meta.Get(""), "");
    EXPECT_EQ(meta.Get("absent"), std::nullopt);
}

TEST(LocalizationSharedMeta, KeysThatCollideIgnoringCaseKeepOneAndAreLogged) {
    engine::LogCapture log;
    LocalizationSharedMeta meta;
    meta.title = "English";
    meta.m_dictionary = {{"Go", "first"}, {"go", "second"}};
    meta.Loaded();
    // Both keys are the same once case is ignored; the text of "Go" is kept, and the error names
    // "go" together with the table's title.
    EXPECT_EQ(meta.Get("GO"), "first");
    EXPECT_TRUE(log.Has(LogLevel::Error, "LocalizationSharedMeta.Loaded: English holds the key \"go\" twice"));
}

}  // namespace
}  // namespace zephrin
