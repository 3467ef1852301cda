/*
 * Loads small JSON catalogues and checks which items survive, how references between records
 * resolve, and how player and slot fields travel to and from a saved-field store. Most tests run
 * on an in-memory store whose contents and write log they can inspect; the last one runs on the
 * progress store behind CryptoPlayerPrefs. The path is the same throughout: the catalogue supplies
 * the starting values, PlayerData::Load lays saved entries over them, and setters or Save calls
 * write changes back. The catalogue therefore has to be loaded before any player or slot is.
 */
#include "GameDataTestSupport.h"

#include "data/gamedata/CarData.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::GameDataTest;
using testing::kTestCatalogue;

using GameDataManagerTest = GameDataTest;

// One bad item must not stop the others from loading, but rejection spreads along references:
// TireBadSort fails on its own Sort, and CarBadTire then fails because its DefaultTire is gone.
TEST_F(GameDataManagerTest, MalformedItemsAreLoggedAndLeftOutWhileTheRestLoads) {
    LogCapture log;
    LoadCatalogue(R"json({
      "TireA": {"_qvxSchema": "Tire", "Sort": 1},
      "NotAnObject": 5,
      "NoSchema": {"Sort": 2},
      "UnknownTable": {"_qvxSchema": "Spaceship"},
      "TireBadSort": {"_qvxSchema": "Tire", "Sort": "high"},
      "CarMissingEngine": {"_qvxSchema": "Car", "EngineSwaps": ["EngineNowhere"]},
      "CarBadTire": {"_qvxSchema": "Car", "DefaultTire": "TireBadSort"},
      "CarInlineBad": {"_qvxSchema": "Car", "BodySwaps": [{"Mass": {"Value": "heavy"}}]},
      "TireB": {"_qvxSchema": "Tire", "Sort": 3}
    })json");

    // The trace names the key because one message is expected for each of the seven items, and a
    // bare failure would not show which is absent.
    for (const char* key : {"NotAnObject", "NoSchema", "UnknownTable", "TireBadSort", "CarMissingEngine",
                            "CarBadTire", "CarInlineBad"}) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("QvxInit: item ") + key + " left out")) << key;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TireBadSort left out: Sort has the wrong type"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "EngineSwaps[0] refers to a missing Engine item 'EngineNowhere'"));
    std::vector<std::string> tires;
    ASSERT_TRUE(GameDataManager::GetAllKeysBySchema("Tire", tires));
    // The comparison is exact, so it also proves that TireBadSort is not listed and fixes the
    // order of the keys.
    EXPECT_EQ(tires, (std::vector<std::string>{"TireA", "TireB"}));
    std::vector<std::string> cars;
    // All three cars were left out, and a schema without any surviving item gives false rather
    // than true with an empty list.
    EXPECT_FALSE(GameDataManager::GetAllKeysBySchema("Car", cars));
    std::shared_ptr<TireData> tire;
    // A rejected item cannot be fetched by key either, although its text was in the catalogue.
    EXPECT_FALSE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "TireBadSort", tire));
    ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "TireB", tire));
    EXPECT_EQ(tire->Sort, 3);
}

TEST_F(GameDataManagerTest, UnreadableCatalogueLeavesNothingLoaded) {
    LogCapture log;
    // Text cut off after the colon fails in the parser, which must be reported as an error and not
    // escape as an exception.
    EXPECT_FALSE(GameDataManager::LoadFromText("{\"TireA\": "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "QvxInit: "));
    // This is valid JSON, but the top level has to be an object that maps keys to items.
    EXPECT_FALSE(GameDataManager::LoadFromText("[1, 2]"));
    EXPECT_FALSE(GameDataManager::IsLoaded());
    std::vector<std::string> keys;
    EXPECT_FALSE(GameDataManager::GetAllKeysBySchema("Tire", keys));

    EXPECT_FALSE(GameDataManager::Init("no_such_catalogue"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "QvxInit: TextAsset is null!"));
}

