/*
 * Checks how fields of a parsed JSON record are read through JsonField: the value when the type
 * fits, the default when it does not. A field of the wrong type must log one error that names the
 * caller and the field's path, while a missing field must stay silent. Most tests wrap the same
 * constant record under the caller name "Test.Read" and compare the captured log with the values
 * they get. The log capture is made before the reads, so that it sees their lines.
 */
#include "engine/storage/JsonField.h"

#include "engine/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace engine {
namespace {

using ::testing::HasSubstr;

// Shared by the tests and never changed. "big" fits 64 bits but not 32, and "negative" fits the
// signed types but not uint32_t, so these two are whole numbers that can still be of the wrong
// type.
const nlohmann::json kRecord = nlohmann::json::parse(R"({
    "title": "English", "id": 7, "big": 5000000000, "negative": -1, "ratio": 0.5, "on": true,
    "nothing": null, "list": [1, "two", {"three": 3}], "object": {"inner": {"deeper": "yes"}}
})");

/// Each kind of field read from a value of every other kind: the default comes back, the field's
/// path is logged, nothing throws.
TEST(JsonFieldTest, AFieldOfTheWrongTypeGivesTheDefaultAndLogsItsPath) {
    struct Case {
        const char* field;
        std::function<bool(const JsonField&)> readsDefault;
        const char* logged;
    };
    // Each default differs from what a careless conversion would give, so getting it back proves
    // the refusal. For example, 5000000000 cut to 32 bits would be 705032704, not -9, and -1 as
    // uint32_t would be 4294967295, not 9. For the flag, 7 converted to bool would be true, not
    // false.
    const auto text = [](const JsonField& f) { return f.As<std::string>("fallback") == "fallback"; };
    const auto int32 = [](const JsonField& f) { return f.As<int32_t>(-9) == -9; };
    const auto uint32 = [](const JsonField& f) { return f.As<uint32_t>(9u) == 9u; };
    const auto int64 = [](const JsonField& f) { return f.As<int64_t>(-9) == -9; };
    const auto real = [](const JsonField& f) { return f.As<float>(2.5f) == 2.5f; };
    const auto flag = [](const JsonField& f) { return f.As<bool>(false) == false; };
    const Case cases[] = {
        {"id", text, "\"id\" is a whole number, not a text"},
        {"object", text, "\"object\" is an object, not a text"},
        {"list", text, "\"list\" is a list, not a text"},
        {"nothing", text, "\"nothing\" is null, not a text"},
        {"on", text, "\"on\" is true or false, not a text"},
        {"title", int32, "\"title\" is a text, not a 32-bit whole number"},
        {"ratio", int32, "\"ratio\" is a number with a fraction, not a 32-bit whole number"},
        {"big", int32, "\"big\" is a whole number, not a 32-bit whole number"},
        {"negative", uint32, "\"negative\" is a whole number, not a whole number from 0 to 4294967295"},
        {"title", int64, "\"title\" is a text, not a 64-bit whole number"},
        {"title", real, "\"title\" is a text, not a finite number"},
        {"list", real, "\"list\" is a list, not a finite number"},
        {"id", flag, "\"id\" is a whole number, not true or false"},
    };
    const JsonField root(kRecord, "Test.Read");
    for (const Case& c : cases) {
        // A new capture for each row keeps the count at one error for that row alone.
        LogCapture log;
        EXPECT_TRUE(c.readsDefault(root[c.field])) << c.field << " / " << c.logged;
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.logged;
        // The whole line is compared, so a change to the wording of any kind or type in JsonField
        // has to be made in the table too.
        EXPECT_EQ(log.Lines().back().text, std::string("Test.Read: ") + c.logged + "; the default is used");
    }
}

