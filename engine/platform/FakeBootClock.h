#pragma once

#include "engine/platform/BootClock.h"

namespace engine {

/// A boot clock that only moves when told to, for cooldown and reboot tests.
class FakeBootClock final : public IBootClock {
public:
    explicit FakeBootClock(double secondsSinceBoot = 0.0) : seconds_(secondsSinceBoot) {}

    double SecondsSinceBoot() const override { return seconds_; }

    void SetSecondsSinceBoot(double seconds) { seconds_ = seconds; }
    /// Moves the clock on (a negative amount moves it back).
    void Advance(double seconds) { seconds_ += seconds; }
    /// The device restarts: the clock starts again from secondsAfterBoot.
    void SimulateReboot(double secondsAfterBoot = 0.0) {
        seconds_ = secondsAfterBoot;
        ++reboots_;
    }
    int reboots() const { return reboots_; }

private:
    double seconds_;
    int reboots_ = 0;
};

}  // namespace engine
