/*
 * Previews customization items on the menu car and writes bought ones into the current slot. The
 * slot's stored indices are the reference: previews change only the car, so the saved look can be
 * put back by applying those indices again. The chosen category is shared by the handlers; it
 * decides which list an item is searched in and what must be restored. Changing category or
 * leaving therefore restores the look while the old category is still known. Wheels bring their
 * colour and lacquer along, and colours bring their lacquer, so one choice can touch several
 * categories.
 */
#include "flow/menu/StateMenuCustomization.h"

#include "car/CarController.h"
#include "car/customization/CustomizationBehaviour.h"
#include "car/customization/CustomizationExtensions.h"
#include "core/context/GameContext.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "flow/menu/MenuNavigation.h"
#include "flow/menu/StateMenu.h"

#include <utility>

namespace zephrin {

namespace {

using engine::Log;

// Category data keeps its type as a plain integer, so enumerators are converted here for comparing
// and searching.
constexpr auto Type(CategoryType type) { return static_cast<int32_t>(type); }

// Turns a missing name into "?", so the result can go straight into a log message.
const char* TypeName(int32_t type) {
    const char* name = CategoryTypeName(type);
    return name != nullptr ? name : "?";
}

// Returns a plain pointer that owns nothing, meant for use within one handler. It is null without
// a context, player data or current slot.
SlotCarData* Slot() {
    GameContext* context = StateMenu::Context();
    if (context == nullptr || context->PlayerData == nullptr) return nullptr;
    return context->PlayerData->CurrentSlot().get();
}

CarController* MenuCar() {
    GameContext* context = StateMenu::Context();
    return context != nullptr ? context->PlayerCar.Get() : nullptr;
}

// A non-null result proves that the current slot and its car data exist. Code below relies on this
// when it uses slot->Car without a check of its own.
CustomizationSetData* Set() {
    SlotCarData* slot = Slot();
    return slot != nullptr && slot->Car != nullptr ? slot->Car->Customization.get() : nullptr;
}

// Gives -1 both when there is no customization set and when the set lacks the type, so callers
// need a single test for "not there".
int32_t FindCategory(int32_t type) {
    CustomizationSetData* set = Set();
    return set != nullptr ? CustomizationExtensions::FindCategoryIndex(*set, type) : -1;
}

// Accepts the result of FindCategory directly, as -1 and indices past the end give null. The entry
// itself may also be null.
const CustomizationCategoryData* CategoryAt(int32_t index) {
    CustomizationSetData* set = Set();
    if (set == nullptr || index < 0 || static_cast<size_t>(index) >= set->Categories.size()) return nullptr;
    return set->Categories[static_cast<size_t>(index)].get();
}

// The pointer leads into the category's own list, so it must not outlive the category.
const RecordList<CustomizationItemData>* ItemsOf(const CustomizationCategoryData* category) {
    return category != nullptr && category->Items != nullptr ? &category->Items->List : nullptr;
}

// Changes only the car and leaves the slot's stored indices alone, which is what makes a preview
// reversible.
void Show(int32_t type, const CustomizationItemData& item) {
    if (CarController* car = MenuCar()) CustomizationExtensions::ApplyCustomizationItem(*car, type, item);
}

/// The lacquer that goes with a colour; -1 for a type without one.
int32_t LacquerOf(int32_t colourType) {
    switch (static_cast<CategoryType>(colourType)) {
        case CategoryType::BodyPaint: return Type(CategoryType::BodyLacquer);
        case CategoryType::DiskColorFront: return Type(CategoryType::DiskLacquerFront);
        case CategoryType::DiskColorRear: return Type(CategoryType::DiskLacquerRear);
        default: return -1;
    }
}

// Null entries are skipped but still counted, because the result is stored as a position in the
// full list. With a null entry, "a" and "b", searching for "b" gives 2. If a key occurs twice, the
// first one wins.
int32_t IndexOfKey(const RecordList<CustomizationItemData>& items, const std::string& key) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != nullptr && items[i]->Key == key) return static_cast<int32_t>(i);
    }
    return -1;
}

void SetHeadlights(bool on) {
    if (CarController* car = MenuCar()) car->headLightsOn = on;
}

}  // namespace

engine::Task StateMenuCustomization::Initialize() { co_await engine::NextFrame{}; }

