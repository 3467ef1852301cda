/*
 * Checks the packaged global map layout against the game catalogue, and tries the layout parser on
 * broken text. The fixture points the resource root at the assets folder, starts the game data,
 * then loads the catalogue tables and the layout, and its tests only read those two members. They
 * match the two by id and follow record pointers on to event groups and travel races. The parser
 * test needs no fixture: it hands text straight to Parse and reads the captured log.
 */
#include "data/gamedata/GameDataDictionaries.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "flow/scenes/GlobalMapLayout.h"
#include "tests/data/gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class GlobalMapContentTest : public testing::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test goes on with tables
        // or a layout that did not load.
        ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
        tables = GameDataDictionaries::Load();
        std::optional<GlobalMapLayout> loaded = GlobalMapLayout::Load();
        ASSERT_TRUE(loaded.has_value());
        layout = *loaded;
    }
    void TearDown() override {
        // The root is set through a static call and outlives the fixture, so it is cleared before
        // another test starts.
        engine::Resources::SetRoot({});
        GameDataTest::TearDown();
    }

    GameDataDictionaries tables;
    GlobalMapLayout layout;
};

TEST_F(GlobalMapContentTest, EveryDrawnPointAndRoadHasItsCatalogueRecordAndNoRecordIsLeftOff) {
    EXPECT_GE(layout.points.size(), 12u);
    std::set<std::string> drawnPoints;
    for (const GlobalMapLayout::Point& point : layout.points) {
        // Kept for the reverse check below: the lookup here catches a drawn point without a
        // record, the set later catches a record without a drawn point.
        drawnPoints.insert(point.id);
        const auto record = tables.points.find(point.id);
        ASSERT_NE(record, tables.points.end()) << point.id;
        ASSERT_NE(record->second->EventGroup, nullptr) << point.id << " names no event group";
        // A non-null group is not enough: its id must also be a key of the event group table.
        EXPECT_TRUE(tables.eventGroups.contains(record->second->EventGroup->Id)) << point.id;
    }
    std::set<std::string> drawnRoads;
    for (const GlobalMapLayout::Road& road : layout.roads) {
        drawnRoads.insert(road.id);
        const auto record = tables.roads.find(road.id);
        ASSERT_NE(record, tables.roads.end()) << road.id;
        ASSERT_NE(record->second->FreeRideGM, nullptr) << road.id << " has no travel race";
    }
    for (const auto& [key, record] : tables.points) EXPECT_TRUE(drawnPoints.contains(key)) << key << " is not drawn";
    for (const auto& [key, record] : tables.roads) EXPECT_TRUE(drawnRoads.contains(key)) << key << " is not drawn";

    const std::shared_ptr<PlayerData> player = PlayerData::Load();
    ASSERT_NE(player, nullptr);
    EXPECT_GE(layout.IndexOf(player->GlobalMapPointIdCurrent()), 0) << "a new player stands on a map point";
}

TEST_F(GlobalMapContentTest, TheDistanceTablesAreTheRoadDistancesAndEveryPointIsReachable) {
    const auto expected = layout.RoadDistanceTables();
    for (std::size_t i = 0; i < layout.points.size(); ++i) {
        const GlobalMapLayout::Point& point = layout.points[i];
        // Row d lists the points d roads away. Order inside a row carries no meaning, so a copy is
        // sorted before the comparison, while the order of the rows stays as it is.
        std::vector<std::vector<int32_t>> sorted = point.distances;
        for (auto& row : sorted) std::sort(row.begin(), row.end());
        EXPECT_EQ(sorted, expected[i]) << point.id;
        // The point itself counts too, in row 0. With three points in a line the first has the
        // rows {0}, {1}, {2}, and the sum is 3, the number of points.
        std::size_t reached = 0;
        for (const auto& row : expected[i]) reached += row.size();
        EXPECT_EQ(reached, layout.points.size()) << point.id << " does not reach every point";
    }
}

