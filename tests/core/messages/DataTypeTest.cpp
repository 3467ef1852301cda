/*
 * Pins the numbers and names of the DataType keys, and of the race type and race result enums, by
 * converting between number and name in both directions. Fixed keys anchor chosen numbers, a loop
 * then takes every number up to the last and skips the reserved ones, and the set of names found
 * must match the key count. Numbers without a key must give an empty name, and unknown text must
 * parse to nothing.
 */
#include "core/messages/DataType.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/messages/RaceResult.h"
#include "core/messages/RaceType.h"

namespace zephrin {
namespace {

// Sixteen numbers inside the key range that belong to no key. One test demands that they stay
// undefined and another skips them, so giving one of them a key means changing this set and the
// expected count together.
const std::set<int32_t> kReserved = {128, 129, 215, 217, 311, 312, 362, 363,
                                     364, 365, 505, 506, 507, 511, 577, 578};

struct FixedKey {
    int32_t number;
    std::string_view name;
};

// The ends of the list and the keys on both sides of every reserved gap: a slip in any of them
// would renumber every key after it.
const FixedKey kFixedKeys[] = {
    {0, "UI_Menu_FreeRide"},
    {127, "UI_Menu_Shop"},
    {130, "UI_Menu_OpponentRace"},
    {214, "UI_Menu_CarShop_PreviewCarSpecial"},
    {216, "UI_Race_HideHud"},
    {218, "UI_Settings_DeviceHorizon"},
    {310, "StateMenu_CarShop_PreviewCarSpecialLoaded"},
    {313, "StateMenu_MenuTuning_CurrentEngineIndexChanged"},
    {361, "StateMenu_MenuCustomization_CategoryItemZero"},
    {366, "RaceDistance"},
    {504, "CurrencyPurchaseService_CustomizationItemBought"},
    {508, "CurrencyPurchaseService_TireBought"},
    {510, "CurrencyPurchaseService_Charged"},
    {512, "Tires_InstalledChanged"},
    {576, "ConfirmationDecline"},
    {579, "GenerateNpcs"},
    {642, "UI_Event_DriftPowerWarningCancel"},
};

TEST(DataTypeTest, KeysKeepTheirNumbers) {
    for (const FixedKey& key : kFixedKeys) {
        SCOPED_TRACE(key.number);
        EXPECT_EQ(DataTypeName(static_cast<DataType>(key.number)), key.name);
        ASSERT_TRUE(ParseDataType(key.name).has_value());
        EXPECT_EQ(static_cast<int32_t>(*ParseDataType(key.name)), key.number);
    }
    EXPECT_EQ(static_cast<int32_t>(DataType::RaceSpeed), 368);
}

TEST(DataTypeTest, ReservedAndOutOfRangeNumbersNameNoKey) {
    std::set<int32_t> numbers = kReserved;
    // 643 is the first number past the last key, 642; the extremes check that a number far outside
    // the list is rejected and not used to look up a name.
    numbers.insert({643, 644, 100000, -1, INT32_MIN, INT32_MAX});
    for (int32_t number : numbers) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(IsDefined(static_cast<DataType>(number)));
        EXPECT_FALSE(IsDefined(number));
        EXPECT_TRUE(DataTypeName(static_cast<DataType>(number)).empty());
    }
}

TEST(DataTypeTest, EveryKeyRoundTripsThroughItsName) {
    std::set<std::string_view> names;
    for (int32_t number = 0; number <= kDataTypeLastNumber; ++number) {
        auto key = static_cast<DataType>(number);
        if (kReserved.count(number) != 0) {
            continue;
        }
        SCOPED_TRACE(number);
        ASSERT_TRUE(IsDefined(number));
        std::string_view name = DataTypeName(key);
        names.insert(name);
        std::optional<DataType> parsed = ParseDataType(name);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, key);
    }
    // A set keeps equal names once, so the sizes agree only if no two keys share a name. With
    // numbers 0 to 642 and 16 reserved, 643 - 16 = 627.
    EXPECT_EQ(static_cast<int32_t>(names.size()), kDataTypeCount);
    EXPECT_EQ(kDataTypeCount, 627);
}

TEST(DataTypeTest, ParseIsExactAndCaseSensitive) {
    // "368" is the number of RaceSpeed, yet the text isn't taken as a number. "~" sorts after
    // every letter in ASCII, so it lies past the last name.
    for (std::string_view text : {"", "racespeed", "RACESPEED", "RaceSpeed ", " RaceSpeed", "RaceSpee",
                                  "RaceSpeedX", "368", "UI_Menu_FreeRid", "~"}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(ParseDataType(text).has_value());
    }
}

TEST(RaceEnumsTest, NamesAndNumbersMatch) {
    const std::pair<int32_t, std::string_view> raceTypes[] = {
        {0, "FreeRide"},   {1, "SinglePlayer"}, {2, "OpponentRace"},   {3, "Tandem"},   {4, "TimeRace"},
        {5, "FreeRideGM"}, {6, "FreeRideNew"},  {7, "FreeRideGMTest"}, {8, "Tutorial"}, {9, "Endurance"},
    };
    for (auto [number, name] : raceTypes) {
        EXPECT_EQ(RaceTypeName(static_cast<RaceType>(number)), name);
        EXPECT_EQ(ParseRaceType(name), static_cast<RaceType>(number));
    }
    const std::pair<int32_t, std::string_view> results[] = {
        {0, "Ok"},      {1, "NoTimeLeft"}, {2, "OpponentFinishedFirst"}, {3, "NotEnoughDriftPoints"},
        {4, "Crashed"},
    };
    for (auto [number, name] : results) {
        EXPECT_EQ(RaceResultName(static_cast<RaceResult>(number)), name);
        EXPECT_EQ(ParseRaceResult(name), static_cast<RaceResult>(number));
    }
    // One below the first and one past the last of the ten race types, 0 to 9; the next loop does
    // the same for the five results.
    for (int32_t number : {-1, 10}) {
        EXPECT_FALSE(IsDefined(static_cast<RaceType>(number)));
        EXPECT_TRUE(RaceTypeName(static_cast<RaceType>(number)).empty());
    }
    for (int32_t number : {-1, 5}) {
        EXPECT_FALSE(IsDefined(static_cast<RaceResult>(number)));
        EXPECT_TRUE(RaceResultName(static_cast<RaceResult>(number)).empty());
    }
    EXPECT_FALSE(ParseRaceType("freeride").has_value());
    EXPECT_FALSE(ParseRaceResult("").has_value());
}

}  // namespace
}  // namespace zephrin
