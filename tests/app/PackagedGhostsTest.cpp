/*
 * Checks the packaged ghost recordings against the car catalogue and the tandem levels. The
 * fixture points the resource root at the source tree's assets, fills the shared GameDataManager
 * and reads the list of recording names, then undoes the first two when a test ends. Two tests
 * walk the names, decoding each file and following its carKey to a car, which one of them also
 * spawns and dresses. The last goes the other way, from each level's GhostIndex to a place in the
 * list.
 */
#include "car/CarController.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/customization/CustomizationPlates.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings/SettingsKeys.h"
#include "data/settings_records/Ghosts.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Resources.h"
#include "replay/GhostTools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

// The built-in tandem recordings as the game ships them: listed in the Ghosts asset, found where
// start-up loads them, and each a ghost of a car the catalogue has, for every tandem level.
class PackagedGhosts : public ::testing::Test {
protected:
    PackagedGhosts() {
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        // The manager is reached through static calls, so data from an earlier test could still be
        // in it. Init is checked with EXPECT because googletest's ASSERT macros cannot be used in
        // a constructor.
        GameDataManager::Reset();
        EXPECT_TRUE(GameDataManager::Init(SettingsKeys::GameDataAsset));
        listed = Ghosts::Load().items;
    }
    ~PackagedGhosts() override {
        GameDataManager::Reset();
        engine::Resources::SetRoot({});
    }

    std::vector<std::string> listed;
};

TEST_F(PackagedGhosts, EveryListedRecordingShipsAsAGhostOfACatalogueCar) {
    // With an empty list the loop would run zero times and the test would pass without checking a
    // file.
    ASSERT_FALSE(listed.empty());
    for (const std::string& name : listed) {
        const auto bytes = engine::Resources::LoadBytes("Ghosts/" + name);
        ASSERT_TRUE(bytes.has_value()) << name;
        // Guards the two indexed reads below, which would run past the end of a shorter file.
        ASSERT_GE(bytes->size(), 2u);
        EXPECT_EQ((*bytes)[0], 0x1F) << name << " is not gzip";
        EXPECT_EQ((*bytes)[1], 0x8B) << name << " is not gzip";
        RaceReplayData recording;
        ASSERT_TRUE(GhostTools::TryLoadAsset(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                             recording))
            << name;
        // The bound is 30 * 60 = 1800 frames, a minute at 30 frames a second.
        EXPECT_GT(recording.frameCount, 30 * 60) << name << ": a minute or more of driving";
        EXPECT_TRUE(recording.HasUsableTimestamps()) << name;
        std::shared_ptr<CarData> car;
        // The trailing test of car also fails an entry that is found but leaves a null pointer.
        EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), recording.carKey, car) && car)
            << name << " drives " << recording.carKey;
    }
}

// A recording made before its car had all its customization categories still dresses the ghost:
// the categories it lacks take the car's defaults, and nothing is logged.
TEST_F(PackagedGhosts, EveryRecordingDressesItsCarWithoutALoggedLine) {
    engine::TestWorld world;
    CustomizationPlates::SetInstance(CustomizationPlates::Packaged());
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        const auto bytes = engine::Resources::LoadBytes("Ghosts/" + name);
        ASSERT_TRUE(bytes.has_value());
        RaceReplayData recording;
        ASSERT_TRUE(GhostTools::TryLoadAsset(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                             recording));
        std::shared_ptr<CarData> car;
        ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), recording.carKey, car) && car);
        ASSERT_TRUE(car->Customization);
        ASSERT_FALSE(recording.customizationItems.empty());
        const engine::GameObject& carTemplate =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load(car->TemplateName).value_or(CarTemplate{}));
        CarController& ghost = CarTemplateBuilder::Spawn(carTemplate, engine::Vector3::zero);
        // Capture starts after the template is built and the car spawned, so only lines from
        // dressing the ghost count.
        engine::LogCapture log;
        EXPECT_TRUE(CustomizationExtensions::ApplyCustomization(ghost, recording.customizationItems, *car));
        // Each captured line becomes its own failure, and the scoped trace adds the recording's
        // name.
        for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    }
    CustomizationPlates::ResetForTests();
}

TEST_F(PackagedGhosts, EveryTandemLevelHasItsRecording) {
    std::vector<std::string> keys;
    ASSERT_TRUE(GameDataManager::GetAllKeysBySchema(TandemData::kSchema, keys));
    for (const std::string& key : keys) {
        std::shared_ptr<TandemData> level;
        ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, level) && level) << key;
        // GhostIndex is a position in the listed names: with five recordings, 0 to 4 pass while -1
        // and 5 fail. The cast below keeps that comparison signed.
        EXPECT_GE(level->GhostIndex, 0) << key;
        EXPECT_LT(level->GhostIndex, static_cast<int32_t>(listed.size())) << key;
        // The ghost was driven on the level's own road; a level left to chance would differ from it.
        EXPECT_NE(level->Seed, 0) << key;
    }
}

}  // namespace
}  // namespace zephrin
