/*
 * Checks that the counter tracks vehicles per lane and in total, and that a lane index out of
 * range is logged and alters no count.
 */
#include "world/traffic/TrafficLanesCounter.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

TEST(TrafficLanesCounter, CountsPerLaneAndInTotalAndResetKeepsTheLanes) {
    TrafficLanesCounter counter;
    counter.Prepare(3);
    counter.Entered(0);
    counter.Entered(2);
    counter.Entered(2);
    counter.Exited(0);
    EXPECT_EQ(counter.Count(0), 0);
    EXPECT_EQ(counter.Count(2), 2);
    EXPECT_EQ(counter.Total(), 2);
    // Reset zeroes the counts but keeps the lanes, Prepare sets a new number of lanes, and Clear
    // drops them all.
    counter.Reset();
    EXPECT_EQ(counter.laneCount(), 3);
    EXPECT_EQ(counter.Count(2), 0);
    EXPECT_EQ(counter.Total(), 0);
    counter.Prepare(2);
    EXPECT_EQ(counter.laneCount(), 2);
    counter.Clear();
    EXPECT_EQ(counter.laneCount(), 0);
}

TEST(TrafficLanesCounter, ALaneOutsideTheListIsLoggedAndChangesNothing) {
    TrafficLanesCounter counter;
    counter.Prepare(2);
    counter.Entered(1);
    engine::LogCapture log;
    // With two lanes the valid indexes are 0 and 1, so 2 is the first one past the end. The total
    // stays at the 1 from before.
    counter.Entered(2);
    counter.Exited(-1);
    EXPECT_EQ(counter.Count(5), 0);
    EXPECT_EQ(counter.Total(), 1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficLanesCounter.Entered: 2"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficLanesCounter.Exited: -1"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficLanesCounter.Count: 5"));
}

}  // namespace
}  // namespace zephrin
