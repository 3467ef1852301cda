/*
 * Runs the outermost race state and routes the player's controls to the car. Initialize stores the
 * GameContext and sets up the rules, finish gate, timer and place tracker; Activate then announces
 * the race and hands over to StateRaceLoading. After BindControls, control messages from
 * DataRouter turn into writes on the input fields of the current player car, until UnbindControls.
 * The active flag and the context pointer live in one shared RaceMachineState.
 */
#include "flow/race/StateRace.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "flow/menu/StateMenu.h"
#include "flow/race/StateRaceInternal.h"
#include "flow/race/StateRaceLoading.h"
#include "race/scoring/FinishGatePlacer.h"
#include "race/scoring/RacePlaceTracker.h"
#include "race/scoring/RaceTimer.h"

namespace zephrin {

namespace race_detail {

// A function-local static is built on first use, so callers in other source files do not depend on
// the order of static initialisation.
RaceMachineState& RaceMachine() {
    static RaceMachineState state;
    return state;
}

}  // namespace race_detail

using race_detail::RaceMachine;

namespace {

// Looked up anew for every message, so the handlers follow a replaced car and do nothing while
// there is none.
CarController* PlayerCar() {
    GameContext* context = StateRace::Context();
    return context != nullptr ? context->PlayerCar.Get() : nullptr;
}

// Race controls: each message writes its value into one input of the player car.
template <auto Field>
void WriteFloatInput(DataType key) {
    // The callback receives no argument, so the value is read back from the router under the
    // message's own key. It must be stored there as the type asked for here.
    if (CarController* car = PlayerCar()) {
        car->*Field = DataRouter::GetData<float>(key);
    }
}

template <auto Field>
void WriteBoolInput(DataType key) {
    if (CarController* car = PlayerCar()) {
        car->*Field = DataRouter::GetData<bool>(key);
    }
}

// Shift messages are used as bare events: the flag is only ever raised here, and no handler in
// this file lowers it.
template <auto Field>
void SetFlagInput() {
    if (CarController* car = PlayerCar()) {
        car->*Field = true;
    }
}

}  // namespace

// ---- Machine --------------------------------------------------------------------------------------

engine::Task StateRace::Initialize(GameContext& context) {
    RaceMachine().active = false;
    // Only the address is kept, so the context must outlive its use by the race states.
    RaceMachine().context = &context;
    race_detail::CreateRules(context);
    FinishGatePlacer::Initialize(context);
    RaceTimer::Initialize(context);
    RacePlaceTracker::Initialize(context);
    co_await engine::NextFrame{};
}

void StateRace::Activate() {
    RaceMachine().active = true;
    // The announcement goes out before loading starts, so listeners hear of the race before
    // anything StateRaceLoading does.
    DataRouter::Publish(DataType::StateRace_Activated, 0);
    DataRouter::Subscribe(DataType::Joystick_ConnectedChanged,
                          ObserverCallback::Bind<&StateRace::OnJoystickConnectedChanged>());
    DataRouter::Subscribe(DataType::Settings_DrawDistance,
                          ObserverCallback::Bind<&StateRace::ApplyDrawDistance>());
    StateRaceLoading::Activate();
}

void StateRace::Deactivate() {
    RaceMachine().active = false;
    // The callbacks are bound again from the same functions as in Activate; a subscription added
    // there needs its counterpart here. The deactivated message follows last, once this state no
    // longer listens.
    DataRouter::Unsubscribe(DataType::Joystick_ConnectedChanged,
                            ObserverCallback::Bind<&StateRace::OnJoystickConnectedChanged>());
    DataRouter::Unsubscribe(DataType::Settings_DrawDistance,
                            ObserverCallback::Bind<&StateRace::ApplyDrawDistance>());
    DataRouter::Publish(DataType::StateRace_Deactivated, 0);
}

void StateRace::ReturnToMenu() {
    // The race closes first, so its deactivated message is out before the menu starts.
    Deactivate();
    StateMenu::Activate(true);
}

bool StateRace::IsActive() {
    return RaceMachine().active;
}

GameContext* StateRace::Context() {
    return RaceMachine().context;
}

void StateRace::ResetForTests() {
    // Routines stop while the context still names their host.
    StateRaceLoading::ResetForTests();
    StopRecordingAndPlayback();
    // Replacing the whole state also drops the context pointer, which is why the two calls above
    // come first. The remaining lines return the static race values to their defaults, so nothing
    // carries over into the next test.
    RaceMachine() = race_detail::RaceMachineState{};
    StartPosition = {};
    Seed = 0;
    StartLevel = 1;
    CameFromReplay = false;
    BaseTimeScale = 1.0f;
    EndDecayRoutine = {};
    IntroRoadSample = {};
    race_detail::ResetRules();
}

// ---- Reactions ------------------------------------------------------------------------------------

void StateRace::OnJoystickConnectedChanged() {
    GameContext* context = Context();
    if (context == nullptr || !context->PlayerCar) {
        return;
    }
    // A connected gamepad takes precedence over the setting; unplugging it brings back the
    // controls the player had chosen. Without a car there is nothing to switch.
    context->PlayerCar->SetControls(context->GamepadConnected ? Controls::Gamepad
                                                              : SettingsController::ChosenControls());
}

// ---- Controls -------------------------------------------------------------------------------------

const std::vector<std::pair<DataType, ObserverCallback>>& StateRace::ControlBindings() {
    // Built once on the first call and shared by BindControls and UnbindControls, so the two
    // cannot drift apart: a control added here is both subscribed and removed.
    static const std::vector<std::pair<DataType, ObserverCallback>> bindings = {
        {DataType::UI_RaceAcceleration, ObserverCallback::Bind<&StateRace::OnAcceleration>()},
        {DataType::UI_RaceHalfAcceleration, ObserverCallback::Bind<&StateRace::OnHalfAcceleration>()},
        {DataType::UI_RaceShiftUp, ObserverCallback::Bind<&StateRace::OnShiftUp>()},
        {DataType::UI_RaceShiftDown, ObserverCallback::Bind<&StateRace::OnShiftDown>()},
        {DataType::UI_RaceBrake, ObserverCallback::Bind<&StateRace::OnBrake>()},
        {DataType::UI_RaceLeft, ObserverCallback::Bind<&StateRace::OnLeft>()},
        {DataType::UI_RaceRight, ObserverCallback::Bind<&StateRace::OnRight>()},
        {DataType::UI_RaceLeftPressed, ObserverCallback::Bind<&StateRace::OnLeftPressed>()},
        {DataType::UI_RaceRightPressed, ObserverCallback::Bind<&StateRace::OnRightPressed>()},
        {DataType::UI_RaceHandbrake, ObserverCallback::Bind<&StateRace::OnHandbrake>()},
        {DataType::UI_RaceBoost, ObserverCallback::Bind<&StateRace::OnBoost>()},
        {DataType::UI_RaceHeadlightsToggle, ObserverCallback::Bind<&StateRace::OnHeadlightsToggle>()},
        {DataType::UI_RaceSteeringWheel, ObserverCallback::Bind<&StateRace::OnSteeringWheel>()},
    };
    return bindings;
}

void StateRace::BindControls() {
    // Binding is separate from Activate, so the race can be active while the controls are not yet
    // connected.
    for (const auto& [key, callback] : ControlBindings()) {
        DataRouter::Subscribe(key, callback);
    }
}

void StateRace::UnbindControls() {
    for (const auto& [key, callback] : ControlBindings()) {
        DataRouter::Unsubscribe(key, callback);
    }
}

void StateRace::OnAcceleration() {
    // The message key and the target field are paired by hand in these handlers, and the key has
    // to match the one the handler is bound to in ControlBindings. Otherwise it would read another
    // control's value.
    WriteFloatInput<&CarController::ctrAcceleration>(DataType::UI_RaceAcceleration);
}
void StateRace::OnHalfAcceleration() {
    WriteFloatInput<&CarController::ctrHalfAcceleration>(DataType::UI_RaceHalfAcceleration);
}
void StateRace::OnShiftUp() {
    SetFlagInput<&CarController::ctrShiftUp>();
}
void StateRace::OnShiftDown() {
    SetFlagInput<&CarController::ctrShiftDown>();
}
void StateRace::OnBrake() {
    WriteFloatInput<&CarController::ctrBrake>(DataType::UI_RaceBrake);
}
void StateRace::OnLeft() {
    WriteFloatInput<&CarController::ctrLeft>(DataType::UI_RaceLeft);
}
void StateRace::OnRight() {
    WriteFloatInput<&CarController::ctrRight>(DataType::UI_RaceRight);
}
void StateRace::OnLeftPressed() {
    // The pressed messages carry a bool of their own, apart from the float that OnLeft writes, so
    // the two inputs are updated independently.
    WriteBoolInput<&CarController::ctrLeftPressed>(DataType::UI_RaceLeftPressed);
}
void StateRace::OnRightPressed() {
    WriteBoolInput<&CarController::ctrRightPressed>(DataType::UI_RaceRightPressed);
}
void StateRace::OnHandbrake() {
    WriteFloatInput<&CarController::ctrHandbrake>(DataType::UI_RaceHandbrake);
}
void StateRace::OnBoost() {
    WriteFloatInput<&CarController::ctrBoost>(DataType::UI_RaceBoost);
}
void StateRace::OnSteeringWheel() {
    WriteFloatInput<&CarController::ctrSteeringWheel>(DataType::UI_RaceSteeringWheel);
}

void StateRace::OnHeadlightsToggle() {
    CarController* car = PlayerCar();
    if (car == nullptr) {
        return;
    }
    // The message is a toggle request, so no value is read from it: lights that were off are
    // turned on, and RaceHeadlights then carries true. Publishing after the change lets listeners
    // see the car and the message agree.
    car->headLightsOn = !car->headLightsOn;
    DataRouter::Publish(DataType::RaceHeadlights, car->headLightsOn);
}

}  // namespace zephrin
