/*
 * Maps the hub's buttons to the other menu screens. Departures to screens reached from several
 * states go through the shared MenuNavigation template, while race selection, events and shop have
 * their own functions here. Both kinds rely on Deactivate being run before the next screen is
 * activated, so that one press is not answered by two screens.
 */
#include "flow/menu/StateMenuIdle.h"

#include "core/context/GameContext.h"
#include "engine/scene/Component.h"
#include "flow/menu/MenuNavigation.h"
#include "flow/menu/StateMenu.h"
#include "flow/menu/StateMenuEvents.h"
#include "flow/menu/StateMenuSelectRace.h"
#include "flow/menu/StateMenuShop.h"
#include "services/StoreReviewService.h"

namespace zephrin {

engine::Task StateMenuIdle::Initialize() { co_await engine::NextFrame{}; }

std::vector<MenuHandler> StateMenuIdle::Handlers() {
    using Nav = MenuNavigation<StateMenuIdle>;
    // Subscribing and unsubscribing each build this list, so both must yield the same pairs. The
    // template can reach the private Deactivate through the friend declaration in the class.
    return {
        {DataType::UI_Menu_GlobalMap, ObserverCallback::Bind<&Nav::ToGlobalMap>()},
        {DataType::UI_Menu_Bottom_Panel_Start_Race, ObserverCallback::Bind<&StateMenuIdle::ToSelectRace>()},
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToCarShop>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&Nav::ToTuningEngine>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToCustomization>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&Nav::ToTire>()},
        {DataType::UI_Menu_Bottom_Panel_Events, ObserverCallback::Bind<&StateMenuIdle::ToEvents>()},
        {DataType::UI_Menu_Shop, ObserverCallback::Bind<&StateMenuIdle::ToShop>()},
    };
}

void StateMenuIdle::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuIdle_Activated);
    // The prompt needs a task host to run on; without one the hub opens as usual and no request is
    // made.
    GameContext* context = StateMenu::Context();
    if (context != nullptr && context->TaskHost) {
        StoreReviewService::TryRequestReview(context->TaskHost);
    }
}

void StateMenuIdle::Deactivate() {
    // Keeps a repeated call from unsubscribing and announcing twice.
    if (!active_) {
        return;
    }
    active_ = false;
    // Cancelled before the departure is announced, so a waiting prompt does not come up over the
    // next screen.
    StoreReviewService::CancelPendingRequest();
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuIdle_Deactivated);
}

void StateMenuIdle::ToSelectRace() {
    Deactivate();
    StateMenuSelectRace::Activate();
}

void StateMenuIdle::ToEvents() {
    Deactivate();
    StateMenuEvents::Activate();
}

void StateMenuIdle::ToShop() {
    Deactivate();
    StateMenuShop::Activate();
}

bool StateMenuIdle::IsActive() { return active_; }

void StateMenuIdle::ResetForTests() { active_ = false; }

}  // namespace zephrin
