/*
 * Holds the shipped traffic numbers to playable ranges, so a failure here means level data or
 * settings changed, not traffic code. The suite loads the catalogue and the settings once into two
 * static members that the tests read. The tests first assert that the catalogue loaded, then turn
 * a schema name into typed records and run the same check on them. Expected vehicle counts are
 * computed from the records themselves, without a road or a spawned vehicle.
 */
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/TrafficRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

/// The shipped catalogue and settings, loaded once for the content checks.
class ShippedTrafficTest : public ::testing::Test {
protected:
    // The asset root is set before the two loads and put back after them. Reset comes before Init
    // so that a catalogue left by another suite in the same process is not the one being checked.
    static void SetUpTestSuite() {
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        GameDataManager::Reset();
        loaded = GameDataManager::Init("qvx_data_enc");
        settings = std::make_unique<StatesSettings>(StatesSettings::Load());
        engine::Resources::SetRoot({});
    }
    static void TearDownTestSuite() {
        GameDataManager::Reset();
        settings.reset();
    }

    // A record that cannot be read as Level fails the test under its key and is left out, so
    // callers may dereference the pointers they get. A schema without keys gives an empty list and
    // no failure.
    template <class Level>
    static std::vector<std::pair<std::string, std::shared_ptr<Level>>> Levels(std::string_view schema) {
        std::vector<std::string> keys;
        GameDataManager::GetAllKeysBySchema(schema, keys);
        std::vector<std::pair<std::string, std::shared_ptr<Level>>> levels;
        for (const std::string& key : keys) {
            std::shared_ptr<Level> level;
            EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, level)) << key;
            if (level) {
                levels.emplace_back(key, level);
            }
        }
        return levels;
    }

    /// Vehicles a lane puts on a segment on average: the drawn count clamped to the lane's room.
    static float ExpectedOnLane(const TrafficLaneData& lane, int32_t min, int32_t max) {
        // A vehicle needs both a name and a start percent, so the shorter list bounds the lane.
        // With 3 names, 5 percents and a range of 2 to 5 the draws count as 2, 3, 3, 3, which
        // averages 11 / 4 = 2.75. Draws below zero count as none.
        const auto room = static_cast<int32_t>(std::min(lane.TemplateName.size(), lane.StartPercent.size()));
        float sum = 0.0f;
        for (int32_t n = min; n <= max; ++n) {
            sum += static_cast<float>(std::clamp(n, 0, room));
        }
        // Both ends of the range can be drawn, hence the + 1. The range must be ordered: a max of
        // min - 1 would divide by zero.
        return sum / static_cast<float>(max - min + 1);
    }

    /// Each lane of each configuration drives the way of the offset it gets: oncoming offsets first.
    template <class Level>
    static void ExpectLanesMatchOffsets(const std::string& key, const Level& level) {
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's
        // later checks still run.
        ASSERT_TRUE(level.Traffic) << key;
        ASSERT_FALSE(level.Traffic->Segments.empty()) << key;
        const std::size_t oncoming = level.OncomingLanesOffsets.size();
        for (const auto& configuration : level.Traffic->Segments) {
            ASSERT_TRUE(configuration) << key;
            EXPECT_LE(configuration->Lanes.size(), oncoming + level.PassingLanesOffsets.size()) << key;
            for (std::size_t k = 0; k < configuration->Lanes.size(); ++k) {
                // Lane k takes offset k. With two oncoming offsets, lanes 0 and 1 need a negative
                // speed and lane 2 must not have one.
                EXPECT_EQ(configuration->Lanes[k]->Speed < 0, k < oncoming) << key << " lane " << k;
            }
        }
    }

    inline static bool loaded = false;
    inline static std::unique_ptr<StatesSettings> settings;
};