TEST_F(GameDataManagerTest, ReferencesResolveByKeyAndInline) {
    LoadCatalogue(kTestCatalogue);
    std::shared_ptr<CarData> car;
    ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "CarTest", car));
    ASSERT_EQ(car->EngineSwaps.size(), 3u);
    const auto& turbo = car->EngineSwaps[2];
    EXPECT_EQ(turbo->Key, "EngineTurbo");
    ASSERT_EQ(turbo->TurbineSwaps.size(), 2u);
    EXPECT_EQ(turbo->TurbineSwaps[1]->Key, "TurboBig");
    EXPECT_FLOAT_EQ(turbo->TurbineSwaps[0]->MaxPressure->Value, 0.8f);
    // An inline object has no key of its own, so it gets its owner's key, a dot and the field
    // name.
    EXPECT_EQ(turbo->TurbineSwaps[0]->MaxPressure->Key, "TurboSmall.MaxPressure");
    EXPECT_EQ(car->BodySwaps[0]->Tensor, engine::Vector3(1200, 1400, 500));
    EXPECT_EQ(car->TransmissionSwaps[1]->GearRatios.size(), 6u);
    // A record of another table is not found under its key.
    std::shared_ptr<EngineData> engine;
    EXPECT_FALSE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "CarTest", engine));
}

TEST_F(GameDataManagerTest, ScalarSettersWriteOnlyWhenTheValueChanges) {
    LoadCatalogue(kTestCatalogue);
    const auto player = PlayerData::Load();
    // Each case pairs a setter call that repeats the value the catalogue gave with one that really
    // changes it.
    struct Case {
        const char* entry;
        std::function<bool(PlayerData&)> setSame;
        std::function<bool(PlayerData&)> setNew;
    };
    const Case cases[] = {
        {"PlayerDefault_Silver", [](PlayerData& p) { return p.SetSilver(1000); },
         [](PlayerData& p) { return p.SetSilver(1250); }},
        {"PlayerDefault_Gold", [](PlayerData& p) { return p.SetGold(5); }, [](PlayerData& p) { return p.SetGold(0); }},
        {"PlayerDefault_CarsBought", [](PlayerData& p) { return p.SetCarsBought(0); },
         [](PlayerData& p) { return p.SetCarsBought(1); }},
        {"PlayerDefault_CurrentCarSlotIndex", [](PlayerData& p) { return p.SetCurrentCarSlotIndex(0); },
         [](PlayerData& p) { return p.SetCurrentCarSlotIndex(2); }},
        {"PlayerDefault_GlobalMapPointIdCurrent", [](PlayerData& p) { return p.SetGlobalMapPointIdCurrent(""); },
         [](PlayerData& p) { return p.SetGlobalMapPointIdCurrent("Harbour"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The store is shared by all cases, so writes left by the case before must go first.
        store->writes.clear();
        EXPECT_TRUE(c.setSame(*player));
        EXPECT_TRUE(store->writes.empty());
        EXPECT_TRUE(c.setNew(*player));
        // The second identical call must succeed without writing. Silver goes from 1000 to 1250 on
        // the first call and is already 1250 on the second, so exactly one write is logged.
        EXPECT_TRUE(c.setNew(*player));
        EXPECT_EQ(store->writes, std::vector<std::string>{c.entry});
    }
    store->failing.insert("PlayerDefault_Silver");
    // Silver is 1250 by now, so 10 is a real change and reaches the store; an unchanged value
    // would return true without meeting the failure.
    EXPECT_FALSE(player->SetSilver(10)) << "a failed write is reported";
}

TEST_F(GameDataManagerTest, SavedEntriesOfTheWrongFormKeepTheDataValue) {
    LoadCatalogue(kTestCatalogue);
    // The store holds text where a number is wanted, so its typed read hands back the default and
    // the catalogue's 1000 stays.
    store->values["PlayerDefault_Silver"] = std::string("lots");
    store->values["PlayerDefault_GlobalMapPointIdsVisited"] = std::string("{not a list");
    // Well-formed JSON is not enough: a list of numbers does not pass as a list of car slots.
    store->values["PlayerDefault_CarSlots"] = std::string("[1, 2]");
    LogCapture log;
    const auto player = PlayerData::Load();
    EXPECT_EQ(player->Silver(), 1000);
    EXPECT_TRUE(player->GlobalMapPointIdsVisited.empty());
    EXPECT_TRUE(player->CarSlots.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerDefault_GlobalMapPointIdsVisited is malformed"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerDefault_CarSlots is malformed"));

    store->values["SlotDefault_EnginesBought"] = std::string("AQIDBA");  // unpadded
    store->values["SlotDefault_TurbinesBought"] = GameDataListCodec::Encode(std::vector<int32_t>{1});  // 1D code
    SlotCarData slot;
    slot.LoadFromDict("SlotDefault", GameDataManager::Data());
    // Recognisable values are set just before the saved entries are read, so the checks below show
    // that a bad entry leaves the field alone instead of emptying it.
    slot.EnginesBought = {0};
    slot.TurbinesBought = {{1}};
    slot.LoadFromSavedData("SlotDefault");
    EXPECT_EQ(slot.EnginesBought, IntList{0});
    EXPECT_EQ(slot.TurbinesBought, IntList2D{{1}});
}

/// Saved fields through the scrambled progress store itself.
class GameDataProgressStoreTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // This has to follow the base set-up, which installs the memory store; a null store makes
        // the manager use the progress store.
        GameDataManager::SetStore(nullptr);
        // Progress entries outlive a test, so they are cleared before and after to keep runs
        // independent.
        CryptoPlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        CryptoPlayerPrefs::DeleteAll();
        GameDataTest::TearDown();
    }
};

