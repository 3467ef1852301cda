/*
 * Pins down the exact error lines the purchase service logs when a request cannot be carried out
 * as asked, and what each failure leaves behind. A test publishes a shop request through the
 * router, the service handles it, and the test compares the captured error lines, the noted
 * answers, the player's slots and wallet, and the stored preferences. Subscriptions come first,
 * then the service starts, then the wallet is filled.
 */
#include "race/economy/CurrencyPurchaseService.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/log/Log.h"
#include "tests/race/economy/TillTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// One car with a priced second engine, a cheap car without a default tire, and a
/// customization item, so that keys of the wrong kind can be asked for.
constexpr const char* kTillCatalogue = R"json({
  "PlayerDefault": {"_qvxSchema": "Player", "CarDefault": "CarA"},
  "SlotDefault": {"_qvxSchema": "SlotCar", "Car": "CarA", "TireId": "TireStreet"},
  "TireStreet": {"_qvxSchema": "Tire", "Durability": 100, "DefaultAmount": 0, "PriceSilver": 300},
  "EngineA": {"_qvxSchema": "Engine", "TurbineDefaultIndex": -1, "Cut": {"Value": 7000}},
  "EngineB": {"_qvxSchema": "Engine", "PriceSilver": 5000, "TurbineDefaultIndex": -1, "Cut": {"Value": 7500}},
  "GearA": {"_qvxSchema": "Transmission", "GearRatios": [3.0, 2.0, 1.0]},
  "BodyA": {"_qvxSchema": "Body", "Mass": {"Value": 1100}},
  "SuspA": {"_qvxSchema": "Suspension", "SpringsFront": {"Value": 35000}},
  "WheelA": {"_qvxSchema": "Wheel", "DiameterFront": {"Value": 1.0}},
  "PaintRed": {"_qvxSchema": "CustomizationItem", "PriceSilver": 101},
  "CarA": {"_qvxSchema": "Car", "PriceSilver": 20000, "DefaultTire": "TireStreet",
           "EngineSwaps": ["EngineA", "EngineB"], "TransmissionSwaps": ["GearA"],
           "BodySwaps": ["BodyA"], "SuspensionSwaps": ["SuspA"], "WheelSwaps": ["WheelA"]},
  "CarBare": {"_qvxSchema": "Car", "PriceSilver": 100, "DefaultTire": "",
              "EngineSwaps": ["EngineA"], "TransmissionSwaps": ["GearA"], "BodySwaps": ["BodyA"],
              "SuspensionSwaps": ["SuspA"], "WheelSwaps": ["WheelA"]}
})json";

/// The till started over the catalogue's player, with its answers noted by name.
class TillTexts : public testing::TillTestFixture {
protected:
    void SetUp() override {
        SetUpTill(kTillCatalogue, "till");
        // A fatal assertion inside SetUpTill returns from that function alone, so without this
        // check the setup would go on with a half-built player.
        ASSERT_FALSE(HasFatalFailure());
        for (DataType key : {DataType::CurrencyPurchaseService_CarBought, DataType::CurrencyPurchaseService_EngineBought,
                             DataType::CurrencyPurchaseService_Charged}) {
            // The key is captured by value because the callback runs long after the loop variable
            // is gone.
            DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                           &answers, [this, key] { answers.emplace_back(DataTypeName(key)); },
                                           "Till.Answers"));
        }
        DataRouter::Subscribe(DataType::CurrencyPurchaseService_TireBought,
                              ObserverCallback::FromFunction(
                                  &answers, [this] { answers.emplace_back("CurrencyPurchaseService_TireBought"); },
                                  "Till.Tire"));
        StartTill();
        // More than the dearest item in the catalogue, the 20000 silver CarA, so no request here
        // is turned down for lack of money before it reaches the failure under test.
        player->SetSilver(100000);
        player->SetGold(100);
    }

    // Keeps the error lines in logging order, so a test can compare the whole list and notice an
    // extra error as well as a missing one.
    static std::vector<std::string> Errors(const LogCapture& log) {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            if (line.level == LogLevel::Error) lines.push_back(line.text);
        }
        return lines;
    }

    std::vector<std::string> answers;
};

