/*
 * Runs the purchase service against a small catalogue and checks prices, answers, slot contents
 * and saved values. A test sets the wallet, publishes a shop request, and reads the service's
 * replies with Answers(), which also empties the record for the next step. The service takes the
 * money and adds parts, tires and cars, but raising an upgrade step and selecting a bought part
 * are left to the screens, so the tests do that by hand where a later purchase depends on it.
 */
#include "race/economy/CurrencyPurchaseService.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "race/economy/CurrencyPurchaseParameters.h"
#include "tests/race/economy/TillTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using Unit = CurrencyPurchaseService::Unit;
using TuningParameter = CurrencyPurchaseService::TuningParameter;

/// One car with a priced second engine (which takes two turbines), a priced second gearbox whose
/// brake steps cost far more than the default gearbox's, and step prices on the engine cut; a
/// second car on the sport tire; a paint and two tires.
constexpr const char* kShopCatalogue = R"json({
  "PlayerDefault": {"_qvxSchema": "Player", "CarDefault": "CarA"},
  "SlotDefault": {"_qvxSchema": "SlotCar", "Car": "CarA", "TireId": "TireStreet"},
  "TireStreet": {"_qvxSchema": "Tire", "Durability": 100, "DefaultAmount": 0, "PriceSilver": 300},
  "TireSport": {"_qvxSchema": "Tire", "Durability": 80, "DefaultAmount": 0, "PriceSilver": 500, "PriceGold": 2},
  "Turbo1": {"_qvxSchema": "Turbine", "PriceSilver": 1000, "SwapPriceSilver": 100,
             "MaxPressure": {"Value": 1.0, "StepPrice": [[40, 0], [80, 0]]}},
  "Turbo2": {"_qvxSchema": "Turbine", "PriceSilver": 2000, "SwapPriceSilver": 200, "MaxPressure": {"Value": 1.2}},
  "EngineA": {"_qvxSchema": "Engine", "TurbineDefaultIndex": -1,
              "Cut": {"Value": 7000, "StepPrice": [[100, 0], [200, 1], [12.7, 3.9]]}},
  "EngineB": {"_qvxSchema": "Engine", "PriceSilver": 5000, "PriceGold": 1, "SwapPriceSilver": 500,
              "SwapPriceGold": 0, "TurbineDefaultIndex": 0, "TurbineSwaps": ["Turbo1", "Turbo2"],
              "Cut": {"Value": 7500, "StepPrice": [[300, 0]]}},
  "GearA": {"_qvxSchema": "Transmission", "GearRatios": [3.0, 2.0, 1.0],
            "MaximumBrakeTorque": {"Value": 1500, "StepPrice": [[50, 0]]}},
  "GearB": {"_qvxSchema": "Transmission", "PriceSilver": 3000, "GearRatios": [3.0, 2.0, 1.0],
            "MaximumBrakeTorque": {"Value": 1800, "StepPrice": [[999, 0]]}},
  "BodyA": {"_qvxSchema": "Body", "Mass": {"Value": 1100}},
  "SuspA": {"_qvxSchema": "Suspension", "SpringsFront": {"Value": 35000}},
  "WheelA": {"_qvxSchema": "Wheel", "DiameterFront": {"Value": 1.0}},
  "PaintRed": {"_qvxSchema": "CustomizationItem", "PriceSilver": 101, "PriceGold": 2},
  "CarA": {"_qvxSchema": "Car", "PriceSilver": 20000, "PriceGold": 3, "DefaultTire": "TireStreet",
           "EngineSwaps": ["EngineA", "EngineB"], "TransmissionSwaps": ["GearA", "GearB"],
           "BodySwaps": ["BodyA"], "SuspensionSwaps": ["SuspA"], "WheelSwaps": ["WheelA"]},
  "CarB": {"_qvxSchema": "Car", "PriceSilver": 8000, "DefaultTire": "TireSport",
           "EngineSwaps": ["EngineA"], "TransmissionSwaps": ["GearA"], "BodySwaps": ["BodyA"],
           "SuspensionSwaps": ["SuspA"], "WheelSwaps": ["WheelA"]}
})json";

/// A started service over the shop catalogue's player (one slot of CarA), with every answer of the
/// service recorded in order as "Name(payload)" and the wallet at the moment of each answer.
class CurrencyPurchaseServiceTest : public testing::TillTestFixture {
protected:
    void SetUp() override {
        SetUpTill(kShopCatalogue, "purchase");
        ASSERT_FALSE(HasFatalFailure());
        slot = player->CurrentSlot();
        ASSERT_NE(slot, nullptr);
        // Recording starts before the service does, so anything announced during its start would
        // show up in the first Answers() of the test.
        RecordAnswers();
        StartTill();
    }

