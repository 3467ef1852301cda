#include "GameDataTestSupport.h"

#include "data/gamedata/DriftPointsRecords.h"
#include "data/gamedata/GameDataDictionaries.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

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
    LogCapture log;
    ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
    const auto tables = GameDataDictionaries::Load();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;

    EXPECT_EQ(tables.cars.size(), 3u);
    for (const char* tire : {"TireStreet", "TireSport", "TireRacing"}) EXPECT_TRUE(tables.tires.contains(tire)) << tire;
    EXPECT_TRUE(tables.freeRidesGM.contains("GM 1.11"));
    EXPECT_FALSE(tables.singlePlayers.empty());
    EXPECT_FALSE(tables.endurances.empty());
    ASSERT_FALSE(tables.eventGroups.empty());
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
    LogCapture log;
    for (const auto& [key, car] : GameDataDictionaries::Load().cars) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(car->TemplateName.empty());
        EXPECT_GT(car->PriceSilver + car->PriceGold, 0);
        SlotCarData slot(car);
        ASSERT_TRUE(slot.SaveUnderKey("Slot" + key));
        for (size_t e = 0; e < car->EngineSwaps.size(); ++e) {
            if (e > 0) {
                ASSERT_TRUE(slot.AddEngine(static_cast<int32_t>(e)));
            }
            slot.RepairTurbineSelection(static_cast<int32_t>(e));
            for (size_t t = 0; t < car->EngineSwaps[e]->TurbineSwaps.size(); ++t) {
                EXPECT_TRUE(slot.AddTurbine(static_cast<int32_t>(e), static_cast<int32_t>(t), false));
            }
        }
        for (int32_t i = 1; i < static_cast<int32_t>(car->TransmissionSwaps.size()); ++i) EXPECT_TRUE(slot.AddTransmission(i));
        for (int32_t i = 1; i < static_cast<int32_t>(car->BodySwaps.size()); ++i) EXPECT_TRUE(slot.AddBody(i));
        for (int32_t i = 1; i < static_cast<int32_t>(car->SuspensionSwaps.size()); ++i) EXPECT_TRUE(slot.AddSuspension(i));
        for (int32_t i = 1; i < static_cast<int32_t>(car->WheelSwaps.size()); ++i) EXPECT_TRUE(slot.AddWheel(i));
        for (float mass : slot.BodyMasses) EXPECT_GT(mass, 800.0f);
        for (float torque : slot.EngineTorquesMedium) EXPECT_GT(torque, 100.0f);
        ASSERT_TRUE(car->Customization);
        EXPECT_EQ(slot.CustomizationItems.size(), car->Customization->Categories.size());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    auto player = PlayerData::Load();
    ASSERT_TRUE(player->Initialize());
    EXPECT_EQ(player->CarSlots.size(), 1u);
    EXPECT_GT(player->Silver(), 0);
}

}  // namespace
}  // namespace zephrin
