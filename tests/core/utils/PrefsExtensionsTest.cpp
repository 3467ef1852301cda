/*
 * Checks typed preferences and the victory table stored among them against a real file in a
 * temporary folder. Values go in through the typed setters, or as raw entries when a test needs
 * damaged content. The table is loaded on use and kept in memory, so the tests distinguish between
 * changing the stored text and unloading the table. Unreadable content gives defaults and is never
 * overwritten by a read.
 */
#include "core/utils/GamePrefs.h"
#include "core/utils/PrefsExtensions.h"

#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/JsonDamage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include <stdlib.h>

namespace zephrin {
namespace {

// Sample type for the object entries. The two functions below are found by the JSON library
// through their names and the type's namespace.
struct Garage {
    int32_t slots = 0;
    std::string name;
};
void to_json(nlohmann::json& json, const Garage& g) { json = {{"slots", g.slots}, {"name", g.name}}; }
void from_json(const nlohmann::json& json, Garage& g) {
    // at() throws when the key is absent or the JSON isn't an object; the reader of the preference
    // has to turn that into a default object.
    json.at("slots").get_to(g.slots);
    json.at("name").get_to(g.name);
}

// Each test works on a fresh preference file in its own temporary folder.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zephrin-utils-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in the buffer it is given, so it needs the
        // writable string and not a literal.
        folder_ = ::mkdtemp(pattern.data());
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
        // Drops a table that was loaded from an earlier file, so the next use reads this one.
        GamePrefs::Unload();
    }
    void TearDown() override {
        // The file is closed before its folder is deleted.
        engine::PlayerPrefs::Close();
        GamePrefs::Unload();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

TEST_F(PrefsFileTest, EveryTypeIsSavedAtOnceAndReadsBackAfterARestart) {
    PrefsExtensions::SetInt("i", -7);
    PrefsExtensions::SetDouble("d", 0.1);
    // These doubles are compared exactly later. 0.1 would not survive being stored as a float, and
    // this tiny subnormal value would become 0.
    PrefsExtensions::SetDouble("tiny", 4.9406564584124654e-324);
    PrefsExtensions::SetLong("l", std::numeric_limits<int64_t>::min());
    PrefsExtensions::SetBool("b", true);
    PrefsExtensions::SetString("s", "ready");
    PrefsExtensions::SetObject("o", Garage{3, "north"});

    ASSERT_TRUE(engine::PlayerPrefs::Reload());  // no explicit Save: each setter saved
    EXPECT_EQ(PrefsExtensions::GetInt("i", 0), -7);
    EXPECT_EQ(PrefsExtensions::GetDouble("d"), 0.1);
    EXPECT_EQ(PrefsExtensions::GetDouble("tiny"), 4.9406564584124654e-324);
    EXPECT_EQ(PrefsExtensions::GetLong("l"), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(PrefsExtensions::GetBool("b", false));
    EXPECT_EQ(PrefsExtensions::GetString("s", "-"), "ready");
    Garage garage = PrefsExtensions::GetObject<Garage>("o");
    EXPECT_EQ(garage.slots, 3);
    EXPECT_EQ(garage.name, "north");
    EXPECT_TRUE(PrefsExtensions::HasKey("o"));
}

TEST_F(PrefsFileTest, MissingOrUnreadableEntriesGiveTheDefaults) {
    // Written past the typed setters, to get entries that those wouldn't produce.
    engine::PlayerPrefs::SetString("garbage", "12abc");
    engine::PlayerPrefs::SetString("notJson", "{slots:");
    engine::PlayerPrefs::SetString("wrongShape", "[1, 2]");
    engine::PlayerPrefs::SetFloat("float", 2.5f);
    EXPECT_EQ(PrefsExtensions::GetInt("missing", 5), 5);
    // Leading digits aren't enough: "12abc" must give the default 5, not 12.
    EXPECT_EQ(PrefsExtensions::GetInt("garbage", 5), 5);
    EXPECT_EQ(PrefsExtensions::GetDouble("garbage"), 0.0);
    // An entry of another stored type isn't converted; 2.5 kept as a float reads as the default,
    // both as a double and as a string.
    EXPECT_EQ(PrefsExtensions::GetDouble("float"), 0.0);
    EXPECT_EQ(PrefsExtensions::GetLong("garbage"), 0);
    EXPECT_FALSE(PrefsExtensions::GetBool("missing", false));
    EXPECT_EQ(PrefsExtensions::GetString("float", "def"), "def");
    // Three different ways to fail: no entry, text that doesn't parse, and valid JSON that is an
    // array instead of an object.
    for (const char* key : {"missing", "notJson", "wrongShape"}) {
        Garage garage = PrefsExtensions::GetOrCreateObject<Garage>(key);
        EXPECT_EQ(garage.slots, 0) << key;
        EXPECT_EQ(garage.name, "") << key;
    }
}

TEST_F(PrefsFileTest, VictoryRacesOfRecordedAndUnrecordedCars) {
    // The table is a JSON object with car numbers as text keys and win counts as values; a car
    // without a key has 0.
    engine::PlayerPrefs::SetString(GamePrefs::kVictoryRacesKey, R"({"2": 4, "5": 1})");
    EXPECT_EQ(GamePrefs::GetVictoryRaces(2), 4);
    EXPECT_EQ(GamePrefs::GetVictoryRaces(5), 1);
    EXPECT_EQ(GamePrefs::GetVictoryRaces(3), 0);
}

TEST_F(PrefsFileTest, DamagedTableIsLoggedAndTriedAgainOnTheNextUse) {
    engine::PlayerPrefs::SetString(GamePrefs::kVictoryRacesKey, "{\"2\": ");
    {
        engine::LogCapture log;
        EXPECT_EQ(GamePrefs::GetVictoryRaces(2), 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GamePrefs::InitIfNeeded(): exception handled: "));
    }
    EXPECT_EQ(engine::PlayerPrefs::GetString(GamePrefs::kVictoryRacesKey), "{\"2\": ");  // kept as stored
    engine::PlayerPrefs::SetString(GamePrefs::kVictoryRacesKey, R"({"2": 6})");
    // No Unload before this read: a failed load isn't remembered as an empty table, so the
    // corrected text is picked up at once.
    EXPECT_EQ(GamePrefs::GetVictoryRaces(2), 6);
}

/// Every damage of a stored table reads as no wins, logged, with the stored text left as it is;
/// the huge ones are refused by their size before they are parsed.
TEST_F(PrefsFileTest, EveryDamageOfAStoredTableReadsAsNoneAndIsLogged) {
    std::vector<engine::testing::JsonDamage> damages = engine::testing::DamagesOf(R"({"2": 4, "5": 1})");
    damages.push_back({"a car's number that is not a number", R"({"2x": 4})"});
    // 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits. The result alone
    // couldn't show that, so the logged error is what proves the refusal.
    damages.push_back({"a count beyond 32 bits", R"({"2": 4294967296})"});
    for (engine::testing::JsonDamage& huge : engine::testing::HugeDamages()) {
        damages.push_back(std::move(huge));
    }
    for (const engine::testing::JsonDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Without this, a table held from an earlier round could answer and the new text would
        // never be read.
        GamePrefs::Unload();
        engine::PlayerPrefs::SetString(GamePrefs::kVictoryRacesKey, damage.text);
        engine::LogCapture log;
        // The undamaged table gives 4 wins for car 2, so 0 means that nothing of a damaged table
        // is used, not even entries that are intact.
        EXPECT_EQ(GamePrefs::GetVictoryRaces(2), 0);
        if (damage.text.empty()) {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "an empty entry is no table yet";
            // Empty text counts as no table and not as damage, so the error checks below don't
            // apply.
            continue;
        }
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GamePrefs::InitIfNeeded(): exception handled: "));
        // The size marks the huge texts. Their message has to name the size limit, which shows
        // that they weren't refused by the parser.
        if (damage.text.size() == engine::testing::kHugeDamageBytes) {
            EXPECT_TRUE(
                log.Contains(engine::LogLevel::Error, "is 52428800 bytes, more than the limit of 4194304"));
        }
        // The damaged text has to stay in the preferences, so a failed load doesn't destroy what
        // was stored.
        EXPECT_EQ(engine::PlayerPrefs::GetString(GamePrefs::kVictoryRacesKey), damage.text);
    }
}

}  // namespace
}  // namespace zephrin
