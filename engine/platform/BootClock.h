#pragma once

#include <memory>

namespace engine {

/// Time since the device booted: keeps counting while the game is closed or the device sleeps,
/// starts again near 0 after a reboot.
class IBootClock {
public:
    virtual ~IBootClock() = default;
    /// Seconds since boot.
    virtual double SecondsSinceBoot() const = 0;
};

/// The boot clock the game reads: the system's, unless a test has put another in its place.
/// Main thread only.
class BootClock {
public:
    static const IBootClock& Current();
    /// Replaces the clock; nullptr puts the system clock back.
    static void SetCurrent(std::shared_ptr<const IBootClock> clock);
};

}  // namespace engine
