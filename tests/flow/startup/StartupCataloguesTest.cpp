/*
 * Tests how the startup loader turns the game data into catalogues, and in which frames it pauses.
 * The fixture keeps a data dictionary and, apart from it, the key lists per schema, so a test can
 * list a key that has no item. A loader built from both writes its results into the shared output,
 * and FramesToFinish measures how long its tasks take. The tests cover skipped entries and their
 * log texts, derived values, and the exact index at which each loop gives up a frame.
 */
#include "flow/startup/StartupCatalogues.h"

#include "car/CarController.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "flow/startup/EmptyComponent.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;

/// A data dictionary and the key lists a loader reads it with; keys may name items that are not there.
class CatalogueFixture : public ::testing::Test {
protected:
    // Stores the item and also lists its key under the schema. To get a key without an item, push
    // to keys directly. Adding the same key twice replaces the item but lists the key twice.
    void AddItem(const std::string& key, const std::string& schema, nlohmann::ordered_json fields = {}) {
        // Fields that were left out arrive as a null value and become an empty object, so the
        // schema is then the item's only field.
        if (!fields.is_object()) {
            fields = nlohmann::ordered_json::object();
        }
        fields["_qvxSchema"] = schema;
        data[key] = fields;
        keys[schema].push_back(key);
    }
    void AddCar(const std::string& key, const std::string& templateName) {
        AddItem(key, "Car", {{"TemplateName", templateName}});
    }
    // The object's name matters: the loader finds a car's template by comparing it with the
    // record's TemplateName.
    Ref<CarController> CarTemplate(const std::string& name) {
        return Ref<CarController>(engine::GameObject::CreateTemplate(name).AddComponent<CarController>());
    }
    Ref<TrafficLaneRunner> TrafficTemplate(const std::string& name) {
        return Ref<TrafficLaneRunner>(
            engine::GameObject::CreateTemplate(name).AddComponent<TrafficLaneRunner>());
    }
    StartupCatalogueLoader Loader() {
        // The lookup uses the map's index operator, so a schema that no test has filled yields an
        // empty list instead of an error.
        return StartupCatalogueLoader(
            data, [this](std::string_view schema) { return keys[std::string(schema)]; }, out);
    }
    /// Starts the task and counts the frames until it ends (-1: still running after 10 frames).
    int FramesToFinish(engine::Task task) {
        const engine::TaskHandle handle = host.StartTask(std::move(task));
        // The check comes before the frame, so 0 means that the task ended inside StartTask
        // without waiting at all.
        for (int frames = 0; frames <= 10; ++frames) {
            if (!handle.IsRunning()) {
                return frames;
            }
            world.Frame();
        }
        return -1;
    }

    // Must stay the first member: members are initialised in order of declaration, and the host
    // object below is created in this world.
    engine::TestWorld world;
    EmptyComponent& host = engine::GameObject::Create("Host").AddComponent<EmptyComponent>();
    GameDataDictionary data = GameDataDictionary::object();
    std::map<std::string, std::vector<std::string>> keys;
    StartupCatalogues out;
};

TEST_F(CatalogueFixture, MissingCarKeyMissingTemplateAndDuplicateTrafficAreLoggedAndSkipped) {
    AddCar("CarKestrel", "Kestrel");
    keys["Car"].push_back("CarGhost");  // listed, but no such item
    AddCar("CarLost", "Nowhere");
    const std::vector<Ref<CarController>> cars{CarTemplate("Kestrel")};
    // Kept in a variable so that the end of the test can tell which of the two Sedan templates was
    // stored.
    const Ref<TrafficLaneRunner> firstSedan = TrafficTemplate("Sedan");
    const std::vector<Ref<TrafficLaneRunner>> traffic{firstSedan, TrafficTemplate("Van"),
                                                      TrafficTemplate("Sedan")};
    LogCapture log;
    StartupCatalogueLoader loader = Loader();

    EXPECT_EQ(FramesToFinish(loader.LoadCars(cars)), 0);
    EXPECT_EQ(FramesToFinish(loader.LoadTraffic(traffic)), 0);

    EXPECT_TRUE(log.Has(LogLevel::Error, "StartManager.InitializeGameData: car key not found CarGhost"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "StartManager.InitializeGameData: car template not found Nowhere"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "StartManager.InitializeGameData: duplicate traffic car Sedan"));
    // Exactly three errors, so the valid car and the valid traffic entries logged nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    // The record whose template is missing stays in the car catalogue, but not in the templates.
    EXPECT_EQ(out.cars.size(), 2u);
    EXPECT_TRUE(out.cars.contains("CarLost"));
    EXPECT_EQ(out.carTemplates.size(), 1u);
    EXPECT_TRUE(out.carTemplates.contains("Kestrel"));
    ASSERT_EQ(out.trafficTemplates.size(), 2u);
    // On a duplicate name the first template stays and the later one is dropped.
    EXPECT_EQ(out.trafficTemplates.at("Sedan"), firstSedan);
}

