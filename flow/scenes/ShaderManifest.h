#pragma once

#include <cstddef>
#include <string_view>

namespace zephrin {

/// The shaders the game ships, listed in a packaged file as names with their pass names, and
/// registered with the renderer at start-up so that code can find them by name:
///   { "shaders": [ { "name": "Car/Wheel", "passes": ["ForwardBase", "ShadowCaster"] }, ... ] }
class ShaderManifest {
public:
    ShaderManifest() = delete;

    static constexpr std::string_view kPath = "Settings/Shaders";

    /// Registers every shader of the packaged list; the number registered. A missing or broken list
    /// is logged and registers nothing.
    static std::size_t Load();
    /// Registers the shaders of a list's text. Entries without a name, or with passes that are not
    /// all names, are logged and left out.
    static std::size_t Register(std::string_view text);
};

}  // namespace zephrin
