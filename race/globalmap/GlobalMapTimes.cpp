/*
 * Turns device-uptime seconds into Base64 text for the stored preferences and back, and works out
 * from a stored start and a stored length what is left of a countdown. ReadCountdown can also
 * write: when the uptime clock reports a restart, it calls SaveStart on the same key.
 */
#include "race/globalmap/GlobalMapTimes.h"

#include "core/services/DeviceUptimeClock.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/storage/PlayerPrefsFormat.h"

namespace zephrin {

std::string GlobalMapTimes::Encode(int64_t uptimeSeconds) {
    const auto bits = static_cast<uint64_t>(uptimeSeconds);
    std::string bytes(8, '\0');
    // Lowest byte first whatever the machine's byte order: 300 (0x12C) gives 2C 01 and then six
    // zero bytes.
    for (int i = 0; i < 8; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    }
    return engine::PlayerPrefsFormat::Base64Encode(bytes);
}

std::optional<int64_t> GlobalMapTimes::Decode(std::string_view text) {
    std::optional<std::string> bytes = engine::PlayerPrefsFormat::Base64Decode(text);
    if (!bytes || bytes->size() != 8) {
        return std::nullopt;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        // The unsigned char step keeps a byte such as 0x80 from being sign-extended, which would
        // set all the higher bits.
        bits |= static_cast<uint64_t>(static_cast<unsigned char>((*bytes)[static_cast<std::size_t>(i)])) << (8 * i);
    }
    return static_cast<int64_t>(bits);
}

GlobalMapTimes::Countdown GlobalMapTimes::ReadCountdown(std::string_view startKey, std::string_view durationKey) {
    const std::string text = CryptoPlayerPrefs::GetString(startKey, "");
    if (text.empty()) {
        return {};
    }
    const int64_t duration = CryptoPlayerPrefs::GetInt(durationKey, 0);
    // Text that does not decode counts as a start at uptime 0, not as a missing countdown.
    const int64_t start = Decode(text).value_or(0);
    bool rebooted = false;
    const int64_t remaining = DeviceUptimeClock::RemainingCooldown(start, duration, rebooted);
    if (rebooted) {
        SaveStart(startKey);
    }
    return Countdown{remaining, remaining <= 0};
}

void GlobalMapTimes::SaveStart(std::string_view startKey) {
    CryptoPlayerPrefs::SetString(startKey, Encode(DeviceUptimeClock::UptimeSeconds()));
}

}  // namespace zephrin
