/*
 * Checks that the category lookup returns the first match or -1, that stored customization and
 * tuning texts are turned down with false, and that the plate set is one shared instance which
 * logs a line when put in place.
 */
#include "car/customization/CustomizationExtensions.h"
#include "car/customization/CustomizationPlates.h"
#include "car/tuning/TuningExtensions.h"

#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/SlotCarData.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

// Sets the type only, because the lookup tests compare nothing else.
std::shared_ptr<CustomizationCategoryData> Category(int32_t type) {
    auto category = std::make_shared<CustomizationCategoryData>();
    category->Type = type;
    return category;
}

TEST(CustomizationExtensionsTest, FindsTheFirstCategoryOfTheType) {
    CustomizationSetData set;
    // Type 7 sits at 1 and 3, so the answer 1 proves that the first wins. The null at 2 must be
    // stepped over yet still counted, which puts type 1 at index 4.
    set.Categories = {Category(3), Category(7), nullptr, Category(7), Category(1)};
    struct Case {
        int32_t type;
        int32_t expected;
    };
    for (const Case c : {Case{3, 0}, Case{7, 1}, Case{1, 4}, Case{5, -1}}) {
        EXPECT_EQ(CustomizationExtensions::FindCategoryIndex(set, c.type), c.expected) << "type " << c.type;
    }
    EXPECT_EQ(CustomizationExtensions::FindCategoryIndex(CustomizationSetData{}, 3), -1);
}

TEST(CustomizationExtensionsTest, TextsAreNotReadSoCallersFallBack) {
    SlotCarData slot;
    EXPECT_FALSE(CustomizationExtensions::DeserializeCustomization(slot, "{\"items\":[1,2]}"));
    EXPECT_FALSE(TuningExtensions::DeserializeTuning(slot, "{\"engine\":1}"));
}

TEST(CustomizationPlatesTest, StartUpSharesThePlateSetAndSaysItIsEmpty) {
    // Reset at both ends, so the null check does not depend on earlier tests.
    CustomizationPlates::ResetForTests();
    EXPECT_EQ(CustomizationPlates::Instance(), nullptr);
    engine::LogCapture log;
    auto plates = std::make_shared<CustomizationPlates>();
    CustomizationPlates::SetInstance(plates);
    EXPECT_EQ(CustomizationPlates::Instance(), plates);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "CustomizationPlates: stand-in, number plates are not built yet"));
    CustomizationPlates::ResetForTests();
}

}  // namespace
}  // namespace zephrin
