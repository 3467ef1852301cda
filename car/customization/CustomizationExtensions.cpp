#include "car/customization/CustomizationExtensions.h"

#include "data/gamedata/CustomizationRecords.h"
#include "engine/log/Log.h"

namespace zephrin {

void CustomizationExtensions::NoteStandIn() {
    static const bool noted = [] {
        engine::Log::Info("CustomizationExtensions: stand-in, dressing cars in customization items is not built yet");
        return true;
    }();
    (void)noted;
}

void CustomizationExtensions::ApplyCustomization(CarController&, const SlotCarData&, const CarData&) {
    NoteStandIn();
}
void CustomizationExtensions::ApplyCustomization(CarController&, const std::vector<int32_t>&, const CarData&) {
    NoteStandIn();
}
void CustomizationExtensions::ApplyCustomizationDefault(CarController&, const CarData&) { NoteStandIn(); }
void CustomizationExtensions::ApplyCustomizationItem(CarController&, int32_t, const CustomizationItemData&) {
    NoteStandIn();
}
bool CustomizationExtensions::DeserializeCustomization(SlotCarData&, std::string_view) {
    NoteStandIn();
    return false;
}

bool CustomizationExtensions::DeserializeCustomization(std::string_view, std::vector<int32_t>&) {
    NoteStandIn();
    return false;
}

// A plain lookup in the set's data: the customization screen needs the right index even before
// items can be shown on a car.
int32_t CustomizationExtensions::FindCategoryIndex(const CustomizationSetData& set, int32_t categoryType) {
    const auto& categories = set.Categories;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (categories[i] && categories[i]->Type == categoryType) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace zephrin
