#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin::app {

/// The command line of the `zephrin` executable.
struct AppOptions {
    bool help = false;
    bool headless = true;
    int64_t frames = 600;
    std::string dataDir;    ///< empty: the default data folder
    std::string assetsDir;  ///< empty: the packaged assets found beside the build
    std::string error;      ///< set when the command line could not be read
};

AppOptions ParseAppOptions(const std::vector<std::string_view>& args);

/// The text printed for --help.
std::string AppUsage();

}  // namespace zephrin::app