    /// The current slot as new: the car's default parts only.
    void FreshSlot() {
        // The fixture's pointer and the player's first slot must be the same object; otherwise the
        // service would change one slot while the test looked at another.
        slot = std::make_shared<SlotCarData>(slot->Car);
        player->CarSlots[0] = slot;
    }

    void RecordAnswers() {
        for (int32_t number = 0; number <= kDataTypeLastNumber; ++number) {
            // The enum's numbers may have gaps, so undefined ones are skipped before the cast and
            // the name lookup.
            if (!IsDefined(number)) continue;
            const auto key = static_cast<DataType>(number);
            const std::string name(DataTypeName(key));
            // Selecting by name prefix means a new answer of the service is recorded without
            // touching this list, and an unexpected one breaks the exact comparisons.
            if (name.rfind("CurrencyPurchaseService_", 0) != 0) continue;
            // These two answers carry a key as text and the others are read as an int32_t. A new
            // answer with a text payload has to be added here.
            const bool text = key == DataType::CurrencyPurchaseService_TireBought ||
                              key == DataType::CurrencyPurchaseService_CustomizationItemBought;
            DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                           this,
                                           [this, key, name, text] {
                                               const std::string payload =
                                                   text ? DataRouter::GetData<std::string>(key)
                                                        : std::to_string(DataRouter::GetData<int32_t>(key));
                                               // Answers are joined with a space and lose their
                                               // prefix, so a paid engine reads "EngineBought(1)
                                               // Charged(0)".
                                               answers_ += (answers_.empty() ? "" : " ") +
                                                           name.substr(std::string("CurrencyPurchaseService_").size()) +
                                                           "(" + payload + ")";
                                               // Taken inside the callback, this shows whether the
                                               // money had already gone when the answer was sent.
                                               // Answers() does not clear this list, so its indexes
                                               // count from the start of the test.
                                               wallets_.emplace_back(player->Silver(), player->Gold());
                                           },
                                           "Purchase.Record"));
        }
    }

    /// The answers since the last call.
    std::string Answers() { return std::exchange(answers_, std::string()); }

    void SetWallet(int32_t silver, int32_t gold) {
        player->SetSilver(silver);
        player->SetGold(gold);
    }

    std::shared_ptr<SlotCarData> slot;
    std::vector<std::pair<int32_t, int32_t>> wallets_;

private:
    std::string answers_;
};

TEST_F(CurrencyPurchaseServiceTest, EveryBalanceAgainstThePriceGivesExactlyOneAnswer) {
    // EngineB costs 5000 silver and 1 gold.
    struct Case {
        int32_t silver, gold;
        const char* answers;
        int32_t silverAfter, goldAfter;
    };
    // A balance equal to the price is enough. Gold is compared first, so an empty wallet gets
    // NeedGold alone, and the payload is the missing amount: 5000 - 1200 = 3800 silver.
    const Case cases[] = {
        {5000, 1, "EngineBought(1) Charged(0)", 0, 0},
        {9000, 4, "EngineBought(1) Charged(0)", 4000, 3},
        {0, 0, "NeedGold(1)", 0, 0},
        {99999, 0, "NeedGold(1)", 99999, 0},
        {4999, 1, "NeedSilver(1)", 4999, 1},
        {1200, 7, "NeedSilver(3800)", 1200, 7},
    };
    for (const Case& c : cases) {
        // The first two rows buy EngineB, and a slot that already holds it would get an error
        // instead of an answer.
        FreshSlot();
        SetWallet(c.silver, c.gold);
        DataRouter::Publish(DataType::UI_Menu_TuningEngine_Buy, std::string("EngineB"));
        EXPECT_EQ(Answers(), c.answers) << c.silver << " silver, " << c.gold << " gold";
        EXPECT_EQ(player->Silver(), c.silverAfter);
        EXPECT_EQ(player->Gold(), c.goldAfter);
    }
}

