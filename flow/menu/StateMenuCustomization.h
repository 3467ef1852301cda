#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <memory>
#include <vector>

namespace zephrin {

class CustomizationCategoryData;
class CustomizationItemData;

/// The customization screen: each item picked is shown on the menu car at once without being
/// stored; a bought item is written into the current slot and saved. What was previewed and not
/// bought is put back when the category changes or the screen is left. A colour carries its
/// lacquer: a new colour previews the first lacquer, and buying a colour stores the first lacquer.
class StateMenuCustomization {
public:
    static constexpr MenuStateId kId = MenuStateId::Customization;

    StateMenuCustomization() = delete;

    /// Start-up routine: waits one frame.
    static engine::Task Initialize();
    /// Subscribes at once; the activation is announced one frame later.
    static void Activate();
    static bool IsActive();
    /// The category chosen on the screen; null outside the state and before the first choice.
    static const std::shared_ptr<CustomizationCategoryData>& CurrentCategory();
    static void ResetForTests();

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    static std::vector<MenuHandler> Handlers();
    static void CategorySelected();
    static void ItemSelected();
    static void ItemSelectedLinkedLacquer(const CustomizationItemData& item, int32_t colourType);
    static void CustomizationItemBought();

    /// Shows the stored item of the category at `categoryIndex` (with a wheel's stored colour and
    /// lacquer); nothing for -1. False when the slot's stored index does not name an item.
    static bool ApplySavedItemAt(int32_t categoryIndex);
    static void ApplyCurrentItemOfCategory(int32_t categoryType);
    /// Shows item 0 of the category; false when it has no item.
    static bool ApplyFirstItem(const CustomizationCategoryData* category);
    static void RestoreCategoryLook();

    static inline bool active_ = false;
    static inline std::shared_ptr<CustomizationCategoryData> currentCategory_;
    static inline engine::TaskHandle announcement_{};
};

}  // namespace zephrin
