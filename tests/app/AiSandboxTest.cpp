#include "app/AiSandbox.h"

#include "data/gamedata/LevelRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace zephrin::app {
namespace {

std::shared_ptr<FreeRideData> Level(int32_t randomMin, int32_t randomMax) {
    auto level = std::make_shared<FreeRideData>();
    level->TrafficRandomMin = randomMin;
    level->TrafficRandomMax = randomMax;
    return level;
}

TEST(AiSandbox, TheDensestLevelHasTheHighestCountRangeThenTheFirstKey) {
    EXPECT_EQ(AiSandbox::DensestFreeRideLevel({}), "");
    EXPECT_EQ(AiSandbox::DensestFreeRideLevel({{"a", Level(1, 3)}, {"b", Level(2, 4)}, {"c", Level(0, 2)}}), "b");
    EXPECT_EQ(AiSandbox::DensestFreeRideLevel({{"a", Level(1, 4)}, {"b", Level(2, 4)}}), "b");  // more at least
    EXPECT_EQ(AiSandbox::DensestFreeRideLevel({{"b", Level(2, 4)}, {"a", Level(2, 4)}, {"n", nullptr}}), "a");
}

TEST(AiSandbox, SummaryLineGivesTheFiguresOfTheRun) {
    SandboxSummary summary;
    summary.ok = true;
    summary.level = "FreeRideCoast";
    summary.distanceM = 10000.0;
    summary.playSeconds = 400.0;
    summary.trafficContacts = 2;
    summary.resets = 1;
    summary.offRoadSeconds = 3.26;
    EXPECT_EQ(AiSandbox::SummaryLine(summary),
              "sandbox done: FreeRideCoast, 10000 m in 400.0 s (mean 90.0 km/h), 2 contact(s) with traffic, 1 "
              "reset(s), 3.3 s off the road, 0 error(s) logged");
}

}  // namespace
}  // namespace zephrin::app