TEST_F(CurrencyPurchaseServiceTest, StepPricesAreComparedAndChargedTruncated) {
    slot->EngineCutCurrentSteps[0] = 2;  // the next step costs 12.7 silver and 3.9 gold
    // The price 12.7 and 3.9 is cut to 12 and 3 for the comparison as well as the charge, so this
    // wallet pays exactly and ends at zero.
    SetWallet(12, 3);
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_BuyCutUpgrade, 0);
    EXPECT_EQ(Answers(), "EngineCutUpgradeBought(3) Charged(0)") << "a player who can pay the charge is never refused";
    EXPECT_EQ(player->Silver(), 0);
    EXPECT_EQ(player->Gold(), 0);

    // The purchase above did not raise the stored step, so the same price applies again and 12 -
    // 11 leaves 1 silver missing.
    SetWallet(11, 3);
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_BuyCutUpgrade, 0);
    EXPECT_EQ(Answers(), "NeedSilver(1)");
    // Silver is plentiful here and gold is short by 3 - 2 = 1.
    SetWallet(50, 2);
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_BuyCutUpgrade, 0);
    EXPECT_EQ(Answers(), "NeedGold(1)");
}

TEST_F(CurrencyPurchaseServiceTest, StepsCanBeBoughtUpToTheLengthOfThePriceList) {
    SetWallet(10000, 10);
    // The step counts upgrades already bought and is also the index of the next price, so steps 0,
    // 1 and 2 cover the three entries of EngineA's list.
    for (int32_t bought = 0; bought < 3; ++bought) {
        EXPECT_EQ(CurrencyPurchaseService::GetTuningParameterCurrentStep(TuningParameter::EngineCut), bought);
        DataRouter::Publish(DataType::UI_Menu_TuningEngine_BuyCutUpgrade, 0);
        EXPECT_EQ(Answers(), "EngineCutUpgradeBought(" + std::to_string(bought + 1) + ") Charged(0)");
        // Without this line the service would sell the first step three times.
        slot->EngineCutCurrentSteps[0] = bought + 1;  // as the tuning screen's state raises it
    }
    // The third step's 12.7 silver and 3.9 gold are charged as 12 and 3, so 9688 silver and 6 gold
    // remain.
    EXPECT_EQ(player->Silver(), 10000 - 100 - 200 - 12);
    EXPECT_EQ(player->Gold(), 10 - 1 - 3);

    LogCapture log;
    // The step is now 3, the length of the price list, so there is no price to read and the
    // request ends in an error with no answer and no charge.
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_BuyCutUpgrade, 0);
    EXPECT_EQ(Answers(), "");
    EXPECT_TRUE(log.Has(LogLevel::Error, "CurrencyPurchaseService.BuyTuningParameterUpgrade: no more EngineCut upgrades."));
    EXPECT_EQ(player->Silver(), 10000 - 312);
}

TEST_F(CurrencyPurchaseServiceTest, BrakeStepsArePricedByTheDefaultGearboxAndCountedForTheInstalledOne) {
    // The part has to be in the slot before it can be installed; 1 is GearB's position in
    // TransmissionSwaps.
    ASSERT_TRUE(slot->AddTransmission(1));
    ASSERT_TRUE(slot->InstallTransmission(1));
    slot->TransmissionMaxBrakeTorqueCurrentSteps[0] = 1;  // the default gearbox's steps are all bought
    // 60 silver covers GearA's step at 50 but not GearB's at 999, so a sale proves which list was
    // used. The answer 1 proves the count came from GearB, which had none: GearA's count of 1
    // already equals its list length and would have been refused.
    SetWallet(60, 0);
    DataRouter::Publish(DataType::UI_Menu_TuningTransmission_BuyMaximumBrakeTorqueUpgrade, 0);
    EXPECT_EQ(Answers(), "TransmissionMaximumBrakeTorqueUpgradeBought(1) Charged(0)");
    EXPECT_EQ(player->Silver(), 10);
}

