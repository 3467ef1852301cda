/*
 * Runs the race-type chooser as a static state switched by active_. Activating subscribes one
 * handler table and announces the state; deactivating reverses both. The race-type buttons pass
 * through Choose, which records the type, closes this state and opens the matching list, while the
 * other entries go to MenuNavigation. The lists return here by calling Activate again.
 */
#include "flow/menu/StateMenuSelectRace.h"

#include "core/context/GameContext.h"
#include "flow/menu/MenuNavigation.h"
#include "flow/menu/StateMenu.h"
#include "flow/menu/StateMenuSelectRaceLists.h"

namespace zephrin {

engine::Task StateMenuSelectRace::Initialize() { co_await engine::NextFrame{}; }

// Builds a new table on each call. Activate and Deactivate both take it from here, so an entry
// added here is subscribed and unsubscribed alike.
std::vector<MenuHandler> StateMenuSelectRace::Handlers() {
    using Nav = MenuNavigation<StateMenuSelectRace>;
    return {
        {DataType::UI_Menu_GlobalMap, ObserverCallback::Bind<&Nav::ToGlobalMap>()},
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToCarShop>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&Nav::ToTuningEngine>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToCustomization>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&Nav::ToTire>()},
        {DataType::UI_Menu_Bottom_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_FreeRide, ObserverCallback::Bind<&StateMenuSelectRace::FreeRide>()},
        {DataType::UI_Menu_SinglePlayer, ObserverCallback::Bind<&StateMenuSelectRace::SinglePlayer>()},
        {DataType::UI_Menu_OpponentRace, ObserverCallback::Bind<&StateMenuSelectRace::OpponentRace>()},
        {DataType::UI_Menu_Tandem, ObserverCallback::Bind<&StateMenuSelectRace::Tandem>()},
        {DataType::UI_Menu_TimeRace, ObserverCallback::Bind<&StateMenuSelectRace::TimeRace>()},
        {DataType::UI_Menu_FreeRideNew, ObserverCallback::Bind<&StateMenuSelectRace::FreeRideNew>()},
        {DataType::UI_Menu_FreeRideGMTest, ObserverCallback::Bind<&StateMenuSelectRace::FreeRideGMTest>()},
    };
}

// Call it while the state is inactive: there is no test of active_, and the table is subscribed on
// each call.
void StateMenuSelectRace::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuSelectRace_Activated);
}

// Does nothing when the state is inactive, so a repeated call neither unsubscribes nor announces
// twice. The flag falls before the announcement, so code that asks IsActive() from then on gets
// false.
void StateMenuSelectRace::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuSelectRace_Deactivated);
}

// Each race-type button: the type first (leaving the list later keeps it), then this state's
// deactivation, then the list.
template <RaceType Type, class List>
void StateMenuSelectRace::Choose() {
    // Without a context the type isn't stored, yet the list still opens.
    if (GameContext* context = StateMenu::Context()) {
        context->RaceType = Type;
    }
    // Deactivation comes first because both tables hold messages such as UI_Menu_Bottom_Back; in
    // the other order both states would be subscribed to them for a while.
    Deactivate();
    List::Activate();
}

void StateMenuSelectRace::FreeRide() { Choose<RaceType::FreeRide, StateMenuSelectRaceFreeRide>(); }
void StateMenuSelectRace::SinglePlayer() { Choose<RaceType::SinglePlayer, StateMenuSelectRaceSinglePlayer>(); }
void StateMenuSelectRace::OpponentRace() { Choose<RaceType::OpponentRace, StateMenuSelectRaceOpponentRace>(); }
void StateMenuSelectRace::Tandem() { Choose<RaceType::Tandem, StateMenuSelectRaceTandem>(); }
void StateMenuSelectRace::TimeRace() { Choose<RaceType::TimeRace, StateMenuSelectRaceTimeRace>(); }
void StateMenuSelectRace::FreeRideNew() { Choose<RaceType::FreeRideNew, StateMenuSelectRaceFreeRideNew>(); }
void StateMenuSelectRace::FreeRideGMTest() { Choose<RaceType::FreeRideGMTest, StateMenuSelectRaceFreeRideGMTest>(); }

bool StateMenuSelectRace::IsActive() { return active_; }

// Clears the flag alone: nothing is unsubscribed or announced, and a later Deactivate returns at
// its guard.
void StateMenuSelectRace::ResetForTests() { active_ = false; }

}  // namespace zephrin
