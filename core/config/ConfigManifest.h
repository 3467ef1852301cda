#pragma once

#include <string>
#include <vector>

namespace zephrin {

/// One entry of the configuration manifest.
struct ConfigInfo {
    /// Read and kept, compared with nothing.
    std::string crc32;
    /// The file name with its extension ("en.json"), relative to the configuration folder.
    std::string url;
};

/// The list of configuration files, as read from the manifest (a JSON list of {url, crc32}).
struct ConfigManifest {
    std::vector<ConfigInfo> configs;
    /// The name the manifest is known by.
    std::string key = "SharedConfigManager_Manifest";
};

}  // namespace zephrin