std::vector<MenuHandler> StateMenuCustomization::Handlers() {
    using Nav = MenuNavigation<StateMenuCustomization>;
    return {
        {DataType::UI_Menu_GlobalMap, ObserverCallback::Bind<&Nav::ToGlobalMap>()},
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToCarShop>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&Nav::ToTuningEngine>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_Customization_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&Nav::ToTire>()},
        {DataType::UI_Menu_Customization_CategorySelected,
         ObserverCallback::Bind<&StateMenuCustomization::CategorySelected>()},
        {DataType::UI_Menu_Customization_ItemSelected, ObserverCallback::Bind<&StateMenuCustomization::ItemSelected>()},
        {DataType::CurrencyPurchaseService_CustomizationItemBought,
         ObserverCallback::Bind<&StateMenuCustomization::CustomizationItemBought>()},
    };
}

void StateMenuCustomization::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    GameContext* context = StateMenu::Context();
    if (context != nullptr && context->TaskHost) {
        // The handle is kept so that Deactivate can stop an announcement that has not gone out
        // yet. Without a task host the message is sent immediately.
        announcement_ = context->TaskHost->StartTask(
            DataRouter::PublishNextFrame(DataType::StateMenuCustomization_Activated, int32_t{0}),
            "StateMenuCustomization.Announce");
    } else {
        MenuHandlers::Announce(DataType::StateMenuCustomization_Activated);
    }
}

bool StateMenuCustomization::ApplySavedItemAt(int32_t categoryIndex) {
    // A category the car does not have counts as success, so callers can pass FindCategory's
    // result on without reporting an error for cars that lack it.
    if (categoryIndex == -1) return true;
    const CustomizationCategoryData* category = CategoryAt(categoryIndex);
    const RecordList<CustomizationItemData>* items = ItemsOf(category);
    SlotCarData* slot = Slot();
    // A non-null item list was reached through Set(), so from here on slot->Car is known to exist.
    if (items == nullptr || slot == nullptr || categoryIndex < 0) return false;
    const int32_t stored =
        CustomizationExtensions::StoredItemIndex(slot->CustomizationItems, *slot->Car, static_cast<size_t>(categoryIndex));
    // The stored index comes from saved data and may not fit the list. An index of 5 in a list of
    // 4 items returns false before anything on the car changes.
    if (stored < 0 || static_cast<size_t>(stored) >= items->size() || (*items)[static_cast<size_t>(stored)] == nullptr) {
        return false;
    }
    Show(category->Type, *(*items)[static_cast<size_t>(stored)]);
    // The wheel goes on first, then its stored colour and lacquer. These calls come back into
    // ApplySavedItemAt with a colour or lacquer category, which matches neither wheel branch, so
    // the recursion ends after one level.
    if (category->Type == Type(CategoryType::DiskRear)) {
        ApplyCurrentItemOfCategory(Type(CategoryType::DiskColorRear));
        ApplyCurrentItemOfCategory(Type(CategoryType::DiskLacquerRear));
    } else if (category->Type == Type(CategoryType::DiskFront)) {
        ApplyCurrentItemOfCategory(Type(CategoryType::DiskColorFront));
        ApplyCurrentItemOfCategory(Type(CategoryType::DiskLacquerFront));
    }
    return true;
}

void StateMenuCustomization::ApplyCurrentItemOfCategory(int32_t categoryType) {
    const int32_t index = FindCategory(categoryType);
    // Unlike ApplySavedItemAt, this reports a missing category, because it is called for a part
    // that should accompany a wheel.
    if (index == -1) {
        Log::Error(engine::Format("MenuCustomization.ApplyCurrentItemOfCategory: не найдена каегория {0}",
                                  TypeName(categoryType)));
        return;
    }
    ApplySavedItemAt(index);
}

bool StateMenuCustomization::ApplyFirstItem(const CustomizationCategoryData* category) {
    // No category means there is nothing to show, which is not a failure. A car without a lacquer
    // category therefore passes.
    if (category == nullptr) return true;
    const RecordList<CustomizationItemData>* items = ItemsOf(category);
    if (items == nullptr || items->empty() || items->front() == nullptr) return false;
    Show(category->Type, *items->front());
    if (category->Type == Type(CategoryType::DiskRear)) {
        ApplyCurrentItemOfCategory(Type(CategoryType::DiskColorRear));
    } else if (category->Type == Type(CategoryType::DiskFront)) {
        ApplyCurrentItemOfCategory(Type(CategoryType::DiskColorFront));
    }
    return true;
}

