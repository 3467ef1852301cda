/*
 * Checks text formatting and the log's capturing and counting. A LogCapture takes lines from its
 * construction to its destruction, and the innermost one alive gets them. The log's level and
 * counters outlive a test, so the tests compare differences and set the level back.
 */
#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <clocale>

namespace engine {
namespace {

TEST(Format, FillsIndexedPlaceholders) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    // An index without an argument and braces without a number stay as written, while doubled
    // braces become single ones.
    const Case cases[] = {
        {"DataRouter.GetData: 7 bad cast", Format("DataRouter.GetData: {0} {1}", 7, "bad cast")},
        {"b a b", Format("{1} {0} {1}", "a", "b")},
        {"{2} stays", Format("{2} stays", 1)},
        {"{x} {} {", Format("{x} {} {", 1)},
        {"{0} literal", Format("{{0}} literal", 5)},
        {"0.1 1e+20 -3", Format("{0} {1} {2}", 0.1, 1e20f, -3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.actual);
    }
}

TEST(Format, NumbersIgnoreTheLocale) {
    // German writes a decimal comma. A null result means the locale is not installed, and nothing
    // needs resetting.
    const char* old = std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ("2.5", ToText(2.5));
    if (old != nullptr) {
        std::setlocale(LC_ALL, "C");
    }
}

TEST(LogCapture, TakesLinesWhileAliveAndStacks) {
    LogCapture outer;
    Log::Error("outer line");
    {
        LogCapture inner;
        Log::Warning("inner line");
        EXPECT_EQ(1u, inner.Count(LogLevel::Warning));
        EXPECT_TRUE(inner.Has(LogLevel::Warning, "inner line"));
    }
    Log::Info("after");
    // Only "outer line" and "after" arrive here; the inner capture kept its own line.
    ASSERT_EQ(2u, outer.Lines().size());
    EXPECT_TRUE(outer.Has(LogLevel::Error, "outer line"));
    EXPECT_TRUE(outer.Contains(LogLevel::Info, "aft"));
    EXPECT_FALSE(outer.Contains(LogLevel::Error, "inner"));
}

TEST(Log, CountsEveryLineByLevelEvenWhenCapturedOrDropped) {
    const std::size_t errors = Log::LinesWritten(LogLevel::Error);
    const std::size_t infos = Log::LinesWritten(LogLevel::Info);
    {
        LogCapture capture;
        Log::Error("captured");
    }
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::SetMinimumLevel(LogLevel::Info);
    EXPECT_EQ(errors + 1, Log::LinesWritten(LogLevel::Error));
    EXPECT_EQ(infos + 1, Log::LinesWritten(LogLevel::Info));
}

}  // namespace
}  // namespace engine
