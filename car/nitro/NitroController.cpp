/*
 * Runs the player's nitro as a small state machine that charges, waits when full and burns while
 * the gas is held. One file-wide runtime object holds the settings, amount, car, sounds, flames
 * and current state, and both the state classes and the controller work on it. Race events drive
 * it: a new player car is picked up, the intro empties the amount, play starts a task that steps
 * the current state once per frame, and leaving the race lets the car go. Initialize has to run
 * first, because it creates the sounds and flames and subscribes to those events. Changes of the
 * amount and of the burning state go out through DataRouter.
 */
#include "car/nitro/NitroController.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zephrin {

/// One state of the nitro: what a frame and a press of the button do.
class INitroState {
public:
    virtual ~INitroState() = default;
    virtual void Step(float dtSec) = 0;
    virtual void Press() = 0;
};

/// Charging up to the full amount; a press starts nitro early once the activation amount is reached.
class NitroChargingState final : public INitroState {
public:
    void Step(float dtSec) override;
    void Press() override;
};

/// Burning the amount while the gas is held.
class NitroActiveState final : public INitroState {
public:
    void Step(float dtSec) override;
    // A press during a burn does nothing; the burn ends through Step, on an empty amount or a
    // released gas.
    void Press() override {}
};

/// Full: a press starts nitro.
class NitroReadyState final : public INitroState {
public:
    void Step(float) override {}
    void Press() override;
};

namespace {

constexpr float kPublishPeriodSec = 0.2f;
constexpr int32_t kSoundPriority = 10;
// The headless audio keeps only a clip's description; its true length is not known here.
constexpr float kClipLengthSec = 1.0f;

// Everything the nitro remembers between frames and events. The current pointer refers to a member
// of the same object, so a copy of this struct would still point into the one it was copied from.
struct NitroRuntime {
    NitroSettings settings;
    engine::Ref<engine::Component> host;
    engine::Ref<CarController> car;
    float amount = 0.0f;
    NitroChargingState charging;
    NitroActiveState active;
    NitroReadyState ready;
    INitroState* current = &charging;
    engine::Ref<engine::AudioSource> startSource;
    engine::Ref<engine::AudioSource> activeSource;
    engine::Ref<engine::AudioSource> endSource;
    std::vector<engine::Ref<engine::ParticleSystem>> flames;
    float publishTimerSec = 0.0f;
    engine::TaskHandle routine;
    bool initialized = false;
    // Tells whether the button callback is registered, so that it is neither added twice nor
    // removed without having been added.
    bool buttonSubscribed = false;
};

NitroRuntime runtime;

// Builds a sound source on its own object that outlives scene changes, so it can serve one race
// after another. An empty clip name still gives a source, just without a clip.
engine::Ref<engine::AudioSource> CreateSoundObject(const std::string& name, const ClipName& clip, bool loop) {
    engine::GameObject& object = engine::GameObject::Create(name);
    engine::DontDestroyOnLoad(object);
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.loop = loop;
    source.priority = kSoundPriority;
    source.spatialBlend = 1.0f;
    source.dopplerLevel = 1.0f;
    source.minDistance = 8.0f;
    source.maxDistance = 250.0f;
    if (!clip.empty()) {
        source.clip = engine::AudioClip::Create(clip, kClipLengthSec);
    }
    return engine::Ref<engine::AudioSource>(source);
}

// Builds a flame that stays off until Activate places it on a car.
engine::Ref<engine::ParticleSystem> CreateFlame(const std::string& templateName) {
    engine::GameObject& object = engine::GameObject::Create(templateName.empty() ? "NitroExhaustFlame" : templateName);
    engine::DontDestroyOnLoad(object);
    auto& flame = object.AddComponent<engine::ParticleSystem>();
    flame.playOnAwake = false;
    flame.Stop(true);
    return engine::Ref<engine::ParticleSystem>(flame);
}

void Play(const engine::Ref<engine::AudioSource>& source) {
    if (source && source->isActiveAndEnabled()) {
        source->Play();
    }
}

void Stop(const engine::Ref<engine::AudioSource>& source) {
    if (source) {
        source->Stop();
    }
}

// Takes the source off the car so that it does not go away with it, then marks its object again to
// outlive scene changes.
void Unparent(const engine::Ref<engine::AudioSource>& source) {
    if (source) {
        source->transform().SetParent(nullptr);
        engine::DontDestroyOnLoad(source->gameObject());
    }
}

// Without a car this is false, so a burn whose car has gone ends on the next step.
bool GasHeld() { return runtime.car && runtime.car->gasInput > 0.0f; }

}  // namespace

