/*
 * Drives TiresManager through whole races and checks the tire stock it keeps. Start or Restart
 * initialises the manager from the shared GameContext and the encrypted preferences; events
 * published on DataRouter then stand for race states, button clicks and purchases. The manager
 * answers by changing amounts and durabilities, which the tests read back from it and from the
 * store. Values placed in the store count only from the next start or purchase event, while
 * mileage and race type are changed in the context as a test goes along.
 */
#include "car/tires/TiresManager.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "data/gamedata/TireData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// A started tire manager over a street tire (durability 100, one owned) and a sport tire (none
/// owned), with a player of one slot whose balances the tests set.
class TiresManagerTest : public ::testing::Test {
protected:
    // The folder carries the running test's name, so tests do not share a preferences file, and it
    // is deleted first in case an aborted run left one behind. The store must be open before a
    // test writes stock or starts the manager.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() / (std::string("zephrin-tires-") + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
        DataRouter::ResetForTests();
        TiresManager::ResetForTests();

        // The emergency grant is judged against these minimums. TireStreet serves both as the
        // default and as the emergency tire until a test changes the ids.
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.RaceSettings->TireDefaultId = "TireStreet";
        context.RaceSettings->NoTiresTireId = "TireStreet";
        context.RaceSettings->NoTiresSilverMin = 1000;
        context.RaceSettings->NoTiresGoldMin = 1;
        AddTire("TireStreet", 100, 1);
        AddTire("TireSport", 80, 0);
        slot = std::make_shared<SlotCarData>();
        slot->SetTireId("TireStreet");
        context.PlayerData = std::make_shared<PlayerData>();
        context.PlayerData->CarSlots.push_back(slot);
        context.RaceType = RaceType::SinglePlayer;
    }

    // Undoes SetUp in reverse: the manager goes before the router, and the store is closed before
    // its folder is deleted. The manager is also reset while the context it was given still
    // exists.
    void TearDown() override {
        TiresManager::ResetForTests();
        DataRouter::ResetForTests();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    // Both kinds share the same four wear rates, so they differ only in durability and starting
    // amount. The rates are distinct from each other, so picking the wrong one changes the result.
    void AddTire(const std::string& key, int32_t durability, int32_t defaultAmount) {
        auto tire = std::make_shared<TireData>();
        tire->Key = key;
        tire->Durability = durability;
        tire->DefaultAmount = defaultAmount;
        tire->WearoutSingle = 1.0f;
        tire->WearoutSingleDrift = 3.0f;
        tire->WearoutFreeride = 0.5f;
        tire->WearoutFreerideDrift = 2.0f;
        context.TireData[key] = tire;
    }

    // Later changes to the context reach the manager without another start, as the tests that
    // switch the race type or raise the mileage rely on.
    void Start() { TiresManager::Initialize(context); }

    /// Sets the stock of a tire kind as the store would hold it after purchases, then restarts.
    void Restart(const std::string& key, int32_t amount, float durability) {
        // The store is written before the start because that is when stock is loaded. Several
        // tests start the manager repeatedly without a reset, so a repeated start must reload the
        // stock and must not make one race end wear the tires twice.
        CryptoPlayerPrefs::SetInt("TireAmount" + key, amount);
        CryptoPlayerPrefs::SetFloat("TireCurrentDurability" + key, durability);
        Start();
    }

    /// Drives `metres`, of which `drifted` drifting, then ends the race.
    void Race(double metres, double drifted) {
        // The intro opens a new race whose wear counts from zero. Two table cases in a row set 250
        // metres, and the second still loses the full 250 although the mileage stood at 250 when
        // its intro was published.
        DataRouter::Publish(DataType::StateRaceIntro_Activated, int32_t{0});
        context.RaceStatistics.Mileage = metres;
        context.RaceStatistics.MileageDrift = drifted;
        DataRouter::Publish(DataType::StateRaceEnd_Activated, int32_t{0});
    }

    GameContext context;
    std::shared_ptr<SlotCarData> slot;

private:
    std::filesystem::path folder_;
};

TEST_F(TiresManagerTest, StartUpResolvesTheInstalledTireAndLoadsEachKindsStock) {
    // TireGone is not among the tire data, so the stored id wins and is written back to the slot.
    // TireSport is installed although none is owned, so resolving the id does not depend on stock.
    slot->SetTireId("TireGone");
    CryptoPlayerPrefs::SetString("TireInstalledId", "TireSport");
    Start();
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireSport") << "an unknown slot tire gives way to the stored one";
    EXPECT_EQ(slot->TireId(), "TireSport");
    EXPECT_EQ(TiresManager::TireAmount("TireStreet"), 1);
    EXPECT_EQ(TiresManager::TireDurability("TireStreet"), 100.0f) << "an owned tire starts whole";
    EXPECT_EQ(TiresManager::TireAmount("TireSport"), 0);
    EXPECT_EQ(TiresManager::TireDurability("TireSport"), 0.0f);
}

