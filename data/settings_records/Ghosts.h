#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The built-in tandem ghost recordings: `items` names them, indexed by the tandem records'
/// `GhostIndex`. Empty by default; the packaged JSON asset ({"items": [names]}) fills it. A missing
/// or unreadable asset, or an `items` of the wrong form, is logged and keeps the list empty.
class Ghosts {
public:
    /// Packaged resource path of the shipped asset.
    static constexpr std::string_view kResourcePath = "Settings/Ghosts";

    std::vector<std::string> items;

    static Ghosts Load(std::string_view resourcePath = kResourcePath);
    /// As Load, from the asset's text; `assetName` names it in log lines.
    static Ghosts FromText(std::string_view text, std::string_view assetName);
};

}  // namespace zephrin
