#pragma once

#include <charconv>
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
    /// The AI sandbox: one AI-driven car on a seeded free ride, measured for tuning.
    bool aiSandbox = false;
    /// Kilometres the sandbox car drives before the run ends.
    double sandboxKm = 10.0;
    /// The sandbox's traffic: "densest" (the free-ride level with the busiest traffic) or a free-ride
    /// level key.
    std::string sandboxTraffic = "densest";
    /// When set, records the built-in tandem ghosts into this folder instead of playing a session.
    std::string recordGhostsDir;
    std::string error;      ///< set when the command line could not be read
};

/// The number that is the whole text (no blanks, no trailing characters); nothing otherwise.
template <typename T>
std::optional<T> ParseWholeNumber(std::string_view text) {
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

AppOptions ParseAppOptions(const std::vector<std::string_view>& args);

/// The text printed for --help.
std::string AppUsage();

}  // namespace zephrin::app
