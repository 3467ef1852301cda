#include "engine/storage/Json.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(JsonTest, ParsesValidTextAndKeepsMemberOrderWhenAsked) {
    LogCapture log;
    auto plain = Json::Parse(R"({"b": 1, "a": [true]})", "Test");
    auto ordered = Json::ParseOrdered(R"({"b": 1, "a": [true]})", "Test");

    ASSERT_TRUE(plain && ordered);
    EXPECT_EQ((*plain)["b"], 1);
    EXPECT_EQ(ordered->begin().key(), "b");
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(JsonTest, InvalidTextGivesNothingAndLogsInTheCallersName) {
    for (std::string_view text : {"", "{", "{\"a\": }", "[1, 2] trailing", "\"\xff\""}) {
        LogCapture log;
        EXPECT_EQ(Json::Parse(text, "Loader.Read"), std::nullopt) << text;
        EXPECT_EQ(Json::ParseOrdered(text, "Loader.Read"), std::nullopt) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Loader.Read: the text is not valid JSON")) << text;
    }
}

}  // namespace
}  // namespace engine