// ---- States ----------------------------------------------------------------------------------------

void NitroChargingState::Step(float dtSec) {
    const float full = static_cast<float>(runtime.settings.amount);
    // The test comes before the increase, so the amount can pass full for one frame. With full at
    // 100 and a restoration of 10 per second, a step of 0.1 s takes 99.5 to 100.5; the next step
    // sets it to exactly 100, publishes that and switches to Ready.
    if (runtime.amount >= full) {
        runtime.amount = full;
        NitroController::PublishAmount();
        NitroController::SwitchTo(NitroController::State::Ready);
        return;
    }
    runtime.amount += runtime.settings.restoration * dtSec;
    NitroController::RunPublishTimer(dtSec);
}

void NitroChargingState::Press() {
    // An early start needs both the gas and the activation amount; otherwise the press is answered
    // with the end sound alone.
    if (GasHeld() && runtime.amount >= static_cast<float>(runtime.settings.activationAmount)) {
        NitroController::Activate();
        return;
    }
    Play(runtime.endSource);
}

void NitroActiveState::Step(float dtSec) {
    runtime.amount -= runtime.settings.consumption * dtSec;
    // Releasing the gas ends the burn but keeps what is left, so charging goes on from there.
    if (runtime.amount <= 0.0f || !GasHeld()) {
        // The last step can overshoot below zero, for example 0.3 minus 0.5. The amount is
        // corrected before Deactivate because Deactivate publishes it.
        runtime.amount = std::max(runtime.amount, 0.0f);
        NitroController::Deactivate();
        return;
    }
    NitroController::RunPublishTimer(dtSec);
}

// The gas is not looked at here; if it is not held, the next step of the active state ends the
// burn.
void NitroReadyState::Press() { NitroController::Activate(); }

// ---- Controller ------------------------------------------------------------------------------------

void NitroController::Initialize(const NitroSettings& settings, engine::Ref<engine::Component> host) {
    runtime.settings = settings;
    runtime.host = host;
    // A repeated call takes over the new settings and host but keeps the sounds, flames and
    // subscriptions of the first one. A changed flame count or sound name therefore has no effect
    // on a second call.
    if (runtime.initialized) {
        return;
    }
    runtime.initialized = true;
    runtime.current = &runtime.charging;
    runtime.startSource = CreateSoundObject("NitroStartAudioSource", settings.startAudio, false);
    runtime.activeSource = CreateSoundObject("NitroActiveAudioSource", settings.activeAudio, true);
    runtime.endSource = CreateSoundObject("NitroEndAudioSource", settings.endAudio, false);
    DataRouter::Publish(DataType::Sound_Effect_Register, runtime.startSource);
    DataRouter::Publish(DataType::Sound_Effect_Register, runtime.activeSource);
    DataRouter::Publish(DataType::Sound_Effect_Register, runtime.endSource);
    // A count of zero or less creates no flames, and nitro then burns without them.
    for (int32_t index = 0; index < settings.flamesCount; ++index) {
        runtime.flames.push_back(CreateFlame(settings.exhaustFlame));
    }
    // ResetForTests removes these same subscriptions one by one, so a new one here needs its
    // counterpart there.
    DataRouter::Subscribe(DataType::RacePlayerInstantiated, ObserverCallback::Bind<&OnPlayerInstantiated>());
    DataRouter::Subscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&OnIntroActivated>());
    DataRouter::Subscribe(DataType::StateRacePlay_Activated, ObserverCallback::Bind<&OnPlayActivated>());
    DataRouter::Subscribe(DataType::StateRacePlay_Deactivated, ObserverCallback::Bind<&OnPlayDeactivated>());
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&OnRaceLeft>());
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&OnRaceLeft>());
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&OnRaceLeft>());
}

// The state is read from the pointer itself, so there is no second variable that could disagree
// with it.
NitroController::State NitroController::CurrentState() {
    if (runtime.current == &runtime.active) {
        return State::Active;
    }
    return runtime.current == &runtime.ready ? State::Ready : State::Charging;
}

