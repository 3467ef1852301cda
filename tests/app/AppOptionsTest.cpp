/*
 * Runs tables of argument lists through ParseAppOptions and compares the returned options field by
 * field. A non-empty error marks a refused command line, and the remaining fields are checked on
 * refused rows too, so the tables also fix what a failed parse leaves behind. One test covers the
 * general options, the other the AI sandbox and its two settings.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

namespace zephrin::app {
namespace {

TEST(AppOptions, ReadsTheCommandLine) {
    struct Case {
        std::vector<std::string_view> args;
        int64_t frames;
        std::string dataDir;
        bool help;
        bool failed;
    };
    // A refused value must leave the default in place: "-3" and "12x" both still expect 600
    // frames. Zero is a valid count, so "0" gives 0 without an error.
    const Case cases[] = {
        {{}, 600, "", false, false},
        {{"--frames", "10", "--data-dir", "/tmp/z"}, 10, "/tmp/z", false, false},
        {{"--help"}, 600, "", true, false},
        {{"--headless", "--frames", "0"}, 0, "", false, false},
        {{"--frames"}, 600, "", false, true},
        {{"--frames", "-3"}, 600, "", false, true},
        {{"--frames", "12x"}, 600, "", false, true},
        {{"--fast"}, 600, "", false, true},
    };
    for (const Case& c : cases) {
        AppOptions options = ParseAppOptions(c.args);
        EXPECT_EQ(c.frames, options.frames);
        EXPECT_EQ(c.dataDir, options.dataDir);
        EXPECT_EQ(c.help, options.help);
        EXPECT_EQ(c.failed, !options.error.empty()) << options.error;
    }
}

TEST(AppOptions, ReadsTheAiSandbox) {
    struct Case {
        std::vector<std::string_view> args;
        bool sandbox;
        double km;
        std::string traffic;
        bool failed;
    };
    // Options read before the bad one keep their effect: with "--km 0" the sandbox flag is still
    // true, while the distance stays at its default of 10. "inf" is refused like zero and negative
    // distances, although it can be parsed as a number.
    const Case cases[] = {
        {{}, false, 10.0, "densest", false},
        {{"--ai-sandbox"}, true, 10.0, "densest", false},
        {{"--ai-sandbox", "--km", "1.5", "--traffic", "FreeRideCoast"}, true, 1.5, "FreeRideCoast", false},
        {{"--ai-sandbox", "--km"}, true, 10.0, "densest", true},
        {{"--ai-sandbox", "--km", "0"}, true, 10.0, "densest", true},
        {{"--ai-sandbox", "--km", "-2"}, true, 10.0, "densest", true},
        {{"--ai-sandbox", "--km", "inf"}, true, 10.0, "densest", true},
        {{"--ai-sandbox", "--traffic"}, true, 10.0, "densest", true},
    };
    for (const Case& c : cases) {
        AppOptions options = ParseAppOptions(c.args);
        EXPECT_EQ(c.sandbox, options.aiSandbox) << c.args.size();
        EXPECT_DOUBLE_EQ(c.km, options.sandboxKm);
        EXPECT_EQ(c.traffic, options.sandboxTraffic);
        EXPECT_EQ(c.failed, !options.error.empty()) << options.error;
    }
}

}  // namespace
}  // namespace zephrin::app
