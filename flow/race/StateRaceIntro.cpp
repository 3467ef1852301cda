/*
 * Rolls the cars into the race under a roadside camera, then hands them to the play state.
 * Activate starts the camera routine, which launches the player, waits through the roll-in and the
 * camera blend, undoes the intro's limits and activates StateRacePlay. In a tutorial a second
 * routine slows time to a stop until the player picks a control type, and the camera routine waits
 * for it. Both routines and the message handler work on one file-level state, and Deactivate stops
 * the routines before it restores the time scale.
 */
#include "flow/race/StateRaceIntro.h"

#include "ai/AICarController.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "data/settings/SettingsKeys.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRacePlay.h"
#include "race/scoring/TimeScaleControl.h"
#include "replay/ReplayCarPlayback.h"
#include "world/traffic/TrafficController.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zephrin {

namespace {

// Converts km/h to m/s: 72 km/h becomes 20 m/s.
constexpr float kKmhToMps = 1.0f / 3.6f;
/// The intro's blend is the ninth custom blend of the menu transitions.
constexpr std::size_t kIntroBlendIndex = 8;
constexpr float kMinScale = 0.000001f;
constexpr float kMaxTutorialRampSec = 0.6f;
constexpr float kOpponentWheelEffectsSuppressSec = 3.0f;

// savedScale and savedPhysicsStepSec hold real values only while slowDownActive is true; before
// that they are plain defaults.
struct IntroState {
    bool active = false;
    engine::TaskHandle cameraRoutine{};
    engine::TaskHandle tutorialRoutine{};
    bool waitingForControls = false;
    bool slowDownActive = false;
    float savedScale = 1.0f;
    float savedPhysicsStepSec = 0.02f;
};

IntroState state;

GameContext* Context() {
    return StateRace::Context();
}

engine::Component* TaskHost(GameContext* context) {
    return context != nullptr ? context->TaskHost.Get() : nullptr;
}

// The handle is emptied even when there is no host to stop the task on, so callers always end with
// an empty one.
void StopOnHost(engine::TaskHandle& handle) {
    if (handle.IsRunning()) {
        if (engine::Component* host = TaskHost(Context())) {
            host->StopTask(handle);
        }
    }
    handle = {};
}

/// Ghost: starts IntroGhostShift seconds into its recording, shown and driven by its playback.
void StartGhost(GameContext& context, bool soundOn) {
    CarController* ghost = context.GhostCar.Get();
    if (ghost == nullptr) {
        return;
    }
    ReplayCarPlayback* playback = context.ReplayPlayback.Get();
    // The seek comes before the car is shown, so the ghost does not appear first at the start of
    // its recording.
    if (playback != nullptr) {
        playback->SeekTo(context.RaceSettings->IntroGhostShift, false);
    }
    ghost->SetEnabled(true);
    ghost->gameObject().SetActive(true);
    ghost->CreateWheelSlipEffectsAsync();
    if (soundOn) {
        ghost->ResumeAudio();
    }
    // Without a playback the ghost is visible but nothing drives it, so no routine is started.
    if (playback != nullptr) {
        StateRace::StartGhostPlaybackRoutine();
    }
}

/// Opponents: launched at the intro speed times the first-start factor, held to the intro's top speed.
void StartOpponents(GameContext& context, float velocityMps) {
    const RaceSettings& settings = *context.RaceSettings;
    for (std::size_t i = 0; i < context.OpponentCars.size(); ++i) {
        CarController* car = context.OpponentCars[i].Get();
        if (car == nullptr) {
            continue;
        }
        car->gameObject().SetActive(true);
        car->StartEngineInstantly();
        if (engine::Rigidbody* body = car->Rigid.Get()) {
            // Each car is pushed along its own forward direction: at 10 m/s and a factor of 1.2 it
            // leaves with 12 m/s.
            body->SetVelocity(car->transform().forward() *
                              (velocityMps * settings.OpponentFirstStartSpeedCoef));
        }
        car->SuppressWheelEffects(kOpponentWheelEffectsSuppressSec);
        // Cars and their AIs are paired by index. A car beyond the end of the AI list still gets
        // its launch, but no speed limit.
        AICarController* ai = i < context.OpponentAIs.size() ? context.OpponentAIs[i].Get() : nullptr;
        if (ai != nullptr) {
            ai->ArmStartSpeedMatch();
            ai->maximumSpeed = static_cast<float>(settings.IntroMaxVelocityKMH);
            ai->limitSpeed = true;
        }
    }
}

// Undoes the limit set by StartOpponents, which would otherwise hold the opponents to the intro's
// top speed for the whole race.
void ReleaseOpponents(GameContext& context) {
    for (const engine::Ref<AICarController>& ref : context.OpponentAIs) {
        if (AICarController* ai = ref.Get()) {
            ai->RestoreMaximumSpeed();
            ai->limitSpeed = false;
        }
    }
}

/// The player car rolls in with the automatic gearbox at the intro speed, capped at the intro's top.
void LaunchPlayerCar(CarController& car, const RaceSettings& settings, float velocityMps, bool soundOn) {
    car.SetEnabled(true);
    if (engine::Rigidbody* body = car.Rigid.Get()) {
        // Switched to dynamic before the velocities are set, since a kinematic body is not moved
        // by its velocity.
        body->SetIsKinematic(false);
        body->SetAngularVelocity(engine::Vector3::zero);
        body->SetVelocity(car.transform().forward() * velocityMps);
    }
    // A temporary cap; HandOverCar puts CacheMaxSpeed back.
    car.maxspeed = static_cast<float>(settings.IntroMaxVelocityKMH);
    if (soundOn) {
        car.ResumeAudio();
    }
    car.SetManualTransmission(false);
}

/// The intro camera beside the road, level with the road under it.
void PlaceIntroCamera(GameContext& context, engine::Vector3 carPosition) {
    const engine::Vector3 shift = context.RaceSettings->IntroCameraPositionShift;
    // The shift's x and z pick the spot, and the height comes from the road there. With the car at
    // (10, 2, 50), a shift of (3, 1.5, 20) and road height 4 at (13, 70), the camera stands at
    // (13, 5.5, 70).
    const engine::Vector3 point(carPosition.x + shift.x, carPosition.y, carPosition.z + shift.z);
    if (engine::LevelGenerator* generator = context.LevelGenerator.Get()) {
        generator->Project(point, StateRace::IntroRoadSample);
    }
    CamManager* camera = context.CamManager.Get();
    if (camera == nullptr) {
        return;
    }
    camera->SetRoadLanes(StateRacePlay::GetLaneOffsets(false), StateRacePlay::GetLaneOffsets(true),
                         TrafficController::TrafficActive());
    camera->PlaceRaceIntroCamera(
        engine::Vector3(point.x, StateRace::IntroRoadSample.position.y + shift.y, point.z));
}

/// The car's own top speed and gearbox back, the start position kept, the distance zeroed.
void HandOverCar(GameContext& context) {
    ReleaseOpponents(context);
    CarController* car = context.PlayerCar.Get();
    if (car != nullptr) {
        car->maxspeed = car->CacheMaxSpeed;
        StateRace::StartPosition = car->transform().position();
    }
    // Published with or without a car, so the distance shown for the race starts from zero.
    DataRouter::Publish(DataType::RaceDistance, 0.0);
    if (car != nullptr) {
        car->SetManualTransmission(!SettingsController::IsAutomaticGear());
    }
}

// Gives the bare number for a value that is no known control type, so the log line stays usable
// for bad input.
std::string ControlsName(int32_t value) {
    return IsControls(value) ? std::string(ToString(static_cast<Controls>(value))) : std::to_string(value);
}

}  // namespace