TEST(JsonFieldTest, FieldsOfTheRightTypeReadAsTheyAre) {
    LogCapture log;
    const JsonField root(kRecord, "Test.Read");
    EXPECT_EQ(root.Get("title", ""), "English");
    EXPECT_EQ(root.Get<int32_t>("id", 0), 7);
    // Above the 32-bit range, so it comes back whole only if nothing on the way narrows it.
    EXPECT_EQ(root.Get<int64_t>("big", 0), 5000000000);
    EXPECT_EQ(root.Get<uint32_t>("id", 0), 7u);
    EXPECT_EQ(root.Get<int32_t>("negative", 0), -1);
    EXPECT_EQ(root.Get<double>("ratio", 0.0), 0.5);
    EXPECT_EQ(root.Get<float>("id", 0.0f), 7.0f);  // a whole number is a number too
    EXPECT_TRUE(root.Get<bool>("on", false));
    EXPECT_EQ(root["object"]["inner"].Get("deeper", ""), "yes");
    EXPECT_EQ(root["list"][2].Get<int32_t>("three", 0), 3);
    // Reading a whole number as a float must not count as a mismatch either.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(JsonFieldTest, MissingFieldsGiveTheDefaultQuietlyWhereverTheyAreLookedFor) {
    LogCapture log;
    const JsonField root(kRecord, "Test.Read");
    EXPECT_EQ(root.Get("absent", "d"), "d");
    EXPECT_FALSE(root["absent"].Exists());
    // A step below an absent field gives another absent field, so a chain needs no check between
    // its steps.
    EXPECT_FALSE(root["absent"]["deeper"][3].Exists());
    EXPECT_FALSE(root["title"]["x"].Exists());  // a member of a text
    EXPECT_FALSE(root["object"][0].Exists());   // an element of an object
    EXPECT_FALSE(root["list"][3].Exists());     // past the end
    // Read takes no default and tells absence by an empty optional.
    EXPECT_EQ(root["list"][3].Read<int32_t>(), std::nullopt);
    EXPECT_TRUE(root["absent"].Elements().empty());
    EXPECT_TRUE(root["absent"].Members().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // The path grows with each step even after the value is lost: "missing" is not there, yet the
    // index [4] is still added, so a path shows what was asked for.
    EXPECT_EQ(root["object"]["inner"]["missing"][4].path(), "object.inner.missing[4]");
}

TEST(JsonFieldTest, ListsAndObjectsAreWalkedWithTheirPaths) {
    LogCapture log;
    const JsonField root(kRecord, "Test.Read");
    const std::vector<JsonField> elements = root["list"].Elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].As<std::string>(""), "two");
    // The first element is the number 1, so reading it as a text gives the default and logs the
    // element's own path, "list[0]".
    EXPECT_EQ(elements[0].As<std::string>("x"), "x");
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Test.Read: \"list[0]\" is a whole number, not a text; the default is used"));

    const auto members = root["object"].Members();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].first, "inner");
    EXPECT_EQ(members[0].second.path(), "object.inner");

    log.Clear();
    // Walking a value of the wrong kind gives an empty result like an absent field does, but here
    // an error is logged.
    EXPECT_TRUE(root["title"].Elements().empty());
    EXPECT_TRUE(root["list"].Members().empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "Test.Read: \"title\" is a text, not a list; the default is used"));
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "Test.Read: \"list\" is a list, not an object; the default is used"));

    const nlohmann::json notAnObject = nlohmann::json::array();
    // Asking a root that is a list for a member gives the default instead of throwing.
    EXPECT_EQ(JsonField(notAnObject, "Test.Read").Get("title", "d"), "d");
}

TEST(JsonFieldTest, NumbersOutsideTheTypeAreRefusedNotWrapped) {
    const nlohmann::json numbers = {{"huge", std::numeric_limits<uint64_t>::max()},
                                    {"lowest", std::numeric_limits<int64_t>::min()},
                                    {"int32max", 2147483647},
                                    {"overFloat", 1e300}};
    LogCapture log;
    const JsonField root(numbers, "Test.Read");
    // The largest uint64_t would wrap to -1 as int64_t; the default 1 shows that it was refused.
    EXPECT_EQ(root.Get<int64_t>("huge", 1), 1);
    // The low 32 bits of the smallest int64_t are all zero, so a plain cast would give 0 and not
    // the default 1.
    EXPECT_EQ(root.Get<uint32_t>("lowest", 1u), 1u);
    EXPECT_EQ(root.Get<int32_t>("int32max", 0), 2147483647);
    // 1e300 is finite as a double but far over the largest float, about 3.4e38, so the same field
    // is refused here and read whole on the next line.
    EXPECT_EQ(root.Get<float>("overFloat", 1.0f), 1.0f);
    EXPECT_EQ(root.Get<double>("overFloat", 1.0), 1e300);
    // One error each for "huge", "lowest" and "overFloat" read as a float; the largest int32_t and
    // the double log nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

}  // namespace
}  // namespace engine
