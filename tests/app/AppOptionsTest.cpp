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

}  // namespace
}  // namespace zephrin::app
