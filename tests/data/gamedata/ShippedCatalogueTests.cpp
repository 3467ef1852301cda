/*
 * Runs the game data shipped in the assets folder through the same loading and purchase code that
 * the other tests feed with a small catalogue. One test loads it and expects a silent log, one
 * builds a saved slot from each car and buys its swaps, and the last loads damaged copies from a
 * temporary folder. The resource root and GameDataManager are static state, so the fixture points
 * the root at the real assets before a test and empties it afterwards, and the damage loop resets
 * the manager before each load.
 */
#include "GameDataTestSupport.h"

#include "data/gamedata/DriftPointsRecords.h"
#include "data/gamedata/GameDataDictionaries.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "tests/engine/storage/JsonDamage.h"
#include "tests/engine/storage/TempFolder.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class ShippedCatalogueTest : public testing::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    }
    void TearDown() override {
        engine::Resources::SetRoot({});
        GameDataTest::TearDown();
    }
};

TEST_F(ShippedCatalogueTest, LoadsWithoutAnyErrorOrWarning) {
    // The capture opens before Init, so messages of both the load and the building of the
    // dictionaries are counted.
    LogCapture log;
    ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
    const auto tables = GameDataDictionaries::Load();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // Puts the text of each captured line into the test report, since the two counts above would
    // not say what was logged. A line of another level fails the test as well.
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;

    EXPECT_EQ(tables.cars.size(), 3u);
    for (const char* tire : {"TireStreet", "TireSport", "TireRacing"}) EXPECT_TRUE(tables.tires.contains(tire)) << tire;
    EXPECT_TRUE(tables.freeRidesGM.contains("GM 1.11"));
    EXPECT_FALSE(tables.singlePlayers.empty());
    EXPECT_FALSE(tables.endurances.empty());
    ASSERT_FALSE(tables.eventGroups.empty());
    // The field in seconds is derived from DurationMax: a value of 5 must come out as 300. The
    // emptiness check above has to be fatal, because begin() is dereferenced here.
    EXPECT_EQ(tables.eventGroups.begin()->second->durationMaxSecs, tables.eventGroups.begin()->second->DurationMax * 60);
    const auto& data = GameDataManager::Data();
    for (const char* key : {"DPBonusBigAngle", "DPBonusBigDrift", "DPBonusJump", "DPBonusCloseToWall", "DPBonusCollision"}) {
        EXPECT_TRUE(data.contains(key)) << key;
    }
    std::shared_ptr<DPCalculatorConfigData> config;
    EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(data, "DPCalculatorConfigPlayer", config));
    std::shared_ptr<CopsData> cops;
    ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(data, "Cops1", cops));
    EXPECT_TRUE(cops->Pool);
    std::shared_ptr<TrafficData> traffic;
    ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(data, "MenuDefault", traffic));
    EXPECT_FALSE(traffic->Segments.empty());
}

