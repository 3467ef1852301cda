/*
 * Checks how texts are looked up and how the current language is chosen, stored and announced.
 * Each test writes small language files to a folder, and LanguageState decides which of their
 * tables Localizer reads. A key is sought in the current table, then in the built-in one; a whole
 * number comes back as it is, and anything else is returned behind a marker. Configuration,
 * language, message routing and preferences are all process-wide, so they are reset around each
 * test.
 */
#include "core/localization/Localizer.h"

#include "core/config/SharedConfigManager.h"
#include "core/localization/LanguageState.h"
#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/core/config/ConfigFolder.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::LogLevel;
using testing::ConfigFolder;

/// A configuration of an English and a Russian table, loaded afresh for every test.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The keys mix cases on purpose: "Settings" here, "settings" in the Russian table, and
        // lookups must find both. The doubled backslash leaves \n in the JSON, so the parsed key
        // holds a real line break.
        folder.Write("DB/en.json", ConfigFolder::Language(1, 10,
                                                          "\"Settings\": \"SETTINGS\", \"two\\nlines\": \"Two lines\", "
                                                          "\"buycarachievement\": \"Welcome to the club\", "
                                                          "\"torque\": \"Torque {0} Nm at {1}\""));
        folder.Write("DB/ru.json", ConfigFolder::Language(2, 30, "\"settings\": \"НАСТРОЙКИ\""));
        folder.Write("DB/localization_header.json", R"([{"url": "en.json"}, {"url": "ru.json"}])");
        // Comes after the files are written, so that anything loaded for an earlier test is
        // dropped and the next access reads the new ones.
        Reset();
    }
    void TearDown() override { Reset(); }

    // Covers stored preferences too; a language number left by one test would otherwise win over
    // the device language in the next.
    static void Reset() {
        SharedConfigManager::ResetInstance();
        LanguageState::ResetForTests();
        DataRouter::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
    }

    ConfigFolder folder;
};

struct TranslateCase {
    const char* key;
    const char* text;
};

class TranslateTest : public LocalizationTest, public ::testing::WithParamInterface<TranslateCase> {};

TEST_P(TranslateTest, FindsTheTextOrFallsThrough) {
    LanguageState::SelectLanguage(SystemLanguage::English);
    EXPECT_EQ(Localizer::Translate(GetParam().key), GetParam().text);
}

// Numbers pass through with their sign and blanks untouched, as " +12 " shows. 2147483648 is one
// above the largest 32-bit signed integer, so it is treated as a missing key, and so is "4x". In
// the "one\\nmore" row the backslash-n has become a line break even though no key matched.
INSTANTIATE_TEST_SUITE_P(
    Table, TranslateTest,
    ::testing::Values(TranslateCase{"", ""}, TranslateCase{"abc", "[!!!]abc"}, TranslateCase{"42", "42"},
                      TranslateCase{"-7", "-7"}, TranslateCase{" +12 ", " +12 "},
                      TranslateCase{"2147483648", "[!!!]2147483648"}, TranslateCase{"4x", "[!!!]4x"},
                      // The current table ignores letter case and wins over the built-in table.
                      TranslateCase{"SETTINGS", "SETTINGS"},
                      TranslateCase{"buycarachievement", "Welcome to the club"},
                      // A backslash-n written in scene data finds the key holding a line break.
                      TranslateCase{"two\\nlines", "Two lines"}, TranslateCase{"one\\nmore", "[!!!]one\nmore"},
                      // The built-in table is exact: its keys begin with a Cyrillic letter, not a Latin c.
                      TranslateCase{"сar_parameter_frontcamber", "передний развал"},
                      TranslateCase{"car_parameter_frontcamber", "[!!!]car_parameter_frontcamber"},
                      TranslateCase{"Buyupgradesachievement", "[!!!]Buyupgradesachievement"},
                      TranslateCase{"car_profile_prm_caption_maxtorque", "крутящий момент"}));

TEST(LocalizerBuiltIn, HoldsFortyNineDistinctEntries) {
    const auto& entries = Localizer::BuiltInEntries();
    ASSERT_EQ(entries.size(), 49u);
    EXPECT_EQ(entries.front().first, "buycarachievement");
    EXPECT_EQ(entries.back().second, "крутящий момент");
    for (const auto& [key, text] : entries) {
        // Looking up each listed key must give the text beside it. A key listed twice with
        // different texts would fail, since a lookup can return only one of them.
        EXPECT_EQ(Localizer::BuiltInText(key), text) << key;
    }
}

// Three outcomes: the English pattern takes 420 and 5500 in place of {0} and {1}; a key found only
// in the built-in table gives its text, which has no placeholder, so the argument goes unused; an
// unknown key gives the marker.
TEST_F(LocalizationTest, TranslateFormatFillsTheCurrentTextOrFallsBack) {
    LanguageState::SelectLanguage(SystemLanguage::English);
    EXPECT_EQ(Localizer::TranslateFormat("torque", 420, 5500), "Torque 420 Nm at 5500");
    EXPECT_EQ(Localizer::TranslateFormat("buyupgradesachievement", 1), "На пути к дрифт кару");
    EXPECT_EQ(Localizer::TranslateFormat("nothing", 1), "[!!!]nothing");
}

