/*
 * Reads the boot clock as seconds in a double, with the monotonic clock as fallback.
 */
#include "engine/platform/SystemBootClock.h"

#include "engine/log/Log.h"

#include <ctime>

namespace engine {

double SystemBootClock::SecondsSinceBoot() const {
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        // The static's initialiser runs once per process, so repeated failures log a single error.
        static const bool logged = [] {
            Log::Error(
                "SystemBootClock.SecondsSinceBoot: CLOCK_BOOTTIME unavailable, using CLOCK_MONOTONIC.");
            return true;
        }();
        (void)logged;
        clock_gettime(CLOCK_MONOTONIC, &now);
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace engine