float NitroController::Amount() { return runtime.amount; }
CarController* NitroController::Car() { return runtime.car.Get(); }
const std::vector<engine::Ref<engine::ParticleSystem>>& NitroController::Flames() { return runtime.flames; }
bool NitroController::IsRunning() { return runtime.routine.IsRunning(); }
void NitroController::Step(float dtSec) { runtime.current->Step(dtSec); }
void NitroController::Press() { runtime.current->Press(); }

void NitroController::ResetForTests() {
    // The two flags decide what has to be unsubscribed, so this must come before they are cleared
    // below.
    if (runtime.buttonSubscribed) {
        DataRouter::Unsubscribe(DataType::UI_Race_Nitro, ObserverCallback::Bind<&Press>());
    }
    if (runtime.initialized) {
        DataRouter::Unsubscribe(DataType::RacePlayerInstantiated, ObserverCallback::Bind<&OnPlayerInstantiated>());
        DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&OnIntroActivated>());
        DataRouter::Unsubscribe(DataType::StateRacePlay_Activated, ObserverCallback::Bind<&OnPlayActivated>());
        DataRouter::Unsubscribe(DataType::StateRacePlay_Deactivated, ObserverCallback::Bind<&OnPlayDeactivated>());
        DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&OnRaceLeft>());
        DataRouter::Unsubscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&OnRaceLeft>());
        DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&OnRaceLeft>());
    }
    runtime.settings = NitroSettings{};
    runtime.host = {};
    runtime.car = {};
    runtime.amount = 0.0f;
    runtime.current = &runtime.charging;
    runtime.startSource = runtime.activeSource = runtime.endSource = {};
    runtime.flames.clear();
    runtime.publishTimerSec = 0.0f;
    runtime.routine = {};
    runtime.initialized = false;
    runtime.buttonSubscribed = false;
}

engine::Task NitroController::FrameRoutine() {
    while (true) {
        // Waiting comes first, so the initial step falls in the frame after the start and the task
        // yields on every round of the endless loop.
        co_await engine::NextFrame{};
        Step(engine::Time::deltaTime());
    }
}

void NitroController::OnPlayerInstantiated() {
    // The sounds are then hung at the car's origin so that they move with it. An empty reference
    // leaves them where they are.
    runtime.car = DataRouter::GetData<engine::Ref<CarController>>(DataType::RacePlayerInstantiated);
    if (!runtime.car) {
        return;
    }
    for (const engine::Ref<engine::AudioSource>& source :
         {runtime.startSource, runtime.activeSource, runtime.endSource}) {
        if (source) {
            source->transform().SetParent(&runtime.car->transform(), false);
            source->transform().SetLocalPosition(engine::Vector3::zero);
        }
    }
}

void NitroController::OnIntroActivated() {
    // Each intro starts from an empty nitro, and publishing at once lets listeners show zero
    // before play begins.
    runtime.amount = 0.0f;
    runtime.publishTimerSec = 0.0f;
    PublishAmount();
    SwitchTo(State::Charging);
}

void NitroController::OnPlayActivated() {
    if (!runtime.host) {
        engine::Log::Error("NitroController: no task host; the nitro does not charge");
    } else if (!runtime.routine.IsRunning()) {
        runtime.routine = runtime.host->StartTask(FrameRoutine(), "NitroController");
    }
    if (!runtime.buttonSubscribed) {
        DataRouter::Subscribe(DataType::UI_Race_Nitro, ObserverCallback::Bind<&Press>());
        runtime.buttonSubscribed = true;
    }
}

// Halts the frame steps and ignores the button, but keeps the amount and the current state, so a
// later activation of play carries on from there.
void NitroController::OnPlayDeactivated() {
    if (runtime.routine.IsRunning() && runtime.host) {
        runtime.host->StopTask(runtime.routine);
    }
    runtime.routine = {};
    if (runtime.buttonSubscribed) {
        DataRouter::Unsubscribe(DataType::UI_Race_Nitro, ObserverCallback::Bind<&Press>());
        runtime.buttonSubscribed = false;
    }
}

