/*
 * Swaps the car on show in the shop and dresses it, driven by UI messages that the handler table
 * binds to static methods. The car on show sits in one of two context references, PlayerCar or
 * PreviewCar, and a swap empties the one it leaves. Requests are checked before the fade is asked
 * for, so a rejected one leaves the current car alone. Messages go out after the swap, because
 * their listeners and the wheel type lookup depend on which reference is filled. Leaving the
 * screen turns a remaining preview back into the current slot's car.
 */
#include "flow/menu/StateMenuCarShop.h"

#include "camera/CamManager.h"
#include "car/CarController.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/tires/TiresManager.h"
#include "car/tuning/TuningExtensions.h"
#include "core/context/GameContext.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "flow/menu/MenuNavigation.h"
#include "flow/menu/StateMenu.h"

#include <utility>

namespace zephrin {

namespace {

using engine::Log;

GameContext* Context() { return StateMenu::Context(); }

PlayerData* Player() {
    GameContext* context = Context();
    return context != nullptr ? context->PlayerData.get() : nullptr;
}

// The switch has no default label, so a compiler that checks enums can point out a new enumerator.
// A value outside the four falls through to "RWD", and callers get a non-null string in every
// case.
const char* WheelTypeName(CarController::WheelType type) {
    switch (type) {
        case CarController::WheelType::FWD: return "FWD";
        case CarController::WheelType::RWD: return "RWD";
        case CarController::WheelType::AWD: return "AWD";
        case CarController::WheelType::DRIFT: return "DRIFT";
    }
    return "RWD";
}

/// The car on show: `first` when present, else `second`; the field it was taken from is cleared.
engine::Ref<CarController> TakeShownCar(engine::Ref<CarController>& first, engine::Ref<CarController>& second) {
    // The reference is copied before the reset, which empties the very field the car was chosen
    // from. If both are set, `first` is taken and cleared and `second` stays as it was.
    engine::Ref<CarController> shown = first ? first : second;
    (first ? first : second).Reset();
    return shown;
}

}  // namespace

engine::Task StateMenuCarShop::Initialize() { co_await engine::NextFrame{}; }

// Activate and Deactivate each build this table afresh, so both must see the same pairs. An entry
// that depended on changing state could stay subscribed after the screen is left.
std::vector<MenuHandler> StateMenuCarShop::Handlers() {
    using Nav = MenuNavigation<StateMenuCarShop>;
    return {
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_CarShop_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&Nav::ToTuningEngine>()},
        {DataType::UI_Menu_GlobalMap, ObserverCallback::Bind<&Nav::ToGlobalMap>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToCustomization>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&Nav::ToTire>()},
        {DataType::UI_Menu_CarShop_SelectCar, ObserverCallback::Bind<&StateMenuCarShop::MenuSelectCar>()},
        {DataType::UI_Menu_CarShop_PreviewCar, ObserverCallback::Bind<&StateMenuCarShop::PreviewCar>()},
        {DataType::CurrencyPurchaseService_CarBought, ObserverCallback::Bind<&StateMenuCarShop::CarBought>()},
    };
}

void StateMenuCarShop::Activate() {
    // Set before the announcement, so a listener that asks IsActive while handling it gets true.
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuCarShop_Activated);
}

void StateMenuCarShop::RunWithQuickFade(std::function<void()> action) {
    // The context and camera are looked up when the wrapped action runs, not when it is handed
    // over, because the fade may run it later.
    std::function<void()> wrapped = [action = std::move(action)] {
        GameContext* context = Context();
        CamManager* camera = context != nullptr ? context->CamManager.Get() : nullptr;
        if (camera != nullptr) camera->FreezeOrbitDamping();
        try {
            action();
        } catch (...) {
            if (camera != nullptr) camera->ResnapOrbitCamera();
            throw;
        }
        if (camera != nullptr) camera->ResnapOrbitCamera();
    };
    // A false result means nobody took the transition, so the action runs here; otherwise the car
    // change would be lost. `wrapped` is passed without a move because this fallback still needs
    // it.
    if (!DataRouter::Publish(DataType::UI_Fade_QuickTransition, wrapped)) {
        wrapped();
    }
}

void StateMenuCarShop::MenuSelectCar() {
    const auto index = DataRouter::GetData<int32_t>(DataType::UI_Menu_CarShop_SelectCar);
    PlayerData* player = Player();
    // The size is cast to a signed type so that a negative index is not compared as a huge
    // unsigned one. With 3 slots, 0 to 2 pass, and -1 and 3 are logged and dropped.
    if (player == nullptr || index < 0 || index >= static_cast<int32_t>(player->CarSlots.size())) {
        Log::Error("MenuCarShop.MenuSelectCar: wrong carSlotIndex " + std::to_string(index));
        return;
    }
    // The current slot counts as already shown only while there is no preview. With slot 2 current
    // and a preview up, choosing 2 still does the full swap to bring the owned car back.
    if (!Context()->PreviewCar && index == player->CurrentCarSlotIndex()) {
        MenuHandlers::Announce(DataType::StateMenu_CarShop_SameCarSelected);
        return;
    }
    RunWithQuickFade([index] { SelectCar(index); });
}

