/*
 * Declares the catalogue records for customizing a car: a set holds categories, a category refers
 * to an items record, and that record lists the single choices. Each class gets its fields from a
 * macro list of type and name pairs and names its schema in kSchema. The sorted lists stand
 * outside those macros and are filled on demand by their getters.
 */
#pragma once

#include "data/gamedata/GameDataRecordOf.h"

namespace zephrin {

/// One paint, material, plate or rim choice. `Material` names a render material of the content.
#define ZEPHRIN_CUSTOMIZATION_ITEM_FIELDS(F) \
    F(int32_t, PriceSilver)                  \
    F(int32_t, PriceGold)                    \
    F(int32_t, ImageIndex)                   \
    F(int32_t, PackIndex)                    \
    F(int32_t, ImageGroup)                   \
    F(int32_t, Sort)                         \
    F(engine::Color, ImageColor)             \
    F(std::string, Material)                 \
    F(TextList, Parameters)                  \
    F(TextList, IgnoreTextures)

// The fields come from the list above, so a new one is added there and not in the class.
class CustomizationItemData final : public GameDataRecordOf<CustomizationItemData> {
public:
    static constexpr std::string_view kSchema = "CustomizationItem";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_CUSTOMIZATION_ITEM_FIELDS)
};

#define ZEPHRIN_CUSTOMIZATION_ITEMS_FIELDS(F) \
    F(TextList, PackNames)                    \
    F(RecordList<CustomizationItemData>, List)

// Holds the choices a category refers to through its Items field.
class CustomizationItemsData final : public GameDataRecordOf<CustomizationItemsData> {
public:
    static constexpr std::string_view kSchema = "CustomizationItems";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_CUSTOMIZATION_ITEMS_FIELDS)

    /// `List` sorted by `Sort` ascending, made on the first call and kept.
    const RecordList<CustomizationItemData>& GetSortedItems();
    // Empty until GetSortedItems has run, and without the null entries of `List`. Positions differ
    // between the two: with Sort values 2 and 1, the first entry of `List` is the second one here.
    RecordList<CustomizationItemData> ListSorted;

private:
    // Once true, later changes to `List` no longer reach `ListSorted`.
    bool sorted_ = false;
};

#define ZEPHRIN_CUSTOMIZATION_CATEGORY_FIELDS(F) \
    F(bool, HideInMenu)                          \
    F(int32_t, Type)                             \
    F(int32_t, Union)                            \
    F(int32_t, UnionSort)                        \
    F(int32_t, Sort)                             \
    F(float, PriceMultiplier)                    \
    F(std::string, Name)                         \
    F(std::string, UnionName)                    \
    F(RecordRef<CustomizationItemsData>, Items)

class CustomizationCategoryData final : public GameDataRecordOf<CustomizationCategoryData> {
public:
    static constexpr std::string_view kSchema = "CustomizationCategory";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_CUSTOMIZATION_CATEGORY_FIELDS)
};

#define ZEPHRIN_CUSTOMIZATION_SET_FIELDS(F) \
    F(int32_t, SelectedCategoryIndex)       \
    F(RecordList<CustomizationCategoryData>, Categories)

// The top of the tree; a car refers to one set through its Customization field.
class CustomizationSetData final : public GameDataRecordOf<CustomizationSetData> {
public:
    static constexpr std::string_view kSchema = "CustomizationSet";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_CUSTOMIZATION_SET_FIELDS)

    /// `Categories` sorted by `Sort` ascending, made on the first call and kept.
    const RecordList<CustomizationCategoryData>& GetSortedCategories();
    // Filled by GetSortedCategories in the same way as ListSorted, so an index into `Categories`
    // must not be used here.
    RecordList<CustomizationCategoryData> CategoriesSorted;

private:
    // Belongs to this record alone; sorting the categories does not sort the items inside them.
    bool sorted_ = false;
};

/// The default item index of each customization category of a car.
#define ZEPHRIN_CUSTOMIZATION_DEFAULT_FIELDS(F) F(IntList, Indexes)

// A car refers to this record and to its customization set separately, so the indexes mean
// something only beside that car's set.
class CustomizationDefaultData final : public GameDataRecordOf<CustomizationDefaultData> {
public:
    static constexpr std::string_view kSchema = "CustomizationDefault";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_CUSTOMIZATION_DEFAULT_FIELDS)
};

}  // namespace zephrin