TEST_F(CurrencyPurchaseServiceTest, TurbineStepsFollowTheInstalledEnginesPositionAndNeedATurbine) {
    SetWallet(10000, 0);
    LogCapture log;
    DataRouter::Publish(DataType::UI_Menu_TuningTurbine_BuyPressureUpgrade, 0);
    // EngineA has a default turbine index of -1, so there is no turbine whose pressure could be
    // raised.
    EXPECT_EQ(Answers(), "") << "the stock engine has no turbine";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    ASSERT_TRUE(slot->AddEngine(1));
    ASSERT_TRUE(slot->SetCurrentEngineIndex(1));
    slot->RepairTurbineSelection(1);  // the engine's default turbine, Turbo1
    // The first index is the engine's position and the second the turbine's position within that
    // engine. One step is already bought, so the next costs the second price, 80.
    slot->TurbinePressureCurrentSteps[1][0] = 1;
    DataRouter::Publish(DataType::UI_Menu_TuningTurbine_BuyPressureUpgrade, 0);
    EXPECT_EQ(Answers(), "TurbinePressureUpgradeBought(2) Charged(0)");
    EXPECT_EQ(player->Silver(), 10000 - 80);

    // -1 stands for no turbine, although Turbo1 is still among the bought ones. The wallet must
    // stay as the earlier sale left it.
    slot->CurrentTurbineIndex[1] = -1;  // turbine removed
    DataRouter::Publish(DataType::UI_Menu_TuningTurbine_BuyPressureUpgrade, 0);
    EXPECT_EQ(Answers(), "");
    EXPECT_EQ(player->Silver(), 10000 - 80);
}

TEST_F(CurrencyPurchaseServiceTest, PartsAreAddedToTheSlotOnceAndInstalledAgainForTheirSwapPrice) {
    SetWallet(20000, 5);
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_Buy, std::string("EngineB"));
    EXPECT_EQ(Answers(), "EngineBought(1) Charged(0)");
    // Position 0 is the car's default engine, which a slot holds from the start.
    EXPECT_EQ(slot->EnginesBought, (IntList{0, 1}));
    // Each bought engine gets its own step counter, at the same place in the list as the engine
    // itself, starting from zero.
    EXPECT_EQ(slot->EngineCutCurrentSteps, (IntList{0, 0}));
    // The new engine's cut starts at the catalogue value of EngineB, not at that of the installed
    // engine.
    EXPECT_EQ(slot->EngineCuts.back(), 7500.0f);
    EXPECT_EQ(slot->CurrentEngineIndex(), 0) << "buying does not install";

    LogCapture log;
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_Buy, std::string("EngineB"));
    EXPECT_EQ(Answers(), "");
    EXPECT_TRUE(log.Has(LogLevel::Error, "CurrencyPurchaseService.BuyUnit: Engine already bought EngineB"));
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_Buy, std::string("EngineZ"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "CurrencyPurchaseService.BuyUnit: Engine Swap not found EngineZ"));
    // One purchase at 5000 was charged; the repeated and the unknown key cost nothing.
    EXPECT_EQ(player->Silver(), 15000);

    // Installing again costs EngineB's swap price of 500 silver and 0 gold, so 15000 becomes 14500
    // and the 4 gold stay.
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_BuyInstall, std::string("EngineB"));
    EXPECT_EQ(Answers(), "EngineSwapBought(1) Charged(0)");
    EXPECT_EQ(player->Silver(), 14500) << "the swap price, not the buy price";
    EXPECT_EQ(player->Gold(), 4);
    EXPECT_EQ(slot->EnginesBought, (IntList{0, 1}));

    // GearB is among the car's swaps but was not bought for this slot, so it is refused before the
    // wallet is looked at.
    DataRouter::Publish(DataType::UI_Menu_TuningTransmission_BuyInstall, std::string("GearB"));
    EXPECT_EQ(Answers(), "") << "a part never bought is not handed over for its swap price";
    EXPECT_TRUE(log.Has(LogLevel::Error, "CurrencyPurchaseService.BuyInstallUnit: Transmission not bought GearB"));
    EXPECT_EQ(player->Silver(), 14500);
}

TEST_F(CurrencyPurchaseServiceTest, ATurbineJoinsTheListOfTheInstalledEnginesPosition) {
    ASSERT_TRUE(slot->AddEngine(1));
    ASSERT_TRUE(slot->SetCurrentEngineIndex(1));
    slot->RepairTurbineSelection(1);
    SetWallet(5000, 0);
    DataRouter::Publish(DataType::UI_Menu_TuningTurbine_Buy, std::string("Turbo2"));
    EXPECT_EQ(Answers(), "TurbineBought(1) Charged(0)");
    // One list per bought engine. The size is asserted because the next lines index position 1.
    ASSERT_EQ(slot->TurbinesBought.size(), 2u);
    // The inner numbers are positions in EngineB's TurbineSwaps: 0 is Turbo1, which came with the
    // engine, and 1 is the Turbo2 just bought.
    EXPECT_EQ(slot->TurbinesBought[1], (IntList{0, 1}));
    EXPECT_EQ(slot->CurrentTurbineIndex[1], 0) << "the tuning screen selects it, not the till";
    EXPECT_EQ(player->Silver(), 3000);
}

