/*
 * Checks the two JSON parsers, plain and order-keeping, against the same texts: good ones, broken
 * ones, and ones over the nesting or size limit. A refusal must give an empty optional and one
 * error in the caller's name instead of an exception. With a file name passed as well, a refusal
 * by a limit names the file, while a syntax error keeps the shorter message.
 */
#include "engine/storage/Json.h"

#include "engine/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(JsonTest, ParsesValidTextAndKeepsMemberOrderWhenAsked) {
    LogCapture log;
    auto plain = Json::Parse(R"({"b": 1, "a": [true]})", "Test");
    auto ordered = Json::ParseOrdered(R"({"b": 1, "a": [true]})", "Test");

    ASSERT_TRUE(plain && ordered);
    EXPECT_EQ((*plain)["b"], 1);
    // The plain nlohmann type sorts its members by key and would start with "a".
    EXPECT_EQ(ordered->begin().key(), "b");
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(JsonTest, InvalidTextGivesNothingAndLogsInTheCallersName) {
    // The last text is a quoted 0xff byte, which is not valid UTF-8.
    for (std::string_view text : {"", "{", "{\"a\": }", "[1, 2] trailing", "\"\xff\""}) {
        LogCapture log;
        EXPECT_EQ(Json::Parse(text, "Loader.Read"), std::nullopt) << text;
        EXPECT_EQ(Json::ParseOrdered(text, "Loader.Read"), std::nullopt) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Loader.Read: the text is not valid JSON")) << text;
    }
}

TEST(JsonTest, TextsNestedTooDeepAreRefusedWhileParsed) {
    // These brackets are never closed, but the nesting limit is reached first, so the error is
    // about depth and not about syntax.
    const std::string deep(1024 * 1024, '[');
    // Exactly at the limit: 64 levels must pass, 65 must not.
    const std::string deepest = std::string(64, '[') + std::string(64, ']');
    LogCapture log;
    EXPECT_EQ(Json::Parse(deep, "Loader.Read"), std::nullopt);
    EXPECT_EQ(Json::ParseOrdered(deep, "Loader.Read"), std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "Loader.Read: the text nests 65 levels deep, more than the limit of 64"));
    EXPECT_TRUE(Json::Parse(deepest, "Loader.Read"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(JsonTest, AFileRefusedByALimitIsNamedAndOneThatIsNotJsonKeepsTheCallersWords) {
    struct Case {
        std::string text;
        const char* logged;
    };
    // 100 brackets are reported as 65 levels because parsing stops at the first level over the
    // limit. 33 MB is 34603008 bytes, just over the limit of 32 MB.
    const Case cases[] = {
        {std::string(100, '['),
         "Loader.Read: the file 'Cars/Coupe' nests 65 levels deep, more than the limit of 64; "
         "it is not read"},
        {std::string(33 * 1024 * 1024, ' '),
         "Loader.Read: the file 'Cars/Coupe' is 34603008 bytes, more than the limit of 33554432; it is not "
         "read"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Json::Parse(c.text, "Cars/Coupe", "Loader.Read"), std::nullopt);
        EXPECT_EQ(Json::ParseOrdered(c.text, "Cars/Coupe", "Loader.Read"), std::nullopt);
        // One error from each of the two parsers.
        EXPECT_EQ(log.Count(LogLevel::Error), 2u);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.logged)) << c.logged;
    }
    LogCapture log;
    EXPECT_EQ(Json::Parse("{", "Cars/Coupe", "Loader.Read"), std::nullopt);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_THAT(log.Lines().back().text, ::testing::StartsWith("Loader.Read: the text is not valid JSON"));
    EXPECT_EQ(Json::ParseOrdered(R"({"b": 1, "a": 2})", "Cars/Coupe", "Loader.Read")->begin().key(), "b");
}

}  // namespace
}  // namespace engine