TEST_F(LocalizationTest, SelectingALanguageSwitchesTablesStoresAndAnnounces) {
    std::vector<SystemLanguage> announced;
    // The handler refers to a local vector, so it is removed by its id before the test ends.
    auto id = LanguageState::AddLanguageChanged([&](SystemLanguage language) { announced.push_back(language); });
    LanguageState::SelectLanguage(SystemLanguage::Russian);
    EXPECT_EQ(Localizer::Translate("Settings"), "НАСТРОЙКИ");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LanguageType", -1), 30);
    // A language without a table becomes English.
    LanguageState::SelectLanguage(SystemLanguage::German);
    EXPECT_EQ(LanguageState::LanguageType(), SystemLanguage::English);
    // The stored number is that of the language actually used, 10 for English, not that of the
    // German request.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LanguageType", -1), 10);
    EXPECT_EQ(Localizer::Translate("Settings"), "SETTINGS");
    LanguageState::RemoveLanguageChanged(id);
    LanguageState::SelectLanguage(SystemLanguage::Russian);
    // Three selections but two entries: the last switch to Russian happens after the handler was
    // removed.
    EXPECT_EQ(announced, (std::vector<SystemLanguage>{SystemLanguage::Russian, SystemLanguage::English}));
}

TEST_F(LocalizationTest, AThrowingHandlerIsLoggedAndTheOthersStillHearTheChange) {
    engine::LogCapture log;
    int heard = 0;
    // Added before the counting handler, so the exception is thrown while another handler is still
    // waiting for its turn.
    LanguageState::AddLanguageChanged([](SystemLanguage) { throw std::runtime_error("panel gone"); });
    LanguageState::AddLanguageChanged([&](SystemLanguage) { ++heard; });
    LanguageState::SelectLanguage(SystemLanguage::Russian);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Exception in callback: panel gone"));
}

struct InitCase {
    int32_t stored;  // -2: nothing stored
    SystemLanguage device;
    SystemLanguage expected;
};

class LanguageInitTest : public LocalizationTest, public ::testing::WithParamInterface<InitCase> {};

// Init looks at the stored number first and asks the device only if that gives no language. A case
// of -2 skips the write, which leaves the preference absent; -1 is really stored but also counts
// as no choice.
TEST_P(LanguageInitTest, PrefersTheStoredChoiceOverTheDevice) {
    if (GetParam().stored != -2) {
        engine::PlayerPrefs::SetInt("LanguageType", GetParam().stored);
    }
    SystemLanguage device = GetParam().device;
    // The lambda captures its own copy of the value, so it does not depend on the local variable
    // when it is called later.
    LanguageState::SetDeviceLanguageSource([device] { return device; });
    LanguageState::Init();
    EXPECT_EQ(LanguageState::LanguageType(), GetParam().expected);
}

// For example, stored 10 with a Russian device gives English, while nothing stored with a Japanese
// device gives English because there is no Japanese table.
INSTANTIATE_TEST_SUITE_P(Table, LanguageInitTest,
                         ::testing::Values(InitCase{-2, SystemLanguage::Russian, SystemLanguage::Russian},
                                           InitCase{-1, SystemLanguage::Russian, SystemLanguage::Russian},
                                           InitCase{10, SystemLanguage::Russian, SystemLanguage::English},
                                           InitCase{30, SystemLanguage::English, SystemLanguage::Russian},
                                           InitCase{-2, SystemLanguage::Japanese, SystemLanguage::English},
                                           // A stored number that names no language counts as no choice.
                                           InitCase{500, SystemLanguage::Russian, SystemLanguage::Russian}));

// Publish returns whether a subscriber received the message. It is true after Init and false after
// Shutdown, and the second message therefore leaves the language at Russian.
TEST_F(LocalizationTest, FollowsTheSettingsLanguageMessageAfterInit) {
    LanguageState::SetDeviceLanguageSource([] { return SystemLanguage::English; });
    LanguageState::Init();
    EXPECT_TRUE(DataRouter::Publish(DataType::UI_Settings_Language, SystemLanguage::Russian));
    EXPECT_EQ(LanguageState::LanguageType(), SystemLanguage::Russian);
    LanguageState::Shutdown();
    EXPECT_FALSE(DataRouter::Publish(DataType::UI_Settings_Language, SystemLanguage::English));
    EXPECT_EQ(LanguageState::LanguageType(), SystemLanguage::Russian);
}

TEST_F(LocalizationTest, AMissingLanguageFileFallsBackToTheBuiltInTable) {
    folder.Write("DB/localization_header.json", R"([{"url": "gone.json"}])");
    // Drops the loaded configuration so that the rewritten header is read. It names a file that
    // was never written, so no table is available.
    SharedConfigManager::ResetInstance();
    LanguageState::SelectLanguage(SystemLanguage::Russian);
    // Russian is kept here although it has no table, unlike German in the earlier test, where an
    // English table was there to replace it.
    EXPECT_EQ(LanguageState::LanguageType(), SystemLanguage::Russian);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LanguageType", -1), 30);
    EXPECT_EQ(Localizer::Translate("upgrade_type_min"), "Измененено минимальное значение диапазона параметра");
    EXPECT_EQ(Localizer::Translate("Settings"), "[!!!]Settings");
}

}  // namespace
}  // namespace zephrin