TEST_F(ShippedCatalogueTest, EveryCarMakesACompleteSlotAndEveryPartCanBeBought) {
    ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
    // Opened after Init, so the count at the end covers building the dictionaries, the slots and
    // the purchases, not the load.
    LogCapture log;
    for (const auto& [key, car] : GameDataDictionaries::Load().cars) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(car->TemplateName.empty());
        EXPECT_GT(car->PriceSilver + car->PriceGold, 0);
        SlotCarData slot(car);
        ASSERT_TRUE(slot.SaveUnderKey("Slot" + key));
        // A new slot already owns engine 0, so buying starts at 1. Buying in catalogue order also
        // keeps the bought position equal to the swap index, which is why `e` can serve as both
        // below.
        for (size_t e = 0; e < car->EngineSwaps.size(); ++e) {
            if (e > 0) {
                ASSERT_TRUE(slot.AddEngine(static_cast<int32_t>(e)));
            }
            // The repair buys the default turbine of an engine that has one but no valid choice,
            // and throws if it cannot. The loop below may then buy that turbine a second time,
            // which must succeed too.
            slot.RepairTurbineSelection(static_cast<int32_t>(e));
            for (size_t t = 0; t < car->EngineSwaps[e]->TurbineSwaps.size(); ++t) {
                EXPECT_TRUE(slot.AddTurbine(static_cast<int32_t>(e), static_cast<int32_t>(t), false));
            }
        }
        for (int32_t i = 1; i < static_cast<int32_t>(car->TransmissionSwaps.size()); ++i) EXPECT_TRUE(slot.AddTransmission(i));
        for (int32_t i = 1; i < static_cast<int32_t>(car->BodySwaps.size()); ++i) EXPECT_TRUE(slot.AddBody(i));
        for (int32_t i = 1; i < static_cast<int32_t>(car->SuspensionSwaps.size()); ++i) EXPECT_TRUE(slot.AddSuspension(i));
        for (int32_t i = 1; i < static_cast<int32_t>(car->WheelSwaps.size()); ++i) EXPECT_TRUE(slot.AddWheel(i));
        // The list has one entry per bought body, so after the purchases above the lower bound is
        // tested on each body of the car. The torque check below works the same way for engines.
        for (float mass : slot.BodyMasses) EXPECT_GT(mass, 800.0f);
        for (float torque : slot.EngineTorquesMedium) EXPECT_GT(torque, 100.0f);
        ASSERT_TRUE(car->Customization);
        EXPECT_EQ(slot.CustomizationItems.size(), car->Customization->Categories.size());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    auto player = PlayerData::Load();
    ASSERT_TRUE(player->Initialize());
    // The slots saved above were not put into a player's CarSlots, so Initialize still finds none
    // and makes the single default one.
    EXPECT_EQ(player->CarSlots.size(), 1u);
    EXPECT_GT(player->Silver(), 0);
}

/// The shipped catalogue damaged every way a file can be: no crash, always a logged error; what
/// cannot be read at all leaves nothing loaded, so start-up stops as it does for a missing one, and
/// the huge ones are refused by their size before a byte is read.
TEST_F(ShippedCatalogueTest, EveryDamageIsLoggedAndAnUnreadableOneLoadsNothing) {
    const std::string good = engine::testing::ReadText(ZEPHRIN_SOURCE_DIR "/assets/DB/qvx_data_enc.json");
    ASSERT_FALSE(good.empty());
    std::vector<engine::testing::JsonDamage> damages = engine::testing::DamagesOf(good);
    // Tied to the order in which DamagesOf returns its cases: these are told apart by index in the
    // loop, so a case inserted among them needs this number changed. The later ones may load in
    // part and must merely log an error.
    const std::size_t unreadable = 5;  // empty, truncated, random bytes, a byte flipped, another root
    // Appended at the end so that the first indices keep their meaning. The loop recognises these
    // by their size instead.
    for (engine::testing::JsonDamage& huge : engine::testing::HugeDamages()) {
        damages.push_back(std::move(huge));
    }
    engine::testing::TempFolder root;
    engine::Resources::SetRoot(root.Path());
    for (std::size_t i = 0; i < damages.size(); ++i) {
        SCOPED_TRACE(damages[i].name);
        // Without the reset, tables loaded from an earlier damage could still be there and make
        // IsLoaded true.
        GameDataManager::Reset();
        engine::testing::WriteText(root / "DB" / "qvx_data_enc.json", damages[i].text);
        LogCapture log;
        const bool loaded = GameDataManager::Init("qvx_data_enc");
        EXPECT_GE(log.Count(LogLevel::Error), 1u);
        if (i < unreadable || damages[i].text.size() == engine::testing::kHugeDamageBytes) {
            EXPECT_FALSE(loaded);
            EXPECT_FALSE(GameDataManager::IsLoaded());
        }
        if (damages[i].text.size() == engine::testing::kHugeDamageBytes) {
            // The numbers are 50 * 1024 * 1024 and 32 * 1024 * 1024, so a change of the limit or
            // of the huge test size has to be repeated in this text.
            EXPECT_TRUE(log.Contains(LogLevel::Error, "is 52428800 bytes, more than the limit of 33554432"));
            EXPECT_FALSE(log.Contains(LogLevel::Error, "TextAsset is null")) << "it is there, only too large";
        }
    }
}

}  // namespace
}  // namespace zephrin
