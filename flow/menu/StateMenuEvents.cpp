/*
 * Connects the events screen to the other menu screens and to the race start. Leaving always
 * deactivates this state first, which removes its handlers before the next step runs. The attempt
 * is not counted on the button press but in a callback handed to StateMenu::ProceedToRace.
 */
#include "flow/menu/StateMenuEvents.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "flow/menu/MenuNavigation.h"
#include "flow/menu/StateMenu.h"
#include "race/events/AEvent.h"

namespace zephrin {

std::vector<MenuHandler> StateMenuEvents::Handlers() {
    using Nav = MenuNavigation<StateMenuEvents>;
    return {
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToCarShop>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&Nav::ToTuningEngine>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToCustomization>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&StateMenuEvents::ToTire>()},
        {DataType::UI_Menu_Bottom_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::Event_StartRace, ObserverCallback::Bind<&StateMenuEvents::StartRace>()},
    };
}

void StateMenuEvents::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuEvents_Activated);
}

void StateMenuEvents::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuEvents_Deactivated);
}

// An event card's tire button asks the tire screen to come back here once a tire is ready (1).
void StateMenuEvents::ToTire() {
    // Only the value 1 asks for the return; any other value opens the tire screen normally. It is
    // read before the state is left.
    const bool returnWhenReady = DataRouter::GetData<int32_t>(DataType::UI_Menu_Tire) == 1;
    Deactivate();
    StateMenuTire::Activate(kId, returnWhenReady);
}

void StateMenuEvents::StartRace() {
    Deactivate();
    // The commit is passed as a function, not called here, so pressing start does not by itself
    // use up an attempt.
    StateMenu::ProceedToRace(kId, &StateMenuEvents::CommitEventAttempt);
}

void StateMenuEvents::CommitEventAttempt() {
    GameContext* context = StateMenu::Context();
    AEvent* event = context != nullptr ? context->SelectedEvent.get() : nullptr;
    if (event == nullptr) {
        engine::Log::Error("MenuEvents.CommitEventAttempt: eventCurrent == null");
        return;
    }
    // Read before AddAttempt, so the flag tells whether attempts had already run out before this
    // one. With one attempt left it stays false; read afterwards, it could count the attempt now
    // starting.
    context->EventAttemptsExhausted = !event->HasAttemptsLeft();
    event->AddAttempt();
    context->RaceFromEvent = true;
    context->GlobalMapParams.globalRaceSelected = false;
}

bool StateMenuEvents::IsActive() { return active_; }

void StateMenuEvents::ResetForTests() {
    active_ = false;
}

}  // namespace zephrin