// Applies the stored item of the chosen category, and for a colour the stored lacquer too, since
// previewing a colour also changes the lacquer. Wheel categories need no case here because
// ApplySavedItemAt already handles their colour and lacquer.
void StateMenuCustomization::RestoreCategoryLook() {
    if (currentCategory_ == nullptr) return;
    const int32_t type = currentCategory_->Type;
    ApplySavedItemAt(FindCategory(type));
    const char* failure = nullptr;
    int32_t lacquer = -1;
    // Each colour case sets both the lacquer and its error text, and the default returns, so the
    // final call never runs with the initial values.
    switch (static_cast<CategoryType>(type)) {
        case CategoryType::DiskColorRear:
            lacquer = Type(CategoryType::DiskLacquerRear);
            failure = "MenuCustomization.CategorySelected: не найдена категория лака для DiskLacquerRear.";
            break;
        case CategoryType::DiskColorFront:
            lacquer = Type(CategoryType::DiskLacquerFront);
            failure = "MenuCustomization.CategorySelected: не найдена категория лака для DiskLacquerFront.";
            break;
        case CategoryType::BodyPaint:
            lacquer = Type(CategoryType::BodyLacquer);
            failure = "MenuCustomization.CategorySelected: не найдена категория лака.";
            break;
        default: return;
    }
    // This fails when the lacquer category exists but its stored item cannot be shown. A car
    // without that category gives -1, which counts as success and logs nothing.
    if (!ApplySavedItemAt(FindCategory(lacquer))) Log::Error(failure);
}

void StateMenuCustomization::CategorySelected() {
    // Must run before the assignment below, while the old category is still known; otherwise its
    // unbought preview would stay on the car.
    RestoreCategoryLook();
    currentCategory_ = DataRouter::GetData<std::shared_ptr<CustomizationCategoryData>>(
        DataType::UI_Menu_Customization_CategorySelected);
    // With no category chosen, the type is -1, which matches neither light category, so the
    // headlights go off.
    const int32_t type = currentCategory_ != nullptr ? currentCategory_->Type : -1;
    // Light colours can only be judged with the lights on.
    SetHeadlights(type == Type(CategoryType::FrontLightsColor) || type == Type(CategoryType::BackLightsColor));
    // The second call works on the new category and shows the slot's stored item for it as the
    // starting point.
    RestoreCategoryLook();
}

void StateMenuCustomization::ItemSelected() {
    if (currentCategory_ == nullptr) return;
    const auto item = DataRouter::GetData<std::shared_ptr<CustomizationItemData>>(DataType::UI_Menu_Customization_ItemSelected);
    if (item == nullptr) return;
    const int32_t type = currentCategory_->Type;
    // The picked item goes on before its linked parts, so the colour and lacquer below are applied
    // to the new wheel or over the new colour.
    Show(type, *item);
    // A wheel preview keeps the stored colour and lacquer, so both are applied again. A colour
    // preview may need a different lacquer, which the linked method decides.
    switch (static_cast<CategoryType>(type)) {
        case CategoryType::DiskFront:
            ApplyCurrentItemOfCategory(Type(CategoryType::DiskColorFront));
            ApplyCurrentItemOfCategory(Type(CategoryType::DiskLacquerFront));
            break;
        case CategoryType::DiskRear:
            ApplyCurrentItemOfCategory(Type(CategoryType::DiskColorRear));
            ApplyCurrentItemOfCategory(Type(CategoryType::DiskLacquerRear));
            break;
        case CategoryType::BodyPaint:
        case CategoryType::DiskColorFront:
        case CategoryType::DiskColorRear: ItemSelectedLinkedLacquer(*item, type); break;
        default: break;
    }
}