TEST_F(TiresManagerTest, WearTakesWholeTiresAndTheRestFromTheOneInUse) {
    // With 100 per tire, 250 wear is two whole tires and a rest of 50. Three tires at 80 become
    // one at 80 and then one at 30; three at 30 become one at 30, which the rest uses up, leaving
    // 0 and 0. A rest that exactly empties the tire in use brings out the next one at 100.
    struct Case {
        const char* name;
        int32_t amount;
        float durability;
        double metres, drifted;  // single-player wear: 1 per metre, 3 per drifted metre
        int32_t amountAfter;
        float durabilityAfter;
    };
    const Case cases[] = {
        {"250 worn off 3 tires at 30", 3, 30, 250, 0, 0, 0},
        {"250 worn off 3 tires at 80", 3, 80, 250, 0, 1, 30},
        {"rest uses up the tire in use: a fresh one", 3, 50, 50, 0, 2, 100},
        {"drift wears faster", 2, 100, 40, 20, 2, 20},  // 20 normal + 20 x 3 drifted = 80
        {"more than the stock", 1, 100, 500, 0, 0, 0},
        {"less than one unit", 1, 100, 0.5, 0, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart("TireStreet", c.amount, c.durability);
        Race(c.metres, c.drifted);
        EXPECT_EQ(TiresManager::TireAmount("TireStreet"), c.amountAfter);
        EXPECT_EQ(TiresManager::TireDurability("TireStreet"), c.durabilityAfter);
        // The default of -1 tells a missing entry apart from a stored 0, so the cases that end
        // with no tires still prove that the count was saved.
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("TireAmountTireStreet", -1), c.amountAfter);
    }
}

