#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// Stored device-uptime instants of the map: Base64 of the eight little-endian bytes of a signed
/// 64-bit count of seconds (12 characters).
class GlobalMapTimes {
public:
    GlobalMapTimes() = delete;

    static std::string Encode(int64_t uptimeSeconds);
    /// Nothing when the text is not Base64 of exactly eight bytes.
    static std::optional<int64_t> Decode(std::string_view text);
};

}  // namespace zephrin
