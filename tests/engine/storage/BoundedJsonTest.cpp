/*
 * Exercises reading JSON under limits on size and nesting depth, from text in memory, from files
 * and from packaged resources. The size is checked first, then the depth while parsing, and each
 * refusal gives nullopt with a reason that is logged or handed back, depending on the call. Player
 * files have a smaller size limit than packaged tables, and several tests give the same kind of
 * input to both. Log captures are part of the checks, since a missing file must stay quiet while a
 * refused one must not.
 */
#include "engine/storage/BoundedJson.h"

#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Resources.h"
#include "tests/engine/storage/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace engine {
namespace {

using ::testing::HasSubstr;

const std::string kGood = R"({"format": "zephrin.playerprefs", "entries": [{"key": "coins", "value": 120}]})";

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

/// Every damage a file on the player's device can come back with; each is refused with the
/// reason logged, none throws or builds a tree.
TEST(BoundedJsonTest, DamagedTextsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::string text;
        // A part of the expected message, looked for inside the logged line.
        const char* logged;
    };
    // Some rows sit at a chosen edge. 65 lists are one level too many; 100 nested objects still
    // report 65, because parsing stops at the first level over the limit. The 5 MB row would fail
    // on depth too, but its size is checked first. The flipped byte replaces the quote that opens
    // the first key.
    const Case cases[] = {
        {"empty", "", "is not valid JSON"},
        {"only spaces", std::string(1000, ' '), "is not valid JSON"},
        {"truncated", kGood.substr(0, kGood.size() / 2), "is not valid JSON"},
        {"random bytes", RandomBytes(4096, 7), "is not valid JSON"},
        {"a byte flipped", std::string(kGood).replace(1, 1, "\x01"), "is not valid JSON"},
        {"trailing garbage", kGood + "}", "is not valid JSON"},
        {"deep lists", std::string(65, '[') + std::string(65, ']'),
         "nests 65 levels deep, more than the limit of 64"},
        {"deep objects",
         [] {
             std::string text;
             for (int i = 0; i < 100; ++i) {
                 text += "{\"a\":";
             }
             return text + "1" + std::string(100, '}');
         }(),
         "nests 65 levels deep, more than the limit of 64"},
        {"5 MB of [", std::string(5 * 1024 * 1024, '['), "is 5242880 bytes, more than the limit of 4194304"},
    };
    for (const Case& c : cases) {
        // A capture for each case, so that the count of one error belongs to this text alone.
        LogCapture log;
        EXPECT_EQ(BoundedJson::Parse(c.text, "prefs.json", JsonFileKind::PlayerFile, "Test.Read"),
                  std::nullopt)
            << c.name;
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.name;
        EXPECT_THAT(log.Lines().back().text, HasSubstr("Test.Read: the file 'prefs.json' ")) << c.name;
        EXPECT_THAT(log.Lines().back().text, HasSubstr(c.logged)) << c.name;
    }
}