TEST_F(TiresManagerTest, WearDependsOnTheRaceKindAndIsAppliedOncePerRace) {
    Restart("TireStreet", 3, 100);
    context.RaceType = RaceType::FreeRide;  // 0.5 per metre
    Race(100, 0);
    EXPECT_EQ(TiresManager::TireDurability("TireStreet"), 50.0f);
    // The mileage still reads 100 here, so charging the race again on exit would take another 50
    // and leave 0.
    DataRouter::Publish(DataType::StateRaceExiting_Activated, int32_t{0});
    EXPECT_EQ(TiresManager::TireDurability("TireStreet"), 50.0f) << "the same race wears once";

    context.RaceType = RaceType::Tutorial;
    Race(1000, 0);
    EXPECT_EQ(TiresManager::TireDurability("TireStreet"), 50.0f) << "the tutorial never wears";

    LogCapture log;
    EXPECT_EQ(TiresManager::GetWearoutKoef(*context.TireData["TireStreet"], RaceType::Tutorial),
              (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_TRUE(log.Has(LogLevel::Error, "TiresManager.GetWearoutKoef: RaceType is not supported Tutorial"));
}

TEST_F(TiresManagerTest, ChangingTiresOnTheRaceTireScreenWearsTheOldTireForTheDistanceSoFar) {
    // Only TireSport is written to the store; TireStreet keeps its default of one whole tire at
    // 100. After 30 metres at 1 per metre it should stand at 70.
    Restart("TireSport", 1, 80);
    DataRouter::Publish(DataType::StateRaceIntro_Activated, int32_t{0});
    context.RaceStatistics.Mileage = 30;
    TiresManager::EnterRaceTireScreen();
    DataRouter::Publish(DataType::UI_Tire_ChangeButtonClicked, std::string("TireSport"));
    EXPECT_EQ(TiresManager::TireDurability("TireStreet"), 70.0f);
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireSport");
    EXPECT_EQ(slot->TireId(), "TireSport");
    EXPECT_EQ(CryptoPlayerPrefs::GetString("TireInstalledId"), "TireSport");

    // Mileage is the total for the race. The first 30 metres were charged to the old tire at the
    // change, so the new one pays for 50 - 30 = 20 and goes from 80 to 60.
    context.RaceStatistics.Mileage = 50;
    DataRouter::Publish(DataType::StateRaceEnd_Activated, int32_t{0});
    EXPECT_EQ(TiresManager::TireDurability("TireSport"), 60.0f) << "only the distance since the change";
    EXPECT_EQ(TiresManager::TireDurability("TireStreet"), 70.0f);
}

TEST_F(TiresManagerTest, ATireWithoutDurabilityDoesNotWearAndSaysSoOnce) {
    // A durability of 0 gives no size by which to count whole tires, so the stock must stay as it
    // was. The log is captured after the restart and covers both races, which makes the single
    // warning once per manager start, not once per race.
    context.TireData["TireStreet"]->Durability = 0;
    Restart("TireStreet", 2, 10);
    LogCapture log;
    Race(100, 0);
    Race(100, 0);
    EXPECT_EQ(TiresManager::TireAmount("TireStreet"), 2);
    EXPECT_EQ(TiresManager::TireDurability("TireStreet"), 10.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(TiresManagerTest, ABoughtFirstTireIsWholeAndEachPurchaseIsAnnounced) {
    Start();
    // Each callback reads the tire key back from the router, so the payload must already be in
    // place when observers run. Going from 0 to 1 tire changes amount and durability, hence two
    // announcements.
    std::vector<DataType> announced;
    for (DataType key : {DataType::Tires_AmountChanged, DataType::Tires_DurabilityChanged}) {
        DataRouter::Subscribe(key, ObserverCallback::FromFunction(&announced, [&announced, key] {
            EXPECT_EQ(DataRouter::GetData<std::string>(key), "TireSport");
            announced.push_back(key);
        }, "record"));
    }

    CryptoPlayerPrefs::SetInt("TireAmountTireSport", 1);  // the purchase stores the count first
    DataRouter::Publish(DataType::CurrencyPurchaseService_TireBought, std::string("TireSport"));
    EXPECT_EQ(TiresManager::TireAmount("TireSport"), 1);
    EXPECT_EQ(TiresManager::TireDurability("TireSport"), 80.0f);
    EXPECT_EQ(announced.size(), 2u);

    // Emptied so that only the second purchase is counted. It raises the amount but leaves the
    // durability alone, so one announcement is expected.
    announced.clear();
    CryptoPlayerPrefs::SetInt("TireAmountTireSport", 2);
    DataRouter::Publish(DataType::CurrencyPurchaseService_TireBought, std::string("TireSport"));
    EXPECT_EQ(TiresManager::TireAmount("TireSport"), 2);
    EXPECT_EQ(announced.size(), 1u) << "a second tire leaves the one in use as it is";
}

TEST_F(TiresManagerTest, TheTemporarySlotDrivesItsOwnTireAndNeverWritesTheStore) {
    Restart("TireStreet", 1, 100);
    auto special = std::make_shared<SlotCarData>();
    // Both calls must leave the manager on the current slot. Each has one bad argument and one
    // good one, so neither check can hide behind the other.
    TiresManager::UseTemporarySlot(nullptr, "TireSport");
    TiresManager::UseTemporarySlot(special, "TireUnknown");
    EXPECT_FALSE(TiresManager::HasTemporarySlot()) << "a missing slot or an unknown tire is ignored";

    TiresManager::UseTemporarySlot(special, "TireSport");
    EXPECT_TRUE(TiresManager::HasTemporarySlot());
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireSport");
    EXPECT_EQ(special->TireId(), "TireSport");
    EXPECT_EQ(CryptoPlayerPrefs::GetString("TireInstalledId"), "TireStreet");
    // 300 wear would be several TireSport tires' worth, but the player's stock of that kind stays
    // at zero, neither negative nor refilled.
    Race(300, 0);
    EXPECT_EQ(TiresManager::TireDurability("TireSport"), 0.0f) << "the event's tire is not the player's stock";

    DataRouter::Publish(DataType::StateRaceExiting_Activated, int32_t{0});
    EXPECT_FALSE(TiresManager::HasTemporarySlot());
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireStreet") << "back on the current slot's tire";
    EXPECT_EQ(slot->TireId(), "TireStreet");
}

TEST_F(TiresManagerTest, APlayerWithoutTiresOrMoneyGetsTheEmergencyTire) {
    struct Case {
        const char* name;
        int32_t silver, gold, sportAmount;
        bool granted;
    };
    // The first row has exactly 1 gold, equal to NoTiresGoldMin, and is still granted, so reaching
    // the gold minimum does not count as being able to buy. In the last row both balances are 0,
    // so the one owned TireSport alone prevents the grant.
    const Case cases[] = {
        {"poor and without tires", 900, 1, 0, true},
        {"silver enough to buy", 5000, 0, 0, false},
        {"gold enough to buy", 0, 5, 0, false},
        {"owns another kind", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.PlayerData->SetSilver(c.silver);
        context.PlayerData->SetGold(c.gold);
        // Must come before Restart, which loads the stock of both kinds and would otherwise keep
        // the previous row's TireSport count.
        CryptoPlayerPrefs::SetInt("TireAmountTireSport", c.sportAmount);
        Restart("TireStreet", 0, 0);
        EXPECT_EQ(TiresManager::EnsureTireAvailable(), c.granted);
        EXPECT_EQ(TiresManager::TireAmount("TireStreet"), c.granted ? 1 : 0);
        if (c.granted) {
            EXPECT_EQ(TiresManager::TireDurability("TireStreet"), 100.0f);
            EXPECT_EQ(CryptoPlayerPrefs::GetInt("TireAmountTireStreet"), 1);
        }
    }

    // Neither id names a known tire, so the default cannot stand in for the emergency one. The
    // last row left one TireSport in the store; it is set back to 0 below, or owning it would
    // refuse the grant before the lookup is reached.
    context.RaceSettings->NoTiresTireId = "TireNone";
    context.RaceSettings->TireDefaultId = "TireNone";
    context.PlayerData->SetSilver(0);
    context.PlayerData->SetGold(0);
    CryptoPlayerPrefs::SetInt("TireAmountTireSport", 0);
    Restart("TireStreet", 0, 0);
    LogCapture log;
    EXPECT_FALSE(TiresManager::EnsureTireAvailable());
    EXPECT_TRUE(log.Has(LogLevel::Error, "TiresManager.TryGrantEmergencyTire: configured emergency tire not found TireNone"));
}

}  // namespace
}  // namespace zephrin