TEST_F(CurrencyPurchaseServiceTest, ACarPurchaseGrantsItsTireAddsASlotAndAnnouncesInOrder) {
    SetWallet(50000, 10);
    DataRouter::Publish(DataType::UI_Menu_CarShop_BuyCar, std::string("CarA"));
    EXPECT_EQ(Answers(), "TireBought(TireStreet) CarBought(1) Charged(0)");
    ASSERT_EQ(wallets_.size(), 3u);
    // 50000 - 20000 and 10 - 3 were already taken when the first answer, TireBought, was sent.
    EXPECT_EQ(wallets_[0], std::make_pair(30000, 7)) << "the tire is granted after the charge";
    ASSERT_EQ(player->CarSlots.size(), 2u);
    // The new slot is named from the number of cars bought so far, so the first purchase makes
    // Slot0 and the second Slot1. The slot the player began with is not counted.
    EXPECT_EQ(player->CarSlots[1]->Key, "Slot0");
    EXPECT_EQ(player->CarsBought(), 1);
    EXPECT_EQ(player->CurrentCarSlotIndex(), 0) << "the car shop makes the new slot current";
    // A first tire of a kind stores a count of 1 and the catalogue's full durability of 100.
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("TireAmountTireStreet", -1), 1);
    EXPECT_EQ(CryptoPlayerPrefs::GetFloat("TireCurrentDurabilityTireStreet", -1.0f), 100.0f);

    // Stands for wear from driving. The second car raises the tire count to 2, and writing full
    // durability again would repair the worn tire for free.
    CryptoPlayerPrefs::SetFloat("TireCurrentDurabilityTireStreet", 40.0f);
    DataRouter::Publish(DataType::UI_Menu_CarShop_BuyCar, std::string("CarA"));
    EXPECT_EQ(Answers(), "TireBought(TireStreet) CarBought(2) Charged(0)");
    EXPECT_EQ(player->CarSlots[2]->Key, "Slot1");
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("TireAmountTireStreet", -1), 2);
    EXPECT_EQ(CryptoPlayerPrefs::GetFloat("TireCurrentDurabilityTireStreet", -1.0f), 40.0f)
        << "the tire in use keeps its wear";
    EXPECT_EQ(player->Silver(), 10000);
    EXPECT_EQ(player->Gold(), 4);
}

TEST_F(CurrencyPurchaseServiceTest, ACarWhoseSavesFailIsNeitherGivenNorCharged) {
    SetWallet(50000, 10);
    LogCapture log;
    // This is the key under which the new slot would save its car, so the purchase fails at its
    // first save.
    store->failing.insert("Slot0_Car");
    DataRouter::Publish(DataType::UI_Menu_CarShop_BuyCar, std::string("CarA"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "CurrencyPurchaseService.BuyCar: slot not saved."));
    // Cleared so that the next purchase gets past the slot's own save and fails one step later, at
    // the player's list of slots.
    store->failing.clear();

    store->failing.insert("PlayerDefault_CarSlots");
    // CarB comes with TireSport, which nothing else in this test grants, so the last check can
    // tell that no tire was given for the failed purchase.
    DataRouter::Publish(DataType::UI_Menu_CarShop_BuyCar, std::string("CarB"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "CurrencyPurchaseService.BuyCar: CarSlots not saved."));
    EXPECT_EQ(Answers(), "");
    EXPECT_EQ(player->CarSlots.size(), 1u) << "no unpaid car stays in the garage";
    // This number names the next slot, so a failed purchase must not use one up.
    EXPECT_EQ(player->CarsBought(), 0);
    EXPECT_EQ(player->Silver(), 50000);
    EXPECT_EQ(player->Gold(), 10);
    EXPECT_FALSE(CryptoPlayerPrefs::HasKey("TireAmountTireSport"));
}

TEST_F(CurrencyPurchaseServiceTest, CustomizationPricesAreMultipliedTruncatedAndNotFollowedByCharged) {
    SetWallet(151, 3);
    // The payload is the item's key with a price factor. Gold is multiplied too: 1.5 x 2 = 3, the
    // whole balance.
    DataRouter::Publish(DataType::UI_Menu_Customization_BuyItem, std::make_pair(std::string("PaintRed"), 1.5f));
    EXPECT_EQ(Answers(), "CustomizationItemBought(PaintRed)");
    EXPECT_EQ(player->Silver(), 0) << "1.5 x 101 = 151.5 costs 151";
    EXPECT_EQ(player->Gold(), 0);
}

