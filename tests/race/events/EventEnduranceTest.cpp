/*
 * Checks how an endurance event turns its level's settings into opponent counts, delays and speeds
 * when they are missing, reversed or negative.
 */
#include "race/events/EventEndurance.h"

#include "data/gamedata/LevelRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace zephrin {
namespace {

TEST(EventEnduranceTest, OpponentValuesKeepInsideTheLevelsRanges) {
    EventEndurance event;
    EXPECT_EQ(event.OpponentsPreloadCount(), 0) << "without a level";
    EXPECT_EQ(event.OpponentSpeed(100.0f), 0.0f);
    event.data = std::make_shared<EnduranceData>();
    event.data->OpponentsPreloadCount = -2;
    event.data->OpponentsCountRange = {3.5f, 0.4f};  // reversed; 3.5 rounds to 4
    event.data->OpponentsSpeedRange = {120.0f, 60.0f};
    event.data->OpponentsPlayerSpeedMultiplier = 0.8f;
    event.data->OpponentsRespawnDelayRange = {-3.0f, 2.0f};
    EXPECT_EQ(event.OpponentsPreloadCount(), 0);
    std::set<int32_t> counts;
    // Reversed bounds are put in order: 0.4 rounds to 0 and 3.5 to 4, both ends included. With
    // five equally likely counts, 200 draws practically cannot miss one.
    for (int i = 0; i < 200; ++i) {
        counts.insert(event.RandomOpponentsCount());
        const float delay = event.RandomRespawnDelay();
        EXPECT_TRUE(delay >= 0.0f && delay <= 2.0f) << delay;
    }
    EXPECT_EQ(counts, (std::set<int32_t>{0, 1, 2, 3, 4}));
    // The player's speed times 0.8 is clamped to 60..120: 100 gives 80, 20 gives 16 and is raised
    // to 60, 300 gives 240 and is cut to 120.
    EXPECT_FLOAT_EQ(event.OpponentSpeed(100.0f), 80.0f);
    EXPECT_FLOAT_EQ(event.OpponentSpeed(20.0f), 60.0f);
    EXPECT_FLOAT_EQ(event.OpponentSpeed(300.0f), 120.0f);
    event.data->OpponentsPlayerSpeedMultiplier = -1.0f;
    EXPECT_FLOAT_EQ(event.OpponentSpeed(100.0f), 60.0f);
}

}  // namespace
}  // namespace zephrin