// Restart, end or exit: a burning nitro is put out at once, and the car is let go.
void NitroController::OnRaceLeft() {
    // Unlike Deactivate, this path silences all three sounds, plays no end sound and publishes no
    // amount. It has to run before the car reference is cleared below, because ResetNitro needs
    // the car.
    if (CurrentState() == State::Active) {
        if (runtime.car) {
            runtime.car->ResetNitro();
        }
        StopFlames();
        Stop(runtime.startSource);
        Stop(runtime.activeSource);
        Stop(runtime.endSource);
        DataRouter::Publish(DataType::Race_NitroDeactivated, int32_t{0});
        SwitchTo(State::Charging);
    }
    runtime.car = {};
    runtime.amount = 0.0f;
    Unparent(runtime.startSource);
    Unparent(runtime.activeSource);
    Unparent(runtime.endSource);
}

void NitroController::Activate() {
    CarController* car = runtime.car.Get();
    // Without a car nothing happens at all: no state change, no sound and no message.
    if (car == nullptr) {
        return;
    }
    car->SetNitro(runtime.settings.torqueKoeff, runtime.settings.cutKoeff, runtime.settings.gearSpeedKoef);
    // One flame per exhaust point while flames last; further points stay dark.
    const std::size_t count = std::min(car->exhaustGas.size(), runtime.flames.size());
    for (std::size_t index = 0; index < count; ++index) {
        const engine::Ref<engine::ParticleSystem>& point = car->exhaustGas[index];
        const engine::Ref<engine::ParticleSystem>& flame = runtime.flames[index];
        if (!point || !flame) {
            continue;
        }
        engine::Transform& flameTransform = flame->transform();
        // The flame is parented to the car first and then given the exhaust point's world position
        // and rotation, so it starts at the exhaust and follows the car. Parenting without keeping
        // the world pose would move it again if it came last.
        flameTransform.SetParent(&car->transform(), false);
        flameTransform.SetPosition(point->transform().position());
        flameTransform.SetRotation(point->transform().rotation());
        flame->Play();
    }
    Play(runtime.startSource);
    Play(runtime.activeSource);
    SwitchTo(State::Active);
    // The first amount update of the burn follows a full publishing period later.
    runtime.publishTimerSec = 0.0f;
    DataRouter::Publish(DataType::Race_NitroActivated, runtime.settings.fovKoeff);
}

void NitroController::Deactivate() {
    // The amount is published right away instead of at the next period, so listeners see where the
    // burn stopped. The car may be missing here, since a lost car also ends a burn.
    SwitchTo(State::Charging);
    runtime.publishTimerSec = 0.0f;
    PublishAmount();
    if (runtime.car) {
        runtime.car->ResetNitro();
    }
    StopFlames();
    Stop(runtime.activeSource);
    Play(runtime.endSource);
    DataRouter::Publish(DataType::Race_NitroDeactivated, int32_t{0});
}

// Only the pointer changes. The state objects live in the runtime object, so a state may switch
// away from itself in the middle of its own Step or Press.
void NitroController::SwitchTo(State state) {
    switch (state) {
        case State::Charging:
            runtime.current = &runtime.charging;
            break;
        case State::Active:
            runtime.current = &runtime.active;
            break;
        case State::Ready:
            runtime.current = &runtime.ready;
            break;
    }
}

void NitroController::RunPublishTimer(float dtSec) {
    runtime.publishTimerSec += dtSec;
    if (runtime.publishTimerSec >= kPublishPeriodSec) {
        // Subtracting the period keeps the remainder, so updates average one per 0.2 s: 0.19 plus
        // a frame of 0.03 publishes and leaves 0.02. A frame of 0.5 publishes once and leaves 0.3,
        // so the next frame publishes again.
        runtime.publishTimerSec -= kPublishPeriodSec;
        PublishAmount();
    }
}

// Listeners receive the raw amount, not a share of the full one.
void NitroController::PublishAmount() { DataRouter::Publish(DataType::Race_NitroAmountUpdate, runtime.amount); }

void NitroController::StopFlames() {
    for (const engine::Ref<engine::ParticleSystem>& flame : runtime.flames) {
        if (flame) {
            // Each flame is taken off the car before it is stopped, for the same reason as the
            // sounds in Unparent, and can be attached again by the next Activate.
            flame->transform().SetParent(nullptr);
            engine::DontDestroyOnLoad(flame->gameObject());
            flame->Stop();
        }
    }
}

}  // namespace zephrin
