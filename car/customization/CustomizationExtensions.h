#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zephrin {

class CarController;
class CarData;
class CustomizationItemData;
class CustomizationSetData;
class SlotCarData;

/// Stand-in for dressing a car in its customization items: the car keeps its built look.
/// Logs once, on first use, that customization is not built yet.
class CustomizationExtensions {
public:
    /// Applies the stored item of every category of the slot.
    static void ApplyCustomization(CarController& car, const SlotCarData& slot, const CarData& carData);
    /// Applies the given item ids (a recording's).
    static void ApplyCustomization(CarController& car, const std::vector<int32_t>& itemIds, const CarData& carData);
    static void ApplyCustomizationDefault(CarController& car, const CarData& carData);
    /// Shows one item on the car without storing it.
    static void ApplyCustomizationItem(CarController& car, int32_t categoryType, const CustomizationItemData& item);
    /// Reads a customization text into the slot; false: nothing was read.
    static bool DeserializeCustomization(SlotCarData& slot, std::string_view text);
    /// Reads a customization text as a list of item ids; false: nothing was read.
    static bool DeserializeCustomization(std::string_view text, std::vector<int32_t>& itemIds);
    /// Index of the first category of that type in the set's categories, -1 when none.
    static int32_t FindCategoryIndex(const CustomizationSetData& set, int32_t categoryType);

private:
    static void NoteStandIn();
};

}  // namespace zephrin
