#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Packaged resources: files under the resource root, named by a relative path without extension
/// ("DB/localization_header"). Extensions are tried in this order: ".json", ".txt", ".bytes", then
/// the name exactly as given. A path that would leave the root ("..", absolute, backslashes, NUL
/// bytes, a link pointing outside) is refused with "Resources.Load: ..." logged. A resource that
/// simply is not there gives nothing, without a log.
///
/// The root is the one set by SetRoot, else $ZEPHRIN_ASSETS, else the first "assets" folder found
/// going up from the executable's folder.
class Resources {
public:
    /// Sets the resource root; an empty path goes back to the default.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();

    /// The resource's text, with a leading UTF-8 byte-order mark removed.
    static std::optional<std::string> LoadText(std::string_view path);
    /// The resource's bytes exactly as packaged.
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);
    static bool Exists(std::string_view path);
    /// The first "assets" folder in `folder` or above it; empty when there is none.
    static std::filesystem::path FindAssetsAbove(const std::filesystem::path& folder);
    /// The file a resource path names, if it exists and stays inside the root.
    static std::optional<std::filesystem::path> Find(std::string_view path);
};

}  // namespace engine