TEST_F(CurrencyPurchaseServiceTest, NegativePricesAreRefused) {
    SetWallet(1000, 10);
    LogCapture log;
    // The factor makes the price -2 x 101 = -202 silver; charging it would add money to the wallet
    // instead of taking it.
    DataRouter::Publish(DataType::UI_Menu_Customization_BuyItem, std::make_pair(std::string("PaintRed"), -2.0f));
    DataRouter::Publish(DataType::Events_Reset_Buy, int32_t{-5});
    EXPECT_EQ(Answers(), "");
    // One error for each of the two requests, the paint and the reset.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(player->Silver(), 1000);
    EXPECT_EQ(player->Gold(), 10);
}

TEST_F(CurrencyPurchaseServiceTest, TiresAreAnnouncedBeforeTheWalletChangesAndResetsCostGoldOnly) {
    SetWallet(600, 5);
    DataRouter::Publish(DataType::UI_Tire_Buy, std::string("TireSport"));
    EXPECT_EQ(Answers(), "TireBought(TireSport) Charged(0)");
    ASSERT_EQ(wallets_.size(), 2u);
    // A tire bought by itself is announced while the wallet is still full, unlike the tire that
    // comes with a car, so a listener must not read the new balance from TireBought.
    EXPECT_EQ(wallets_[0], std::make_pair(600, 5));
    EXPECT_EQ(wallets_[1], std::make_pair(100, 3));
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("TireAmountTireSport", -1), 1);

    // The payload is the reset's price in gold. After the tire 5 - 2 = 3 gold are left, so a price
    // of 4 is 1 short and a price of 3 is paid exactly.
    DataRouter::Publish(DataType::Events_Reset_Buy, int32_t{4});
    EXPECT_EQ(Answers(), "NeedGold(1)");
    DataRouter::Publish(DataType::Events_Reset_Buy, int32_t{3});
    EXPECT_EQ(Answers(), "EventResetBought(0) Charged(0)");
    EXPECT_EQ(player->Gold(), 0);
    EXPECT_EQ(player->Silver(), 100);
}

TEST_F(CurrencyPurchaseServiceTest, UnknownKeysAreLoggedInTheTillsWordsAndChangeNothing) {
    SetWallet(100000, 100);
    struct Case {
        DataType request;
        const char* expected;
    };
    const Case cases[] = {
        {DataType::UI_Menu_CarShop_BuyCar, "CurrencyPurchaseService.BuyCar: carKey not found Nope"},
        {DataType::UI_Tire_Buy, "CurrencyPurchaseService.TireBuy: tireKey not found Nope"},
        {DataType::UI_Menu_TuningWheel_Buy, "CurrencyPurchaseService.BuyUnit: Wheel Swap not found Nope"},
        {DataType::UI_Menu_TuningBody_BuyInstall, "CurrencyPurchaseService.BuyInstallUnit: Body Swap not found Nope"},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps the count of 1 from including earlier rows' errors.
        LogCapture log;
        DataRouter::Publish(c.request, std::string("Nope"));
        EXPECT_TRUE(log.Has(LogLevel::Error, c.expected)) << c.expected;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    LogCapture log;
    DataRouter::Publish(DataType::UI_Menu_Customization_BuyItem, std::make_pair(std::string("Nope"), 1.0f));
    // The line is compared character by character, so this source and the service's must be kept
    // in the same encoding for the Russian words to match.
    EXPECT_TRUE(log.Has(LogLevel::Error, "CurrencyPurchaseService.CustomizationBuyItem: не найден CustomizationItemData Nope."));
    EXPECT_EQ(Answers(), "");
    EXPECT_EQ(player->Silver(), 100000);
    EXPECT_EQ(player->Gold(), 100);
}

TEST(CurrencyPurchaseParameters, TheRowsFollowTheParameterNumbers) {
    // Each row must stand at the index equal to its enum number, so that a row can be picked by
    // that number. Adding an enum value in the middle without moving the rows fails here.
    for (size_t i = 0; i < purchase::kParameterRows.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(purchase::kParameterRows[i].parameter), i) << purchase::kParameterRows[i].name;
    }
    for (size_t i = 0; i < purchase::kUnitRows.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(purchase::kUnitRows[i].unit), i);
    }
}

}  // namespace
}  // namespace zephrin