// Called from ItemSelected, which has already made sure that a category is chosen. It picks
// between the saved lacquer and the first one, and tells the screen which was shown.
void StateMenuCustomization::ItemSelectedLinkedLacquer(const CustomizationItemData& item, int32_t colourType) {
    const int32_t lacquerType = LacquerOf(colourType);
    if (lacquerType == -1) {
        Log::Error(engine::Format("MenuCustomization.ItemSelectedLinkedLacquer: Неверная категория {0}", TypeName(colourType)));
        return;
    }
    const int32_t c = FindCategory(currentCategory_->Type);
    const RecordList<CustomizationItemData>* items = ItemsOf(CategoryAt(c));
    const int32_t i = items != nullptr ? IndexOfKey(*items, item.Key) : -1;
    SlotCarData* slot = Slot();
    // Owned means that the picked position equals the slot's stored index. If 2 is stored, picking
    // item 2 restores the saved lacquer, while picking item 3 previews the first lacquer.
    const bool owned = slot != nullptr && c >= 0 &&
                       i == CustomizationExtensions::StoredItemIndex(slot->CustomizationItems, *slot->Car,
                                                                     static_cast<size_t>(c));
    const int32_t lacquerIndex = FindCategory(lacquerType);
    if (owned) {
        // Back to the colour the car owns: its own lacquer comes back too.
        ApplySavedItemAt(lacquerIndex);
        DataRouter::Publish(DataType::StateMenu_MenuCustomization_CategoryItemReset, lacquerType);
        return;
    }
    CustomizationSetData* set = Set();
    // Held as a shared pointer because the category itself is the payload of the message below.
    const std::shared_ptr<CustomizationCategoryData> lacquer =
        set != nullptr && lacquerIndex >= 0 ? set->Categories[static_cast<size_t>(lacquerIndex)] : nullptr;
    if (!ApplyFirstItem(lacquer.get())) {
        Log::Error("MenuCustomization.ItemSelectedLinkedLacquer: лак не найден.");
        return;
    }
    DataRouter::Publish(DataType::StateMenu_MenuCustomization_CategoryItemZero, lacquer);
}

// The item data is looked up by key in the game data, but its index is searched in the chosen
// category. The purchase is therefore stored only if that category contains the key.
void StateMenuCustomization::CustomizationItemBought() {
    const auto key = DataRouter::GetData<std::string>(DataType::CurrencyPurchaseService_CustomizationItemBought);
    std::shared_ptr<CustomizationItemData> item;
    if (!GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, item) || item == nullptr) {
        Log::Error("MenuCustomization.CustomizationItemBought: не найден CustomizationItemData " + key + ".");
        return;
    }
    const int32_t type = currentCategory_ != nullptr ? currentCategory_->Type : -1;
    const int32_t c = FindCategory(type);
    const RecordList<CustomizationItemData>* items = ItemsOf(CategoryAt(c));
    const int32_t i = items != nullptr ? IndexOfKey(*items, key) : -1;
    SlotCarData* slot = Slot();
    // A found index implies that `c` names a real category and that the slot has a car, so both
    // are used below without another check.
    if (i < 0 || slot == nullptr) {
        Log::Error("MenuCustomization.CustomizationItemBought: не найден индекс для " + key + ".");
        return;
    }
    // A slot saved before its car had this many categories keeps the car's defaults for the new ones.
    slot->CustomizationItems = CustomizationExtensions::WithDefaults(std::move(slot->CustomizationItems), *slot->Car);
    // The list has just been completed with defaults, so position `c` exists even for an older
    // slot. Buying the paint at position 3 stores 3 here and 0 for the body lacquer below.
    slot->CustomizationItems[static_cast<size_t>(c)] = i;
    // Stores the same first lacquer that the preview of a new colour showed, so the saved look
    // matches what was on the car.
    if (const int32_t lacquerType = LacquerOf(type); lacquerType != -1) {
        if (const int32_t lacquer = FindCategory(lacquerType); lacquer != -1) {
            slot->CustomizationItems[static_cast<size_t>(lacquer)] = 0;
        }
    }
    // Saved once both indices are written, so a colour is not saved without its lacquer.
    slot->SaveCustomizationItems();
    DataRouter::Publish(DataType::StateMenu_MenuCustomization_CurrentCategoryItemChanged, item);
}

void StateMenuCustomization::Deactivate() {
    if (!active_) {
        return;
    }
    // Needs the chosen category, so it must come before the reset that follows.
    RestoreCategoryLook();
    currentCategory_.reset();
    SetHeadlights(false);
    active_ = false;
    // A screen left within its first frame must not announce itself afterwards.
    if (GameContext* context = StateMenu::Context(); context != nullptr && context->TaskHost && announcement_.IsRunning()) {
        context->TaskHost->StopTask(announcement_);
    }
    announcement_ = {};
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuCustomization_Deactivated);
}

bool StateMenuCustomization::IsActive() { return active_; }

// The reference is to the shared field, which changes with the next choice and empties on leaving.
// Copy the pointer to keep the category.
const std::shared_ptr<CustomizationCategoryData>& StateMenuCustomization::CurrentCategory() { return currentCategory_; }

void StateMenuCustomization::ResetForTests() {
    active_ = false;
    announcement_ = {};
    currentCategory_.reset();
}

}  // namespace zephrin