TEST_F(GameDataProgressStoreTest, SavedFieldsRoundTrip) {
    LoadCatalogue(kTestCatalogue);
    auto player = PlayerData::Load();
    ASSERT_TRUE(player->Initialize());
    auto slot = std::make_shared<SlotCarData>(player->CarSlots[0]->Car);
    ASSERT_TRUE(slot->SaveUnderKey("Slot0"));
    // The argument is the engine's place in the car's EngineSwaps. Engine 2 becomes the second one
    // bought, so EnginesBought is {0, 2} and later calls name this engine by position 1.
    ASSERT_TRUE(slot->AddEngine(2));
    slot->RepairTurbineSelection(1);
    slot->EngineCuts[1] = 7350.5f;
    slot->EngineCutCurrentSteps[1] = -2;
    ASSERT_TRUE(slot->SaveEngineCuts() && slot->SaveEngineCutCurrentSteps());
    ASSERT_TRUE(slot->SetCurrentEngineIndex(1));
    player->CarSlots.push_back(slot);
    // The slot's own fields are saved under its key, while this call saves the list that lets a
    // later load find the slot.
    ASSERT_TRUE(player->SaveCarSlots());
    ASSERT_TRUE(player->SetCurrentCarSlotIndex(1));
    player->SetSilver(-42);
    player->SetGlobalMapPointIdCurrent("Порт");
    player->GlobalMapRoadIdsVisited = {"R1", "R2"};
    ASSERT_TRUE(player->SaveGlobalMapRoadIdsVisited());

    // A second load builds new records from what was stored, so nothing can match merely because
    // it is the same object.
    const auto reloaded = PlayerData::Load();
    EXPECT_EQ(reloaded->Silver(), -42);
    // Gold was never set here, so it still comes from the catalogue.
    EXPECT_EQ(reloaded->Gold(), 5);
    EXPECT_EQ(reloaded->GlobalMapPointIdCurrent(), "Порт");
    EXPECT_EQ(reloaded->GlobalMapRoadIdsVisited, (TextList{"R1", "R2"}));
    ASSERT_EQ(reloaded->CarSlots.size(), 2u);
    const auto& copy = *reloaded->CarSlots[1];
    EXPECT_EQ(copy.Key, "Slot0");
    ASSERT_TRUE(copy.Car);
    EXPECT_EQ(copy.Car->Key, "CarTest");
    EXPECT_EQ(copy.CurrentEngineIndex(), 1);
    EXPECT_EQ(copy.EnginesBought, (IntList{0, 2}));
    EXPECT_EQ(copy.EngineCuts, slot->EngineCuts);
    EXPECT_EQ(copy.EngineCutCurrentSteps, slot->EngineCutCurrentSteps);
    EXPECT_EQ(copy.TurbinesBought, slot->TurbinesBought);
    EXPECT_EQ(copy.TurbinePressures, slot->TurbinePressures);
    EXPECT_EQ(copy.CurrentTurbineIndex, slot->CurrentTurbineIndex);
    EXPECT_EQ(copy.TireId(), "TireStreet");
    ASSERT_TRUE(reloaded->CurrentTurbineData());
    // Slot 1 has engine position 1, which is EngineTurbo, and its TurbineDefaultIndex of 1 picks
    // TurboBig.
    EXPECT_EQ(reloaded->CurrentTurbineData()->Key, "TurboBig");
}

}  // namespace
}  // namespace zephrin