TEST(BoundedJsonTest, DepthIsCheckedWhileParsingSoAHugeOpeningStopsAtTheLimit) {
    // 20 MB of "[" is within a packaged table's size: it is the depth check that refuses it, at
    // the first level too many, not after a tree of twenty million lists was built.
    const std::string text(20 * 1024 * 1024, '[');
    LogCapture log;
    // 20 MB is 20971520 bytes, below the 33554432 allowed for a packaged table. As a player file
    // it would be refused for its size and never reach the depth check.
    EXPECT_EQ(BoundedJson::Parse(text, "table.json", JsonFileKind::PackagedTable, "Test.Read"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nests 65 levels deep, more than the limit of 64"));
}

TEST(BoundedJsonTest, WhatIsWithinTheLimitsReadsWhole) {
    // Exactly 64 levels, the deepest nesting that is still accepted.
    const std::string deepest = std::string(64, '[') + "true" + std::string(64, ']');
    LogCapture log;
    auto parsed = BoundedJson::Parse(deepest, "deep.json", JsonFileKind::PlayerFile, "Test.Read");
    ASSERT_TRUE(parsed);
    // Points into parsed, which must outlive the walk. Each step goes down one list, so 64 steps
    // end at the value itself.
    const nlohmann::json* inner = &*parsed;
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(inner->is_array() && inner->size() == 1u) << i;
        inner = &(*inner)[0];
    }
    EXPECT_EQ(*inner, true);

    auto good = BoundedJson::Parse(kGood, "prefs.json", JsonFileKind::PlayerFile, "Test.Read");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["entries"][0]["value"], 120);
    // Two lists in a row at the limit's depth: the depth falls back as each one closes.
    EXPECT_TRUE(BoundedJson::Parse("[" + deepest + "," + deepest.substr(1, deepest.size() - 2) + "]",
                                   "two.json", JsonLimits{1024, 65}, "Test.Read"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // The ordered form keeps the keys as written. The plain nlohmann::json object sorts them and
    // would begin with "a".
    auto ordered =
        BoundedJson::ParseOrdered(R"({"z": 1, "a": 2})", "o.json", JsonFileKind::PlayerFile, "Test.Read");
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->begin().key(), "z");
}

TEST(BoundedJsonTest, AFileIsSizedBeforeItIsRead) {
    testing::TempFolder folder;
    const auto big = folder / "big.json";
    {
        // A sparse file: 50 MB long on paper, nothing on disk; reading it whole would take the 50 MB.
        std::ofstream out(big, std::ios::binary);
        // Writing one byte at the last position sets the length to exactly 52428800. The stream
        // closes at the end of the block, before the size is looked at.
        out.seekp(50 * 1024 * 1024 - 1);
        out.put('[');
    }
    LogCapture log;

    // The quiet form hands the reason back in problem and logs nothing; ReadText below logs the
    // same reason with the file's path.
    const FileText quiet = BoundedJson::ReadTextQuietly(big, JsonFileKind::PlayerFile);
    EXPECT_EQ(quiet.text, std::nullopt);
    EXPECT_EQ(quiet.failure, FileText::Failure::TooLarge);
    EXPECT_EQ(quiet.problem, "is 52428800 bytes, more than the limit of 4194304");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(BoundedJson::ReadText(big, JsonFileKind::PlayerFile, "Test.Read"), std::nullopt);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "Test.Read: the file '" + big.string() +
                                     "' is 52428800 bytes, more than the limit of 4194304; it is not read"));
    // A packaged table may be larger, but 50 MB is above that limit of 33554432 bytes as well.
    EXPECT_EQ(BoundedJson::ReadFile(big, JsonFileKind::PackagedTable, "Test.Read"), std::nullopt);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "is 52428800 bytes, more than the limit of 33554432; it is not read"));
}

TEST(BoundedJsonTest, MissingFilesAreQuietAndOthersAreReadWhole) {
    testing::TempFolder folder;
    LogCapture log;
    EXPECT_EQ(BoundedJson::ReadText(folder / "missing.json", JsonFileKind::PlayerFile, "Test.Read"),
              std::nullopt);
    // ReadText gives only nullopt; the failure value tells a missing file from one that was
    // refused.
    EXPECT_EQ(BoundedJson::ReadTextQuietly(folder / "missing.json", JsonFileKind::PlayerFile).failure,
              FileText::Failure::Missing);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // The limit itself is allowed and one byte more is not. The spaces come back as they are,
    // because ReadText does not parse.
    const std::string exact(BoundedJson::kPlayerFileBytes, ' ');
    ASSERT_TRUE(AtomicFile::Write(folder / "exact.json", exact));
    EXPECT_EQ(BoundedJson::ReadText(folder / "exact.json", JsonFileKind::PlayerFile, "Test.Read"), exact);
    ASSERT_TRUE(AtomicFile::Write(folder / "one.json", exact + " "));
    EXPECT_EQ(BoundedJson::ReadText(folder / "one.json", JsonFileKind::PlayerFile, "Test.Read"),
              std::nullopt);

    // A folder exists, so it counts as unreadable and not as missing.
    EXPECT_EQ(BoundedJson::ReadTextQuietly(folder.Path(), JsonFileKind::PlayerFile).failure,
              FileText::Failure::Unreadable);
    EXPECT_EQ(BoundedJson::ReadText(folder.Path(), JsonFileKind::PlayerFile, "Test.Read"), std::nullopt);
    // One error for the file that is a byte too long and one for the folder; the quiet read in
    // between added none.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);

    ASSERT_TRUE(AtomicFile::Write(folder / "good.json", kGood));
    auto good = BoundedJson::ReadFile(folder / "good.json", JsonFileKind::PlayerFile, "Test.Read");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["format"], "zephrin.playerprefs");
}

