/*
 * Checks a weighted random table, a singleton built on first access and the printed names of two
 * item enumerations. The table gives each entry a band of percents and picks the first entry, in
 * order of adding, whose band holds a draw from 1 to 99. The random state is set to a fixed value
 * before the picks that must succeed, so these runs repeat.
 */
#include "core/utils/CustomItemType.h"
#include "core/utils/LazySingleton.h"
#include "core/utils/WeightedRandomTable.h"

#include "engine/log/Log.h"
#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zephrin {
namespace {

TEST(WeightedRandomTable, PicksTheFirstEntryWhoseBandHoldsTheDraw) {
    engine::Random::InitState(11);
    WeightedRandomTable<std::string> table;
    table.Add("common", 1, 70);
    // A draw of 70 goes to common and 71 to rare, so these two bands leave nothing for a later
    // entry.
    table.Add("rare", 99, 71);  // bounds in either order
    table.Add("shadowed", 1, 99);  // every draw is taken by an earlier entry
    std::map<std::string, int> picks;
    for (int i = 0; i < 500; ++i) {
        auto value = table.Pick();
        ASSERT_TRUE(value.has_value());
        ++picks[*value];
    }
    // Even draws would give common about 354 of the 500 picks and rare about 146.
    EXPECT_GT(picks["common"], picks["rare"]);
    EXPECT_GT(picks["rare"], 0);
    EXPECT_EQ(picks.count("shadowed"), 0u);
    EXPECT_EQ(table.Entries()[1].type, CustomItemType::Unknown);
}

TEST(WeightedRandomTable, PartialCoverageRedrawsUntilABandIsHit) {
    engine::Random::InitState(5);
    WeightedRandomTable<int> table;
    // Only a draw of 50 qualifies, so Pick has to draw again after a miss instead of returning
    // nothing.
    table.Add(42, 50, 50);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(table.Pick(), 42);
    }
}

TEST(WeightedRandomTable, GivesNothingWithAnErrorWhenNoEntryCanQualify) {
    struct Case {
        const char* name;
        WeightedRandomTable<int> table;
        const char* error;
    };
    // These bands lie just beyond both ends of 1 to 99, so no redraw can succeed and Pick must end
    // with an error instead of looping.
    WeightedRandomTable<int> outside;
    outside.Add(1, 0, 0);
    outside.Add(2, 100, 150);
    Case cases[] = {
        {"empty", WeightedRandomTable<int>{}, "WeightedRandomTable.Pick: the table is empty."},
        {"bands outside 1..99", outside, "WeightedRandomTable.Pick: no entry covers the drawn percent."},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        EXPECT_EQ(c.table.Pick(), std::nullopt);
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.error));
    }
}

struct Counter : LazySingleton<Counter> {
    Counter() { ++constructed; }
    static inline int constructed = 0;
    int value = 0;
};

TEST(LazySingleton, MadeOnFirstAccessOnlyAndKept) {
    // Holds only if nothing earlier in the process has used Counter, because the instance is kept
    // and there is no reset here.
    EXPECT_FALSE(Counter::HasInstance());
    Counter::Instance().value = 5;
    EXPECT_TRUE(Counter::HasInstance());
    EXPECT_EQ(Counter::Instance().value, 5);
    EXPECT_EQ(Counter::constructed, 1);
}

TEST(CustomItemType, NamesOfBothFamilies) {
    EXPECT_EQ(CustomItemTypeName(CustomItemType::BasicNPC), "BasicNPC");
    EXPECT_EQ(CustomItemTypeName(CustomItemType::Unknown), "Unknown");
    // A value without a name is printed as its number.
    EXPECT_EQ(CustomItemTypeName(static_cast<CustomItemType>(11)), "11");
    EXPECT_EQ(CustomCollectionSystem::CustomItemTypeName(CustomCollectionSystem::CustomItemType::TypeF), "TypeF");
}

}  // namespace
}  // namespace zephrin