// The texts follow no common pattern, so they are listed one by one and must match to the letter.
TEST_F(CatalogueFixture, EachTableLogsItsOwnMissingKeyText) {
    const std::vector<std::pair<std::string, std::string>> tables{
        {"FreeRide", "freeride key not found "},
        {"SinglePlayer", "singlePlayer key not found "},
        {"OpponentRace", "opponentRace key not found "},
        {"Endurance", "endurance key not found "},
        {"Tandem", "tandem key not found "},
        {"TimeRace", "timeRace key not found "},
        {"FreeRideNew", "freeridenew key not found "},
        {"FreeRideGM", "freerideGM key not found "},
        {"Tire", "tire key not found "},
        {"GlobalMapPoint", "point key not found "},
        {"GlobalMapRoad", "road key not found "},
        {"GlobalMapEventGroup", "event group key not found "},
        {"GlobalMapDeliveryEvent", "deliveryEvent group key not found "}};
    // Only the key lists are filled and the dictionary stays empty, so each of these lookups
    // fails.
    for (const auto& [schema, message] : tables) {
        keys[schema].push_back("Missing" + schema);
    }
    LogCapture log;
    StartupCatalogueLoader loader = Loader();
    EXPECT_EQ(FramesToFinish(loader.LoadLevels()), 0);
    // A plain call and not a task, so it needs no frames.
    loader.LoadMapAndTires();
    for (const auto& [schema, message] : tables) {
        EXPECT_TRUE(
            log.Has(LogLevel::Error, "StartManager.InitializeGameData: " + message + "Missing" + schema))
            << schema;
    }
    // One error per table: nothing is logged twice, and no other table complains.
    EXPECT_EQ(log.Count(LogLevel::Error), tables.size());
}

// The catalogue's key is the Id field, 7, and not the item's name. Durations are given in minutes
// and stored in seconds: 2 becomes 120 and 5 becomes 300.
TEST_F(CatalogueFixture, EventGroupsAreKeyedByIdWithTheirDerivedDurations) {
    AddItem("GroupHarbour", "GlobalMapEventGroup", {{"Id", 7}, {"DurationMin", 2}, {"DurationMax", 5}});
    Loader().LoadMapAndTires();
    ASSERT_TRUE(out.globalMapEventGroups.contains(7));
    EXPECT_EQ(out.globalMapEventGroups.at(7)->durationMinSecs, 120);
    EXPECT_EQ(out.globalMapEventGroups.at(7)->durationMaxSecs, 300);
}

struct CarYieldCase {
    int cars;
    /// The car at index 10 has no template.
    bool eleventhTemplateMissing;
    int expectedFrames;
};

class CarYieldTest : public CatalogueFixture, public ::testing::WithParamInterface<CarYieldCase> {};