void StateRaceIntro::Activate() {
    GameContext* context = Context();
    // RaceIntroCameraRoutine and the start helpers dereference the settings unchecked and rely on
    // this test.
    if (context == nullptr || context->RaceSettings == nullptr) {
        engine::Log::Error("RaceIntro: no race context; the intro cannot start");
        return;
    }
    state.active = true;
    StateRace::BindControls();
    DataRouter::Subscribe(DataType::UI_Tutorial_ControlsSelected,
                          ObserverCallback::Bind<&StateRaceIntro::OnControlsSelected>());
    DataRouter::Publish(DataType::StateRaceIntro_Activated, int32_t{0});

    const float velocityMps = static_cast<float>(context->RaceSettings->IntroStartVelocityKMH) * kKmhToMps;
    const bool soundOn = SettingsController::Sound();
    if (engine::Component* host = TaskHost(context)) {
        state.cameraRoutine = host->StartTask(RaceIntroCameraRoutine(velocityMps, IntroBlendTime(), soundOn),
                                              "RaceIntroCameraRoutine");
    } else {
        engine::Log::Error("RaceIntro: no task host; the intro cannot run");
    }
    // Going on would put the intro's speed limit back on opponents that HandOverCar has just
    // released.
    if (!state.active) {
        return;  // the routine has already handed over
    }
    if (context->PlayerCar) {
        StateRace::StartRecordingRoutine();
    }
    StartGhost(*context, soundOn);
    StartOpponents(*context, velocityMps);
}

