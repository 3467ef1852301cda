/*
 * Turns the boot clock's fractional seconds into whole seconds and works out from them what is
 * left of a cooldown.
 */
#include "core/services/DeviceUptimeClock.h"

#include "engine/platform/BootClock.h"

#include <cmath>

namespace zephrin {

int64_t DeviceUptimeClock::UptimeSeconds() {
    double seconds = engine::BootClock::Current().SecondsSinceBoot();
    // A clock that cannot answer reads as just booted rather than as a huge or negative time.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        return 0;
    }
    // Just under the int64_t maximum of about 9.22e18, because converting a double beyond the
    // range is undefined.
    constexpr double kLimit = 9.0e18;
    return seconds >= kLimit ? static_cast<int64_t>(kLimit) : static_cast<int64_t>(seconds);
}

int64_t DeviceUptimeClock::RemainingCooldown(int64_t startSeconds, int64_t durationSeconds, bool& rebooted) {
    int64_t now = UptimeSeconds();
    rebooted = now < startSeconds;
    // `rebooted` is already set here, so the caller learns of a reboot even when 0 is returned.
    if (durationSeconds <= 0 || startSeconds < 0) {
        return 0;
    }
    if (rebooted) {
        return durationSeconds;
    }
    int64_t elapsed = now - startSeconds;
    return elapsed < durationSeconds ? durationSeconds - elapsed : 0;
}

int64_t DeviceUptimeClock::RemainingCooldown(int64_t startSeconds, int64_t durationSeconds) {
    bool rebooted = false;
    return RemainingCooldown(startSeconds, durationSeconds, rebooted);
}

}  // namespace zephrin
