/*
 * Runs the tire screen's life on one record shared by the whole file. Activate fills the record,
 * subscribes the three handlers and announces the screen. Whichever handler ends the screen goes
 * through Close, which undoes the subscriptions, announces the end and runs the caller's action
 * last. The handlers check the active flag first, so a message that arrives after the end changes
 * nothing.
 */
#include "flow/race/StateRaceTire.h"

#include "car/tires/TiresManager.h"
#include "core/messages/DataRouter.h"
#include "flow/race/StateRace.h"

#include <cstdint>
#include <string>
#include <utility>

namespace zephrin {

namespace {

struct TireState {
    bool active = false;
    std::function<void()> callbackState;
    bool applyTireImmediately = false;
};

TireState state;

void Switch(DataType key, const ObserverCallback& callback, bool subscribe) {
    if (subscribe) {
        DataRouter::Subscribe(key, callback);
    } else {
        DataRouter::Unsubscribe(key, callback);
    }
}

}  // namespace

void StateRaceTire::Activate(std::function<void()> callbackState, bool applyTireImmediately) {
    state.active = true;
    state.callbackState = std::move(callbackState);
    state.applyTireImmediately = applyTireImmediately;
    if (applyTireImmediately) {
        TiresManager::EnterRaceTireScreen();
    }
    Subscribe(true);
    DataRouter::Publish(DataType::StateRaceTire_Activated, int32_t{0});
}

bool StateRaceTire::IsActive() {
    return state.active;
}

bool StateRaceTire::AppliesTireImmediately() {
    return state.applyTireImmediately;
}

void StateRaceTire::ResetForTests() {
    state = TireState{};
}

void StateRaceTire::Subscribe(bool on) {
    Switch(DataType::UI_Tire_Close, ObserverCallback::Bind<&StateRaceTire::OnClose>(), on);
    Switch(DataType::CurrencyPurchaseService_TireBought, ObserverCallback::Bind<&StateRaceTire::OnTireBought>(), on);
    Switch(DataType::Tires_InstalledChanged, ObserverCallback::Bind<&StateRaceTire::OnInstalledChanged>(), on);
}

void StateRaceTire::Close() {
    // Cleared first, so that a handler reached while the rest of Close runs returns at once
    // instead of closing a second time.
    state.active = false;
    Subscribe(false);
    DataRouter::Publish(DataType::StateRaceTire_Deactivated, int32_t{0});
    // Taken out of the record before the call, because the action may open the screen again and
    // store a new one.
    std::function<void()> action = std::exchange(state.callbackState, {});
    if (state.applyTireImmediately) {
        TiresManager::ExitRaceTireScreen();
    }
    state.applyTireImmediately = false;
    if (action) {
        action();
    }
}

void StateRaceTire::OnClose() {
    if (state.active) {
        Close();
    }
}

void StateRaceTire::OnTireBought() {
    if (!state.active) {
        return;
    }
    const std::string bought = DataRouter::GetData<std::string>(DataType::CurrencyPurchaseService_TireBought);
    // Buying a tire that is not the installed one leaves the screen open.
    if (bought == TiresManager::InstalledTireId()) {
        Close();
    }
}

void StateRaceTire::OnInstalledChanged() {
    if (!state.active) {
        return;
    }
    // The tire goes on before Close, which clears the flag tested here and runs the action.
    if (state.applyTireImmediately && StateRace::HasPlayerCar()) {
        StateRace::ApplyRaceTire(TiresManager::InstalledTireId());
    }
    Close();
}

}  // namespace zephrin