bool StateRaceIntro::IsActive() {
    return state.active;
}

// The two waits add up to the longer of the intro and the blend. An intro of 5 s with a blend of 2
// s waits 3 + 2; an intro of 1 s with the same blend waits 0 + 2.
engine::Task StateRaceIntro::RaceIntroCameraRoutine(float velocityMps, float blendSec, bool soundOn) {
    GameContext* context = Context();
    const RaceSettings& settings = *context->RaceSettings;
    if (CarController* car = context->PlayerCar.Get()) {
        LaunchPlayerCar(*car, settings, velocityMps, soundOn);
        PlaceIntroCamera(*context, car->transform().position());
    } else {
        engine::Log::Error("RaceIntro: no player car to roll in");
    }
    if (context->RaceType == RaceType::Tutorial) {
        // The same total as the camera routine's two waits, so the tutorial's slowdown begins
        // halfway through the intro.
        const float duration = std::max(settings.IntroDuration, blendSec);
        state.tutorialRoutine =
            context->TaskHost->StartTask(TutorialControlsRoutine(duration), "TutorialControlsRoutine");
    }
    co_await engine::WaitForSeconds{RollInSeconds(settings.IntroDuration, blendSec)};

    DataRouter::Publish(DataType::StateRaceIntro_CameraBlend, int32_t{0});
    co_await engine::WaitForSeconds{blendSec};

    // The player may take longer to choose than the blend lasts. The tutorial routine empties this
    // handle as its last step.
    while (state.tutorialRoutine.IsRunning()) {
        co_await engine::NextFrame{};
    }
    HandOverCar(*context);
    StateRace::BaseTimeScale = 1.0f;
    state.cameraRoutine = {};  // this routine is ending; Deactivate must not stop it
    // Unbinds the intro's controls and listeners before the play state takes over.
    Deactivate();
    StateRacePlay::Activate(true);
}

engine::Task StateRaceIntro::TutorialControlsRoutine(float durationSec) {
    co_await engine::WaitForSeconds{durationSec * 0.5f};

    // Read right before the slowdown, so that what is restored later is the scale and step in
    // force at that moment.
    state.savedScale = TimeScaleControl::BaseScale();
    state.savedPhysicsStepSec = TimeScaleControl::PhysicsStep();
    // Set before the ramp, so a Deactivate in the middle of it still restores the time scale.
    state.slowDownActive = true;
    // A quarter of the duration up to the cap: 2 s gives a ramp of 0.5 s, while 4 s would give 1 s
    // and is cut to 0.6 s.
    const float rampSec = std::min(durationSec * 0.25f, kMaxTutorialRampSec);
    co_await TimeScaleRamp(state.savedScale, 0.0f, rampSec);

    // Set before the request goes out, because OnControlsSelected ignores an answer that arrives
    // while this is false.
    state.waitingForControls = true;
    DataRouter::Publish(DataType::Tutorial_ControlsRequested, int32_t{0});
    while (state.waitingForControls) {
        co_await engine::NextFrame{};
    }

    co_await TimeScaleRamp(0.0f, state.savedScale, rampSec);
    RestoreTimeScale();
    state.tutorialRoutine = {};
}

