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

    /// What is left of a countdown stored as its start instant and its length in seconds.
    struct Countdown {
        int64_t seconds = 0;
        bool over = true;
    };
    /// Nothing stored under `startKey` reads as over. After a device restart the start is stamped
    /// again, so the countdown carries on from what was left.
    static Countdown ReadCountdown(std::string_view startKey, std::string_view durationKey);
    /// Stores the device's uptime now as the countdown's start.
    static void SaveStart(std::string_view startKey);
};

}  // namespace zephrin