TEST_F(GlobalMapContentTest, EveryDeliveryFindsADestinationAndEveryEventGroupHasRacesToOffer) {
    const auto distances = layout.RoadDistanceTables();
    for (const auto& [key, delivery] : tables.deliveryEvents) {
        const auto lo = static_cast<std::size_t>(delivery->RoadsRange.x);
        const auto hi = static_cast<std::size_t>(delivery->RoadsRange.y);
        // One starting point with a destination in range is enough. For a range of 2 to 4 and a
        // point with four rows, rows 2 and 3 are looked at; row 0 never counts, because it would
        // deliver to the starting point.
        bool placeable = false;
        for (const auto& rows : distances) {
            for (std::size_t d = lo; d <= hi && d < rows.size(); ++d) placeable = placeable || (d > 0 && !rows[d].empty());
        }
        EXPECT_TRUE(placeable) << key;
        EXPECT_GT(delivery->DurationMin, delivery->DeliveryDurationMin) << key << ": an offer outlives its job";
    }
    for (const auto& [id, group] : tables.eventGroups) {
        ASSERT_NE(group->EventRandom, nullptr) << id;
        const auto& r = *group->EventRandom;
        EXPECT_GT(r.TandemChance + r.OpponentRaceChance + r.TimeRaceChance + r.SinglePlayerChance, 0) << id;
        // Fails only when all four config lists are empty together; one filled list is enough.
        EXPECT_FALSE(r.SinglePlayerConfigs.empty() && r.TimeRaceConfigs.empty() && r.TandemConfigs.empty() &&
                     r.OpponentRaceConfigs.empty())
            << id;
    }
}

// A travel race between neighbours lasts one to three minutes: a road's goal distance takes at
// least a minute at a quick 30 m/s and at most three at the session driver's 15 m/s.
TEST_F(GlobalMapContentTest, EveryTravelRaceTakesOneToThreeMinutes) {
    // The limits are 1800 m and 2700 m, both allowed. A goal of 2400 m takes 80 s at 30 m/s and
    // 160 s at 15 m/s, so it passes.
    constexpr int32_t kShortestM = 60 * 30;
    constexpr int32_t kLongestM = 180 * 15;
    for (const auto& [key, road] : tables.roads) {
        ASSERT_NE(road->FreeRideGM, nullptr) << key;
        const int32_t goal = road->FreeRideGM->GoalDistance;
        EXPECT_GE(goal, kShortestM) << key;
        EXPECT_LE(goal, kLongestM) << key;
    }
}

TEST(GlobalMapLayoutParseTest, ALayoutThatDoesNotHoldTogetherIsRefusedInTheMapsWords) {
    struct Case {
        std::string text;
        const char* said;
    };
    // A valid point whose only distance row names itself, index 0. Cases built on it can fail only
    // for what they add: a road to the unknown point B, or the same id a second time.
    const std::string point = R"({"id": "A", "position": [0, 0, 0], "distances": [[0]]})";
    const std::vector<Case> cases{
        {"not json", "GlobalMapLayout.Parse"},
        {R"({"points": []})", "there are no points"},
        {R"({"points": [{"id": "A"}]})", "has no id or no position"},
        {R"({"points": [{"id": "A", "position": [0, 0, 0], "distances": [[0, 3]]}]})", "names the point index 3 of 1"},
        {R"({"points": [{"id": "A", "position": [0, 0, 0], "distances": [["x"]]}]})", "is not a point index"},
        {(R"({"points": [)" + point + R"(], "roads": [{"id": "R", "from": "A", "to": "B", "positions": [[0,0,0],[1,0,1]]}]})")
             ,
         "does not join two points"},
        {R"({"points": [)" + point + "," + point + "]}", "is there twice"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count of exactly one error belongs to this text
        // alone.
        LogCapture log;
        EXPECT_FALSE(GlobalMapLayout::Parse(c.text).has_value()) << c.text;
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.text;
        EXPECT_NE(log.Lines()[0].text.find(c.said), std::string::npos) << log.Lines()[0].text;
    }
}

}  // namespace
}  // namespace zephrin