// The loop yields once, right after storing the eleventh car's template, and only then.
TEST_P(CarYieldTest, CarLoopWaitsAFrameOnlyAfterTheEleventhTemplate) {
    const CarYieldCase param = GetParam();
    std::vector<Ref<CarController>> templates;
    for (int index = 0; index < param.cars; ++index) {
        const std::string name = "T" + std::to_string(index);
        AddCar("Car" + std::to_string(index), name);
        // Leaves out only the template. The record with index 10 is still added, so the car
        // catalogue must come out complete.
        if (!(index == 10 && param.eleventhTemplateMissing)) {
            templates.push_back(CarTemplate(name));
        }
    }
    // The loader has a name here because the task goes on running after the statement that starts
    // it. A temporary would be destroyed while the task is still suspended.
    StartupCatalogueLoader loader = Loader();
    const engine::TaskHandle handle = host.StartTask(loader.LoadCars(templates));
    if (param.expectedFrames > 0) {
        // Fatal, because the count in the next line only means something while the task is
        // suspended.
        ASSERT_TRUE(handle.IsRunning());
        EXPECT_EQ(out.carTemplates.size(), 11u);  // suspended just after the eleventh
    }
    world.Frame(param.expectedFrames);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(out.cars.size(), static_cast<std::size_t>(param.cars));
}

// Ten cars never reach index 10. Eleven and fourteen both wait once, so the wait does not repeat
// later. Without the eleventh template nothing is stored at that index, and the wait is skipped.
INSTANTIATE_TEST_SUITE_P(Counts, CarYieldTest,
                         ::testing::Values(CarYieldCase{10, false, 0}, CarYieldCase{11, false, 1},
                                           CarYieldCase{14, false, 1}, CarYieldCase{11, true, 0}));

// Here the wait depends on the index alone, unlike the car loop, where a template must be stored
// first.
TEST_F(CatalogueFixture, TrafficLoopWaitsAtIndexTenEvenForADuplicate) {
    std::vector<Ref<TrafficLaneRunner>> traffic;
    for (int index = 0; index < 10; ++index) {
        traffic.push_back(TrafficTemplate("V" + std::to_string(index)));
    }
    // The temporary loader lives until the end of the full expression, and FramesToFinish drives
    // the task within it, so no named loader is needed.
    EXPECT_EQ(FramesToFinish(Loader().LoadTraffic(traffic)), 0);
    // The eleventh entry sits at index 10 and repeats V0: the loop still waits one frame, but only
    // ten templates are stored.
    traffic.push_back(TrafficTemplate("V0"));
    // Without clearing the output, the second run would find all names already stored and treat
    // each entry as a duplicate.
    out = {};
    EXPECT_EQ(FramesToFinish(Loader().LoadTraffic(traffic)), 1);
    EXPECT_EQ(out.trafficTemplates.size(), 10u);
}

// Each level loop waits once when it stores its 21st record; a missing 21st record means no wait.
TEST_F(CatalogueFixture, LevelLoopsWaitAtIndexTwentyEachOnItsOwn) {
    struct Case {
        int freeRideCount;
        int tandemCount;
        bool twentyFirstTandemMissing;
        int expectedFrames;
    };
    // The waits add up because each loop counts for itself: 21 free rides and 22 tandems give two
    // frames. With 21 free rides and 3 tandems only the first loop gets as far as index 20.
    for (const Case c :
         {Case{20, 20, false, 0}, Case{21, 3, false, 1}, Case{21, 22, false, 2}, Case{3, 21, true, 0}}) {
        // The fixture is set up once per test and not once per case, so the data, the keys and the
        // output are emptied by hand.
        data = GameDataDictionary::object();
        keys.clear();
        out = {};
        for (int index = 0; index < c.freeRideCount; ++index) {
            AddItem("FR" + std::to_string(index), "FreeRide");
        }
        for (int index = 0; index < c.tandemCount; ++index) {
            if (index == 20 && c.twentyFirstTandemMissing) {
                // The key without an item takes the place at index 20, so the tandem loop stores
                // nothing there and does not wait.
                keys["Tandem"].push_back("Gone");
            } else {
                AddItem("TD" + std::to_string(index), "Tandem");
            }
        }
        LogCapture log;
        EXPECT_EQ(FramesToFinish(Loader().LoadLevels()), c.expectedFrames)
            << c.freeRideCount << " free rides, " << c.tandemCount << " tandems";
        EXPECT_EQ(out.freeRide.size(), static_cast<std::size_t>(c.freeRideCount));
    }
}

}  // namespace
}  // namespace zephrin
