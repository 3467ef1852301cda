/*
 * Freezes the engine time scale for the photo screen and lets camera blends run on real time
 * meanwhile. Activate subscribes the close message, and OnClose undoes the setup through
 * Deactivate before it hands control to StateRacePause.
 */
#include "flow/race/StateRacePhoto.h"

#include "camera/CamManager.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRacePause.h"
#include "race/scoring/TimeScaleControl.h"

#include <cstdint>

namespace zephrin {

namespace {

bool active = false;

void SetBlendIgnoresTimeScale(bool ignore) {
    GameContext* context = StateRace::Context();
    if (context != nullptr && context->CamManager) {
        context->CamManager->SetBlendIgnoreTimeScale(ignore);
    }
}

}  // namespace

void StateRacePhoto::Activate() {
    active = true;
    TimeScaleControl::SetEngineScale(0.0f);
    SetBlendIgnoresTimeScale(true);
    DataRouter::Subscribe(DataType::UI_RacePhoto_Close, ObserverCallback::Bind<&StateRacePhoto::OnClose>());
    DataRouter::Publish(DataType::StateRacePhoto_Activated, int32_t{0});
}

bool StateRacePhoto::IsActive() {
    return active;
}

void StateRacePhoto::ResetForTests() {
    active = false;
}

void StateRacePhoto::OnClose() {
    // A close message that arrives outside the photo mode is dropped, so it cannot enter the pause
    // a second time.
    if (!active) {
        return;
    }
    Deactivate();
    StateRacePause::Activate();
}

// Leaves the engine scale at 0; OnClose activates the pause right after this, and the time
// handling continues there.
void StateRacePhoto::Deactivate() {
    active = false;
    DataRouter::Unsubscribe(DataType::UI_RacePhoto_Close, ObserverCallback::Bind<&StateRacePhoto::OnClose>());
    SetBlendIgnoresTimeScale(false);
    DataRouter::Publish(DataType::StateRacePhoto_Deactivated, int32_t{0});
}

}  // namespace zephrin
