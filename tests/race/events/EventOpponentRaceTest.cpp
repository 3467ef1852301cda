/*
 * Tests the lookups that hand an event's opponents, paints and special car to a caller. They share
 * one contract: the return value tells whether there is something to use, and the output arguments
 * are overwritten even on failure, so old contents cannot leak through. The events are filled in
 * by hand, without settings or storage.
 */
#include "race/events/EventOpponentRace.h"

#include "data/gamedata/LevelRecords.h"
#include "race/events/EventSinglePlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

TEST(EventOpponentRace, APaintIsGivenOnlyForAPositionAndPaintIndexInsideTheirLists) {
    EventOpponentRace event;
    event.data = std::make_shared<OpponentRaceData>();
    event.data->OpponentsPool = std::make_shared<OpponentsPoolData>();
    event.data->OpponentsPool->OpponentPaint = {"Red", "Blue"};
    // Two lookups follow each other: position 0 holds paint index 1, which is "Blue". Positions 2
    // and 3 exist but point outside the two paints, while 4 and -1 miss the position list itself.
    event.opponentPaints = {1, 0, 2, -1};

    struct Case {
        int32_t position;
        bool given;
        const char* paint;
    };
    const Case cases[] = {
        {0, true, "Blue"}, {1, true, "Red"}, {2, false, ""}, {3, false, ""}, {4, false, ""}, {-1, false, ""},
    };
    for (const Case& c : cases) {
        std::string paint = "stale";
        EXPECT_EQ(event.TryGetOpponentPaint(c.position, paint), c.given) << c.position;
        EXPECT_EQ(paint, c.paint) << c.position;
    }

    event.data->OpponentsPool = nullptr;
    std::string paint;
    EXPECT_FALSE(event.TryGetOpponentPaint(0, paint));
}

TEST(EventOpponentRace, TheIndexListIsHandedOutEvenWhenEmpty) {
    EventOpponentRace event;
    std::vector<int32_t> indexes = {9};
    EXPECT_FALSE(event.TryGetOpponentIndexes(indexes));
    EXPECT_TRUE(indexes.empty());
    event.opponentIndexes = {4, 2};
    EXPECT_TRUE(event.TryGetOpponentIndexes(indexes));
    EXPECT_EQ(indexes, (std::vector<int32_t>{4, 2}));
}

TEST(AEvent, ASpecialCarIsGivenOnlyWhenTheEventHasOne) {
    EventSinglePlayer event;
    event.data = std::make_shared<SinglePlayerData>();
    event.data->Key = "SP_3";
    event.raceSeed = 4711;
    EXPECT_EQ(event.GhostRaceId(), "SP_3_4711");
    event.specialCarId = "Kestrel";
    std::string car = "x", tuning = "x", paint = "x";
    // The index decides, not the id: the car id is set, yet the default index means no car. Index
    // 0 is already a valid one.
    EXPECT_FALSE(event.TryGetSpecialCar(car, tuning, paint));
    EXPECT_EQ(car + tuning + paint, "");
    event.specialCarIndex = 0;
    event.specialCarTuning = "T";
    event.specialCarPaint = "P";
    EXPECT_TRUE(event.TryGetSpecialCar(car, tuning, paint));
    EXPECT_EQ(car + tuning + paint, "KestrelTP");
}

}  // namespace
}  // namespace zephrin
