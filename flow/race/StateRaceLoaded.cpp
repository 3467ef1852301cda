/*
 * Holds a loaded race behind one flag until the intro may start. Outside the tutorial the step
 * waits for the continue message; in the tutorial activation runs straight through to it. Either
 * way the flag is cleared, and the deactivation published, before the intro is activated.
 */
#include "flow/race/StateRaceLoaded.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceIntro.h"

#include <cstdint>

namespace zephrin {

namespace {

bool active = false;

}  // namespace

void StateRaceLoaded::Activate() {
    GameContext* context = StateRace::Context();
    // Without a context the type falls back to FreeRide, so the state waits for the message.
    const RaceType type = context != nullptr ? context->RaceType : RaceType::FreeRide;
    active = true;
    const bool tutorial = type == RaceType::Tutorial;
    if (!tutorial) {
        DataRouter::Subscribe(DataType::UI_Loading_Continue,
                              ObserverCallback::Bind<&StateRaceLoaded::Continue>());
    }
    // Published before Continue, so listeners see the activation before the deactivation.
    DataRouter::Publish(DataType::StateRaceLoaded_Activated, type);
    if (tutorial) {
        Continue();
    }
}

bool StateRaceLoaded::IsActive() {
    return active;
}

void StateRaceLoaded::ResetForTests() {
    active = false;
}

void StateRaceLoaded::Continue() {
    if (!active) {
        return;
    }
    Deactivate();
    StateRaceIntro::Activate();
}

void StateRaceLoaded::Deactivate() {
    active = false;
    DataRouter::Unsubscribe(DataType::UI_Loading_Continue,
                            ObserverCallback::Bind<&StateRaceLoaded::Continue>());
    DataRouter::Publish(DataType::StateRaceLoaded_Deactivated, int32_t{0});
}

}  // namespace zephrin