TEST(BoundedJsonTest, PackagedResourcesLoseTheirByteOrderMark) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder / "DB");
    // The first three bytes are the UTF-8 byte order mark, which has to be taken off before the
    // text is parsed.
    ASSERT_TRUE(AtomicFile::Write(folder / "DB" / "marked.json", "\xEF\xBB\xBF{\"id\": 3}"));
    ASSERT_TRUE(AtomicFile::Write(folder / "DB" / "broken.json", "{\"id\": "));
    // The root is shared by everything that loads resources, so the test has to put it back.
    Resources::SetRoot(folder.Path());
    LogCapture log;

    // Resources are named relative to the root and without ".json".
    auto marked = BoundedJson::LoadResource("DB/marked", "Test.Load");
    EXPECT_EQ(BoundedJson::LoadResource("DB/absent", "Test.Load"), std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(BoundedJson::LoadResource("DB/broken", "Test.Load"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Test.Load: the file 'DB/broken' is not valid JSON"));
    // Put back before the ASSERT below, which leaves the test at once when it fails.
    Resources::SetRoot({});

    ASSERT_TRUE(marked);
    EXPECT_EQ((*marked)["id"], 3);
}

TEST(BoundedJsonTest, ParseWithinLogsOnlyWhatTheLimitsRefuse) {
    LogCapture log;
    std::string notJson;
    // Text that is not JSON is described in notJson and left for the caller to report, while a
    // broken limit is logged here. Both return nullopt.
    EXPECT_EQ(BoundedJson::ParseWithin("{\"a\": ", "t.json", JsonFileKind::PlayerFile, "Test.Read", notJson),
              std::nullopt);
    EXPECT_THAT(notJson, HasSubstr("is not valid JSON"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "the reader says so in its own words";

    EXPECT_EQ(BoundedJson::ParseOrderedWithin(std::string(65, '['), "t.json", JsonFileKind::PlayerFile,
                                              "Test.Read", notJson),
              std::nullopt);
    // The call cleared the message left by the one before, so an empty notJson after a nullopt
    // means that a limit was the reason.
    EXPECT_EQ(notJson, "");
    EXPECT_TRUE(log.Has(
        LogLevel::Error,
        "Test.Read: the file 't.json' nests 65 levels deep, more than the limit of 64; it is not read"));
    // 4194304 + 1 bytes: too large for a player file, yet within the limit for a packaged table.
    // The same text therefore fails on size first and on its content in the second call.
    const std::string tooLarge(BoundedJson::kPlayerFileBytes + 1, ' ');
    EXPECT_EQ(BoundedJson::ParseWithin(tooLarge, "t.json", JsonFileKind::PlayerFile, "Test.Read", notJson),
              std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is 4194305 bytes, more than the limit of 4194304"));
    EXPECT_TRUE(BoundedJson::ParseWithin(tooLarge, "t.json", JsonFileKind::PackagedTable, "Test.Read",
                                         notJson) == std::nullopt)
        << "spaces alone are not JSON";
    EXPECT_THAT(notJson, HasSubstr("is not valid JSON"));

    // The ordered form with limits keeps the written order too: "b" stays ahead of "a".
    const auto ordered = BoundedJson::ParseOrderedWithin(R"({"b": 1, "a": 2})", "t.json",
                                                         JsonFileKind::PlayerFile, "Test.Read", notJson);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->begin().key(), "b");
}

TEST(BoundedJsonTest, AResourceTooLargeIsRefusedByItsSizeAndAMissingOneIsNotLogged) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder / "Cars");
    {
        // Sparse: as far as the size is concerned the same as 40 MB of text.
        std::ofstream out(folder / "Cars" / "Huge.json", std::ios::binary);
        // Makes the file 41943040 bytes long, above the packaged limit of 33554432.
        out.seekp(40 * 1024 * 1024 - 1);
        out.put(' ');
    }
    ASSERT_TRUE(AtomicFile::Write(folder / "Cars" / "Marked.json", "\xEF\xBB\xBF{}"));
    Resources::SetRoot(folder.Path());
    LogCapture log;

    const FileText absent = BoundedJson::LoadResourceText("Cars/Absent", "Test.Load");
    EXPECT_EQ(absent.failure, FileText::Failure::Missing);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // The failure value says why there is no text, so a caller can tell this from the absent
    // resource above.
    const FileText huge = BoundedJson::LoadResourceText("Cars/Huge", "Test.Load");
    EXPECT_EQ(huge.failure, FileText::Failure::TooLarge);
    EXPECT_FALSE(huge.text);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Huge.json' is 41943040 bytes, more than the limit of 33554432"));
    // The mark is already gone from the raw text: two of the file's five bytes are left.
    EXPECT_EQ(BoundedJson::LoadResourceText("Cars/Marked", "Test.Load").text,
              std::optional<std::string>("{}"));
    Resources::SetRoot({});
}

}  // namespace
}  // namespace engine