TEST_F(TillTexts, AKeyHoldingNoRecordOfTheKindIsNullAndAnUnknownKeyIsNotFound) {
    struct Case {
        DataType request;
        const char* key;
        const char* expected;
    };
    // TireStreet exists but is a tire, so asking for it as a car finds a record of the wrong kind
    // and reports null. Nope is in no record at all and is reported with its key.
    const Case cases[] = {
        {DataType::UI_Menu_CarShop_BuyCar, "TireStreet", "CurrencyPurchaseService.BuyCar: carData is null."},
        {DataType::UI_Menu_CarShop_BuyCar, "Nope", "CurrencyPurchaseService.BuyCar: carKey not found Nope"},
        {DataType::UI_Tire_Buy, "CarA", "CurrencyPurchaseService.TireBuy: tireData is null."},
        {DataType::UI_Tire_Buy, "Nope", "CurrencyPurchaseService.TireBuy: tireKey not found Nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        DataRouter::Publish(c.request, std::string(c.key));
        EXPECT_EQ(Errors(log), std::vector<std::string>{c.expected});
    }
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(player->CarSlots.size(), 1u);
    EXPECT_EQ(player->Silver(), 100000);
    // Tire counts are stored under TireAmount plus the tire's key, so this entry would exist if
    // the car had been granted as a tire.
    EXPECT_FALSE(CryptoPlayerPrefs::HasKey("TireAmountCarA"));
}

TEST_F(TillTexts, ACarWithoutADefaultTireIsStillSoldWithoutOne) {
    LogCapture log;
    DataRouter::Publish(DataType::UI_Menu_CarShop_BuyCar, std::string("CarBare"));
    // The missing tire is logged but does not stop the sale: the slot is added, 100000 - 100
    // leaves 99900 silver, and no TireBought is announced.
    EXPECT_EQ(Errors(log), std::vector<std::string>{"CurrencyPurchaseService.GrantTire: tireData is null."});
    EXPECT_EQ(answers, (std::vector<std::string>{"CurrencyPurchaseService_CarBought", "CurrencyPurchaseService_Charged"}));
    EXPECT_EQ(player->CarSlots.size(), 2u);
    EXPECT_EQ(player->Silver(), 99900);
}

TEST_F(TillTexts, APartWhoseListsCannotBeSavedIsNotAddedAndNotCharged) {
    const std::string slotKey = player->CurrentSlot()->Key;
    // Makes the save of the slot's engine list fail. It is set after the setup, so the player and
    // slot were created with a working store.
    store->failing.insert(slotKey + "_EnginesBought");
    LogCapture log;
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_Buy, std::string("EngineB"));
    // The 1 is EngineB's position in CarA's EngineSwaps, not a count.
    EXPECT_TRUE(log.Has(LogLevel::Error, "CurrencyPurchaseService.BuyUnit: Engine not added 1"));
    // Other errors may be logged ahead of this one for the same failed save, so the last line is
    // compared instead of the whole list.
    EXPECT_EQ(Errors(log).back(), "CurrencyPurchaseService.BuyUnit: Engine not added 1") << "the till's line is the last";
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(player->Silver(), 100000);
    // The list holds positions in EngineSwaps, so {0} is EngineA alone.
    EXPECT_EQ(player->CurrentSlot()->EnginesBought, (IntList{0})) << "the unpaid engine is not kept in the slot";
    // The cut values run parallel to the bought engines and must be rolled back with them; a
    // leftover entry would shift the values of the next engine bought.
    EXPECT_EQ(player->CurrentSlot()->EngineCuts.size(), 1u);
}

}  // namespace
}  // namespace zephrin
