/*
 * Turns the command-line arguments into an AppOptions value and holds the help text.
 * ParseAppOptions walks the arguments once, left to right; an option that takes a value also
 * consumes the argument after it, and numbers go through ParseCount or ParseWholeNumber. The list
 * must leave out the program name, which would be read as an unknown option. Bad input is reported
 * as text in the error field, so a caller checks that field before using the others.
 */
#include "app/AppOptions.h"

#include <cmath>


namespace zephrin::app {
namespace {

// The type is signed so that "-5" parses and is then refused here, while "12x" or a number too
// large for 64 bits already comes back empty from ParseWholeNumber. Zero passes.
std::optional<int64_t> ParseCount(std::string_view text) {
    auto value = ParseWholeNumber<int64_t>(text);
    return value && *value >= 0 ? value : std::nullopt;
}

}  // namespace

std::string AppUsage() {
    return "usage: zephrin [options]\n"
           "  --headless          run without a window (the only backend so far; default)\n"
           "  --frames N          run N frames of 1/60 s, then exit (default 600)\n"
           "  --data-dir DIR      keep preferences and saves in DIR instead of the default data folder\n"
           "  --assets DIR        load packaged resources from DIR\n"
           "  --ai-sandbox        drive one AI car on a seeded free ride with traffic and measure it: a line\n"
           "                      a second (speed, lane, threat, target), then distance, contacts with\n"
           "                      traffic, resets and time off the road; with --seed N for the road\n"
           "  --km K              kilometres the sandbox car drives (default 10)\n"
           "  --traffic T         the sandbox's traffic: densest (default: the free ride with the busiest\n"
           "                      traffic) or a free-ride level key\n"
           "  --record-ghosts DIR drive the first tandem level of each ghost index with the AI driver and\n"
           "                      write its recording as a ghost file into DIR (the packaged tandem ghosts)\n"
           "  --help              print this text\n"
           "The data folder defaults to $ZEPHRIN_DATA_DIR, else $XDG_DATA_HOME/zephrin,\n"
           "else ~/.local/share/zephrin.\n";
}

AppOptions ParseAppOptions(const std::vector<std::string_view>& args) {
    AppOptions options;
    // The loop ends at the first error, so a later argument cannot overwrite its message. When a
    // value option is repeated, the last one wins.
    for (std::size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        std::string_view arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--ai-sandbox") {
            options.aiSandbox = true;
        } else if ((arg == "--frames" || arg == "--data-dir" || arg == "--assets" || arg == "--km" ||
                    arg == "--traffic" || arg == "--record-ghosts") &&
                   !hasValue) {
            // Catching the missing value here keeps args[++i] in the branches below inside the
            // vector, so a new option that takes a value must join this condition.
            options.error = std::string(arg) + " needs a value";
        } else if (arg == "--frames") {
            auto count = ParseCount(args[++i]);
            if (!count) {
                options.error = "--frames needs a whole number of frames, not '" + std::string(args[i]) + "'";
            } else {
                options.frames = *count;
            }
        } else if (arg == "--km") {
            const auto km = ParseWholeNumber<double>(args[++i]);
            // A double also parses from "inf" and "nan", hence the finite test. The index has
            // already moved on, so args[i] in the message is the rejected value.
            if (!km || !std::isfinite(*km) || *km <= 0.0) {
                options.error = "--km needs a positive number of kilometres, not '" + std::string(args[i]) + "'";
            } else {
                options.sandboxKm = *km;
            }
        } else if (arg == "--traffic") {
            options.sandboxTraffic = args[++i];
        } else if (arg == "--record-ghosts") {
            options.recordGhostsDir = args[++i];
        } else if (arg == "--data-dir") {
            options.dataDir = args[++i];
        } else if (arg == "--assets") {
            options.assetsDir = args[++i];
        } else {
            options.error = "unknown option '" + std::string(arg) + "'";
        }
    }
    return options;
}

}  // namespace zephrin::app
