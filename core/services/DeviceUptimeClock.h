#pragma once

#include <cstdint>

namespace zephrin {

/// Seconds since the device booted, for cooldowns that must survive a restart of the game: the
/// count goes on while the game is closed and starts again near 0 after a reboot. Read through
/// engine::BootClock, which tests replace.
class DeviceUptimeClock {
public:
    /// Whole seconds since boot (sleep included), the fraction dropped.
    static int64_t UptimeSeconds();

    /// Seconds left of a cooldown of durationSeconds that began at startSeconds of uptime, never
    /// negative. 0 when the duration is not positive or the start is negative. A start later than
    /// now means the device rebooted since: rebooted is set and the whole duration starts again.
    /// Exactly at start + duration the cooldown is over.
    static int64_t RemainingCooldown(int64_t startSeconds, int64_t durationSeconds, bool& rebooted);
    static int64_t RemainingCooldown(int64_t startSeconds, int64_t durationSeconds);
};

}  // namespace zephrin