// Eases from one scale to the other with a smoothstep curve. From 1 to 0, p = 0.25 gives s =
// 0.0625 x 2.5 = 0.15625 and a scale of about 0.844. Unscaled time drives it, since a scaled clock
// would stall near zero.
engine::Task StateRaceIntro::TimeScaleRamp(float from, float to, float realSec) {
    float elapsed = 0.0f;
    while (elapsed < realSec) {
        elapsed += engine::Time::unscaledDeltaTime();
        const float p = std::clamp(elapsed / realSec, 0.0f, 1.0f);
        const float s = p * p * (3.0f - 2.0f * p);
        ApplySlowScale(from + (to - from) * s);
        co_await engine::NextFrame{};
    }
    // Lands on the exact target, and is the only step taken when realSec is 0.
    ApplySlowScale(to);
}

// Passes the saved scale and step as the reference each time, not the current ones that earlier
// ramp steps have changed.
void StateRaceIntro::ApplySlowScale(float scale) {
    TimeScaleControl::ApplyBaseScaleWithStep(scale, state.savedScale, state.savedPhysicsStepSec, kMinScale);
}

void StateRaceIntro::RestoreTimeScale() {
    // Without this check a Deactivate outside the tutorial would overwrite the real time scale and
    // physics step with the defaults.
    if (!state.slowDownActive) {
        return;
    }
    TimeScaleControl::SetBaseScale(state.savedScale);
    TimeScaleControl::SetPhysicsStep(state.savedPhysicsStepSec);
    state.slowDownActive = false;
}

float StateRaceIntro::IntroBlendTime() {
    GameContext* context = Context();
    // Index 8 needs at least nine entries. With fewer the blend lasts 0 s, and the intro still
    // runs.
    if (context == nullptr || context->MenuSettings == nullptr ||
        context->MenuSettings->TransitionInOut.size() <= kIntroBlendIndex) {
        engine::Log::Error("RaceIntro: the menu transitions have no intro camera blend; the camera cuts");
        return 0.0f;
    }
    return std::max(context->MenuSettings->TransitionInOut[kIntroBlendIndex].time, 0.0f);
}

float StateRaceIntro::RollInSeconds(float introDurationSec, float blendSec) {
    // A blend longer than the intro leaves no roll-in: 1 s less 2 s gives 0, not a negative wait.
    return std::max(introDurationSec - blendSec, 0.0f);
}

bool StateRaceIntro::WaitingForControls() {
    return state.waitingForControls;
}

bool StateRaceIntro::SlowDownActive() {
    return state.slowDownActive;
}

void StateRaceIntro::ResetForTests() {
    StopOnHost(state.cameraRoutine);
    StopOnHost(state.tutorialRoutine);
    state = IntroState{};
}

void StateRaceIntro::Deactivate() {
    state.active = false;
    StateRace::UnbindControls();
    DataRouter::Unsubscribe(DataType::UI_Tutorial_ControlsSelected,
                            ObserverCallback::Bind<&StateRaceIntro::OnControlsSelected>());
    // The ramp must be stopped before RestoreTimeScale, or its next step would slow time again.
    StopOnHost(state.tutorialRoutine);
    StopOnHost(state.cameraRoutine);
    state.waitingForControls = false;
    RestoreTimeScale();
    DataRouter::Publish(DataType::StateRaceIntro_Deactivated, int32_t{0});
}

void StateRaceIntro::OnControlsSelected() {
    if (!state.active || !state.waitingForControls) {
        return;
    }
    const int32_t value = DataRouter::GetData<int32_t>(DataType::UI_Tutorial_ControlsSelected);
    // A value outside the range from Tilt to SteeringWheel is logged and the wait goes on, so the
    // player can choose again.
    if (value < static_cast<int32_t>(Controls::Tilt) ||
        value > static_cast<int32_t>(Controls::SteeringWheel)) {
        engine::Log::Error("RaceIntro: unsupported tutorial control type " + ControlsName(value));
        return;
    }
    DataRouter::Publish(DataType::UI_Settings_Controls, value);
    GameContext* context = Context();
    if (CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr) {
        // With a gamepad connected the car is driven by it, while the published setting still
        // carries the player's choice.
        car->SetControls(context->GamepadConnected ? Controls::Gamepad : static_cast<Controls>(value));
    }
    // Releases TutorialControlsRoutine, which then ramps time back up. It comes last, after the
    // car has its new controls.
    state.waitingForControls = false;
}

}  // namespace zephrin
