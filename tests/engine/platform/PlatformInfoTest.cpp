/*
 * Checks the readings taken from the platform, namely time since boot, memory, processors and
 * model, along with the fakes that stand in for them. The current clock and the device fake are
 * static state, so a test that installs one removes it before it ends.
 */
#include "engine/platform/BootClock.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FakeBootClock.h"
#include "engine/platform/SystemBootClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

TEST(FakeBootClock, MovesOnlyWhenToldAndRestartsOnReboot) {
    FakeBootClock clock(100.0);
    EXPECT_EQ(100.0, clock.SecondsSinceBoot());
    clock.Advance(25.5);
    // Exact comparison of doubles works here because 100, 25.5 and their sum are all exact in
    // binary.
    EXPECT_EQ(125.5, clock.SecondsSinceBoot());
    clock.SimulateReboot(3.0);
    EXPECT_EQ(3.0, clock.SecondsSinceBoot());
    EXPECT_EQ(1, clock.reboots());
    clock.SetSecondsSinceBoot(9000.0);
    EXPECT_EQ(9000.0, clock.SecondsSinceBoot());
}

TEST(BootClock, CurrentCanBeReplacedAndRestored) {
    auto fake = std::make_shared<FakeBootClock>(42.0);
    BootClock::SetCurrent(fake);
    EXPECT_EQ(42.0, BootClock::Current().SecondsSinceBoot());
    // The test shares ownership of the installed clock, so advancing it here is visible through
    // Current(): 42 becomes 43.
    fake->Advance(1.0);
    EXPECT_EQ(43.0, BootClock::Current().SecondsSinceBoot());
    // Null brings the system clock back, so Current() still has a clock to return.
    BootClock::SetCurrent(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<const SystemBootClock*>(&BootClock::Current()));
}

TEST(SystemBootClock, CountsForwardFromBoot) {
    const SystemBootClock clock;
    const double first = clock.SecondsSinceBoot();
    EXPECT_GT(first, 0.0);
    // Two quick reads may give the same value, so equality is allowed.
    EXPECT_GE(clock.SecondsSinceBoot(), first);
}

TEST(DeviceInfo, ParsesMemTotalFromMeminfoText) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // Kilobytes are divided by 1024 and rounded down: 16303572 / 1024 is 15921.46, giving 15921.
    // The label must match from its start, so SwapMemTotal is passed over. A missing label, a
    // non-number, a negative, another unit or an overflowing number gives no value.
    const Case cases[] = {
        {"MemTotal:       16303572 kB\nMemFree:  1 kB\n", 15921},
        {"MemFree:  1 kB\nMemTotal:\t8388608 kB\n", 8192},
        {"SwapMemTotal: 5 kB\nMemTotal: 2048 kB\n", 2},
        {"MemFree: 100 kB\n", std::nullopt},
        {"MemTotal: lots kB\n", std::nullopt},
        {"MemTotal: -5 kB\n", std::nullopt},
        {"MemTotal: 4096 MB\n", std::nullopt},
        {"MemTotal: 99999999999999999999999 kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, DeviceInfo::ParseMemTotalMB(c.text)) << c.text;
    }
}

TEST(DeviceInfo, FakeAnswersUntilCleared) {
    DeviceInfo::SetFake({3000, 2, "Test phone"});
    EXPECT_EQ(3000, DeviceInfo::SystemMemoryMB());
    EXPECT_EQ(2, DeviceInfo::ProcessorCount());
    EXPECT_EQ("Test phone", DeviceInfo::DeviceModel());
    DeviceInfo::ClearFake();
    // These answers now come from the machine running the test, so only loose bounds can be
    // checked.
    EXPECT_GT(DeviceInfo::SystemMemoryMB(), 0);
    EXPECT_GE(DeviceInfo::ProcessorCount(), 1);
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
}

}  // namespace
}  // namespace engine