// Expects an index already checked against CarSlots, as MenuSelectCar does, and a context with
// player data.
void StateMenuCarShop::SelectCar(int32_t slotIndex) {
    GameContext& context = *Context();
    PlayerData& player = *context.PlayerData;
    const auto slot = player.CarSlots[static_cast<size_t>(slotIndex)];
    // A preview, when there is one, is the car on show, so it is taken first. This also leaves
    // PreviewCar empty, which makes PublishWheelType report the player car.
    const engine::Ref<CarController> shown = TakeShownCar(context.PreviewCar, context.PlayerCar);
    context.PlayerCar = StateMenu::SwapMenuCar(shown, StateMenu::FindCarTemplate(*slot->Car));
    // Must come before ApplyCurrentSlot, which reads the slot through CurrentSlot() and would
    // otherwise dress the new car with the previous slot's items.
    player.SetCurrentCarSlotIndex(slotIndex);
    TiresManager::SyncInstalledTire(slot);
    ApplyCurrentSlot();
    DataRouter::Publish(DataType::StateMenu_CarShop_CurrentCarIndexChanged, slotIndex);
    PublishWheelType();
}

void StateMenuCarShop::PreviewCar() {
    const auto key = DataRouter::GetData<std::string>(DataType::UI_Menu_CarShop_PreviewCar);
    GameContext& context = *Context();
    const auto found = context.CarData.find(key);
    // A key stored with a null car is treated like an unknown key.
    if (found == context.CarData.end() || found->second == nullptr) {
        Log::Error("MenuCarShop.PreviewCar: carKey not found " + key);
        return;
    }
    const std::shared_ptr<CarData> car = found->second;
    // The template is resolved before the fade, so a missing one is reported while the present car
    // is still in place.
    const engine::Ref<CarController> carTemplate = StateMenu::FindCarTemplate(*car);
    if (!carTemplate) {
        Log::Error("MenuCarShop.PreviewCar: carPrefab not found " + car->TemplateName);
        return;
    }
    // Everything is captured by value, since the action may run after this handler has returned.
    RunWithQuickFade([key, car, carTemplate] { ShowPreviewCar(key, car, carTemplate); });
}

void StateMenuCarShop::ShowPreviewCar(const std::string& carKey, const std::shared_ptr<CarData>& car,
                                      const engine::Ref<CarController>& carTemplate) {
    GameContext& context = *Context();
    // The order is the reverse of SelectCar's. The first preview takes the car from PlayerCar and
    // clears it; the next finds PlayerCar empty and takes the previous preview instead.
    const engine::Ref<CarController> shown = TakeShownCar(context.PlayerCar, context.PreviewCar);
    context.PreviewCar = StateMenu::SwapMenuCar(shown, carTemplate);
    if (CarController* preview = context.PreviewCar.Get()) {
        CustomizationExtensions::ApplyCustomizationDefault(*preview, *car);
        TuningExtensions::ApplyAllTuningDefault(*preview, *car, context);
    }
    DataRouter::Publish(DataType::StateMenu_CarShop_PreviewCarLoaded, std::make_pair(carKey, car));
    PublishWheelType();
}

void StateMenuCarShop::CarBought() {
    const auto index = DataRouter::GetData<int32_t>(DataType::CurrencyPurchaseService_CarBought);
    // When the switch to the new slot fails, nothing is dressed or published.
    if (!StateMenu::SwitchSlot(index, true)) {
        return;
    }
    ApplyCurrentSlot();
    GameContext& context = *Context();
    if (context.TaskHost) {
        // Listeners hear of the new index a frame later, whereas the wheel type below is published
        // at once.
        context.TaskHost->StartTask(DataRouter::PublishNextFrame(DataType::StateMenu_CarShop_CurrentCarIndexChanged, index));
    }
    PublishWheelType();
}

// Does nothing unless the player car, the slot and the slot's car data all exist. It does not
// check that the car belongs to the slot, so callers must swap the car and set the index first.
void StateMenuCarShop::ApplyCurrentSlot() {
    GameContext& context = *Context();
    CarController* car = context.PlayerCar.Get();
    const auto slot = context.PlayerData ? context.PlayerData->CurrentSlot() : nullptr;
    if (car == nullptr || slot == nullptr || slot->Car == nullptr) return;
    CustomizationExtensions::ApplyCustomization(*car, *slot, *slot->Car);
    TuningExtensions::ApplyAllTuning(*car, *slot, context, true);
}

void StateMenuCarShop::PublishWheelType() {
    GameContext& context = *Context();
    // The preview wins when both references are set, so a caller that ends a preview has to clear
    // PreviewCar before calling this.
    const CarController* car = context.PreviewCar ? context.PreviewCar.Get() : context.PlayerCar.Get();
    if (car != nullptr) {
        DataRouter::Publish(DataType::StateMenu_CarShop_WheelType, std::string(WheelTypeName(car->_wheelTypeChoise)));
    }
}

void StateMenuCarShop::Deactivate() {
    // A repeated call ends here, so the handlers are not removed twice and the deactivation is not
    // announced twice.
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    GameContext* context = Context();
    if (context != nullptr && context->PreviewCar && context->PlayerData) {
        if (const auto slot = context->PlayerData->CurrentSlot(); slot && slot->Car) {
            context->PlayerCar = StateMenu::SwapMenuCar(context->PreviewCar, StateMenu::FindCarTemplate(*slot->Car));
            // Cleared before PublishWheelType, which would otherwise still report the previewed
            // car.
            context->PreviewCar.Reset();
            PublishWheelType();
            ApplyCurrentSlot();
        }
    }
    MenuHandlers::Announce(DataType::StateMenuCarShop_Deactivated);
}

bool StateMenuCarShop::IsActive() { return active_; }

void StateMenuCarShop::ResetForTests() { active_ = false; }

}  // namespace zephrin
