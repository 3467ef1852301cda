#pragma once

#include "car/customization/CustomizationParameter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

class CarController;
class CarData;
class CustomizationItemData;
class CustomizationSetData;
class SlotCarData;

/// Dresses a car in customization items: each index of a list selects the item of the category at
/// the same place in the car's customization set. The lists travel as Base64 of an int32 count and
/// that many int32 indexes.
class CustomizationExtensions {
public:
    /// Applies the slot's item of every category; false (logged) when the car cannot be dressed,
    /// the categories before a failing one staying applied.
    static bool ApplyCustomization(CarController& car, const SlotCarData& slot, const CarData& carData);
    /// The same with item indexes of an opponent or a recording.
    static bool ApplyCustomization(CarController& car, const std::vector<int32_t>& itemIds, const CarData& carData);
    static bool ApplyCustomizationDefault(CarController& car, const CarData& carData);
    /// Shows one item on the car without storing it (the menu's preview).
    static void ApplyCustomizationItem(CarController& car, int32_t categoryType, const CustomizationItemData& item);
    /// Fills the slot's items from a list text and saves them; false (logged) for a text that fails,
    /// which changes nothing.
    static bool DeserializeCustomization(SlotCarData& slot, std::string_view text);
    /// Reads a list text into `itemIds`; false (logged) for a text that fails, which changes nothing.
    static bool DeserializeCustomization(std::string_view text, std::vector<int32_t>& itemIds);
    /// The list text of `itemIds`.
    static std::string SerializeCustomization(const std::vector<int32_t>& itemIds);
    /// The item a stored list selects in the category at `categoryIndex`. A list saved before its car
    /// had that many categories gives the car's default item for those it lacks (0 when the default
    /// list is short too), so older slots and recordings keep dressing the car without errors.
    static int32_t StoredItemIndex(const std::vector<int32_t>& indexes, const CarData& carData,
                                   std::size_t categoryIndex);
    /// `indexes` lengthened with those defaults to one index per category of the car.
    static std::vector<int32_t> WithDefaults(std::vector<int32_t> indexes, const CarData& carData);
    /// Index of the first category of that type in the set's categories, -1 when none.
    static int32_t FindCategoryIndex(const CustomizationSetData& set, int32_t categoryType);

    /// The parsed parameters of an item of the category (texts that fail are logged and skipped).
    static std::vector<CustomizationParameter> ParseParameters(int32_t categoryType, const CustomizationItemData& item);
};

}  // namespace zephrin