TEST_F(ShippedTrafficTest, RoadLevelsDriveTheirLanesTheRightWayAtTownSpeedsInMetresASecond) {
    ASSERT_TRUE(loaded);
    std::size_t checked = 0;
    // The parameter is auto because the three record types share field names, not a type used
    // here.
    const auto check = [&checked](const std::string& key, const auto& level) {
        ExpectLanesMatchOffsets(key, level);
        EXPECT_GE(level.TrafficSpeed, 8) << key << ": m/s, not km/h";
        EXPECT_LE(level.TrafficSpeed, 30) << key << ": m/s, not km/h";
        EXPECT_GE(level.TrafficRandomMax, 1) << key;
        EXPECT_LE(level.TrafficRandomMin, level.TrafficRandomMax) << key;
        ++checked;
    };
    for (const auto& [key, level] : Levels<FreeRideData>("FreeRide")) {
        check(key, *level);
    }
    for (const auto& [key, level] : Levels<FreeRideNewData>("FreeRideNew")) {
        check(key, *level);
    }
    for (const auto& [key, level] : Levels<FreeRideGMData>("FreeRideGM")) {
        check(key, *level);
    }
    // Without this the test would pass on empty schemas, as the loops above would check nothing.
    EXPECT_GE(checked, 4u);
    const MenuSettings& menu = *settings->MenuSettings;
    EXPECT_GE(menu.TrafficSpeed, 5);
    EXPECT_LE(menu.TrafficSpeed, 20) << "the garage road's traffic ambles, m/s";
    EXPECT_GE(menu.TrafficRandomMax, 1);
}

TEST_F(ShippedTrafficTest, RaceLevelsEitherTakeTheRoadsValuesOrGiveAnOrderedRange) {
    ASSERT_TRUE(loaded);
    const auto check = [](const std::string& key, const auto& race) {
        // A value of -1 leaves the choice to the road, so the order of the range can be judged
        // just when the race gives both ends itself.
        EXPECT_TRUE(race.TrafficSpeed == -1 || (race.TrafficSpeed >= 8 && race.TrafficSpeed <= 30)) << key;
        if (race.TrafficRandomMin != -1 && race.TrafficRandomMax != -1) {
            EXPECT_LE(race.TrafficRandomMin, race.TrafficRandomMax) << key;
        }
    };
    for (const auto& [key, race] : Levels<SinglePlayerData>("SinglePlayer")) {
        check(key, *race);
    }
    for (const auto& [key, race] : Levels<OpponentRaceData>("OpponentRace")) {
        check(key, *race);
    }
    for (const auto& [key, race] : Levels<EnduranceData>("Endurance")) {
        check(key, *race);
    }
}

// At 180 km/h against traffic at most half that fast, each passing lane holds one and a half
// vehicles or more a segment (about one every 70 m): a free ride has to weave.
TEST_F(ShippedTrafficTest, AFreeRideAtSpeedHasToWeaveThroughItsPassingLanes) {
    ASSERT_TRUE(loaded);
    const Traffic& traffic = settings->RaceSettings->traffic;
    // Capped at 1 so that a curve rising above it cannot make thin lanes look full enough.
    const float density = std::min(1.0f, traffic.spawnDensityByPlayerSpeed.Evaluate(180.0f));
    EXPECT_GE(density, 0.8f);
    const auto check = [density](const std::string& key, const auto& level) {
        // 25 m/s is exactly 90 km/h, so free rides are held to a tighter limit than the 30 m/s of
        // the road check.
        EXPECT_LE(static_cast<float>(level.TrafficSpeed) * 3.6f, 90.0f) << key;
        const std::size_t oncoming = level.OncomingLanesOffsets.size();
        for (const auto& configuration : level.Traffic->Segments) {
            // Lanes follow the order of the offsets, so the passing ones start after the oncoming
            // ones.
            for (std::size_t k = oncoming; k < configuration->Lanes.size(); ++k) {
                const float expected = density * ExpectedOnLane(*configuration->Lanes[k], level.TrafficRandomMin,
                                                                level.TrafficRandomMax);
                // At the lowest density accepted above, 0.8, a lane has to average 1.875 vehicles
                // to reach 1.5.
                EXPECT_GE(expected, 1.5f) << key << " passing lane " << k;
            }
        }
    };
    for (const auto& [key, level] : Levels<FreeRideData>("FreeRide")) {
        check(key, *level);
    }
    for (const auto& [key, level] : Levels<FreeRideNewData>("FreeRideNew")) {
        check(key, *level);
    }
    EXPECT_GE(traffic.collisionParticlesPoolSize, 10);
    EXPECT_GE(traffic.particleSystemsPerCar, 1);
}

}  // namespace
}  // namespace zephrin
