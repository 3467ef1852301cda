#include "core/services/DeviceUptimeClock.h"

#include "engine/platform/BootClock.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace zephrin {
namespace {

class SetClock : public engine::IBootClock {
public:
    explicit SetClock(double seconds) : seconds_(seconds) {}
    double SecondsSinceBoot() const override { return seconds_; }

private:
    double seconds_;
};

/// Puts a boot clock reading the given seconds in place for the test's life.
class DeviceUptimeClockTest : public ::testing::Test {
protected:
    void TearDown() override { engine::BootClock::SetCurrent(nullptr); }
    static void Now(double seconds) { engine::BootClock::SetCurrent(std::make_shared<SetClock>(seconds)); }
};

TEST_F(DeviceUptimeClockTest, DropsTheFractionOfASecond) {
    Now(1234.999);
    EXPECT_EQ(DeviceUptimeClock::UptimeSeconds(), 1234);
    Now(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(DeviceUptimeClock::UptimeSeconds(), 0);
    Now(-3.0);
    EXPECT_EQ(DeviceUptimeClock::UptimeSeconds(), 0);
}

struct CooldownCase {
    double now;
    int64_t start;
    int64_t duration;
    int64_t remaining;
    bool rebooted;
};

class CooldownTest : public DeviceUptimeClockTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(CooldownTest, CountsDownOnTheUptimeClock) {
    const CooldownCase& c = GetParam();
    Now(c.now);
    bool rebooted = !c.rebooted;
    EXPECT_EQ(DeviceUptimeClock::RemainingCooldown(c.start, c.duration, rebooted), c.remaining);
    EXPECT_EQ(rebooted, c.rebooted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CooldownTest,
    ::testing::Values(CooldownCase{1000, 900, 300, 200, false},
                      // Exactly at start + duration the cooldown is over.
                      CooldownCase{1200, 900, 300, 0, false}, CooldownCase{1199.9, 900, 300, 1, false},
                      CooldownCase{5000, 900, 300, 0, false},
                      // After a reboot the uptime is below the start: the whole cooldown again.
                      CooldownCase{20, 900, 300, 300, true},
                      // No cooldown: 0, the reboot flag still comes from the comparison.
                      CooldownCase{20, 900, 0, 0, true}, CooldownCase{20, 900, -5, 0, true},
                      CooldownCase{1000, -1, 300, 0, false}));

}  // namespace
}  // namespace zephrin
