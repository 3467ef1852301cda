#include "race/scoring/SlowMotionController.h"

#include "core/messages/DataRouter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "race/scoring/SlowmoStates.h"
#include "race/scoring/TimeScaleControl.h"

#include <string>

namespace zephrin {

namespace {

constexpr float kReportPeriodSec = 0.2f;
constexpr int32_t kSoundPriority = 10;
// The headless audio keeps only a clip's description; its true length is not known here.
constexpr float kClipLengthSec = 1.0f;

SlowmoRuntime runtime;

engine::Ref<engine::AudioSource> CreateSoundObject(const std::string& name, const ClipName& clip) {
    engine::GameObject& object = engine::GameObject::Create(name);
    engine::DontDestroyOnLoad(object);
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.loop = false;
    source.priority = kSoundPriority;
    if (!clip.empty()) {
        source.clip = engine::AudioClip::Create(clip, kClipLengthSec);
    }
    return engine::Ref<engine::AudioSource>(source);
}

void StopAndDetach(const engine::Ref<engine::AudioSource>& source, bool stop) {
    if (!source) {
        return;
    }
    if (stop) {
        source->Stop();
    }
    source->transform().SetParent(nullptr);
}

bool InSlowMotion() {
    return runtime.current == &runtime.rampIn || runtime.current == &runtime.active ||
           runtime.current == &runtime.rampOut;
}

}  // namespace

SlowmoRuntime& SlowMotionController::Runtime() {
    return runtime;
}

void SlowMotionController::Initialize(const SlowmoSettings& settings,
                                      engine::Ref<engine::Component> taskHost) {
    runtime.settings = settings;
    runtime.taskHost = taskHost;
    TimeScaleControl::Initialize();
    if (runtime.initialized) {
        return;
    }
    runtime.initialized = true;
    runtime.current = &runtime.recharge;
    runtime.startSource = CreateSoundObject("SlowmoStartAudioSource", settings.startAudio);
    runtime.endSource = CreateSoundObject("SlowmoEndAudioSource", settings.endAudio);
    DataRouter::Publish(DataType::Sound_Effect_Register, runtime.startSource);
    DataRouter::Publish(DataType::Sound_Effect_Register, runtime.endSource);
    DataRouter::Subscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&OnIntroActivated>());
    DataRouter::Subscribe(DataType::StateRacePlay_Activated, ObserverCallback::Bind<&OnPlayActivated>());
    DataRouter::Subscribe(DataType::StateRacePlay_Deactivated, ObserverCallback::Bind<&OnPlayDeactivated>());
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&OnAbort>());
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&OnAbort>());
}

SlowMotionController::Phase SlowMotionController::CurrentPhase() {
    if (runtime.current == &runtime.ready) {
        return Phase::Ready;
    }
    if (runtime.current == &runtime.rampIn) {
        return Phase::RampIn;
    }
    if (runtime.current == &runtime.active) {
        return Phase::Active;
    }
    if (runtime.current == &runtime.rampOut) {
        return Phase::RampOut;
    }
    return Phase::Recharge;
}

float SlowMotionController::RechargeTime() {
    return runtime.rechargeTime;
}
float SlowMotionController::RemainingTime() {
    return runtime.remainingTime;
}
bool SlowMotionController::IsRunning() {
    return runtime.routine.IsRunning();
}

void SlowMotionController::Step(float seconds) {
    runtime.current->Step(seconds);
}

void SlowMotionController::OnButton() {
    runtime.current->OnButton();
}

void SlowMotionController::ResetForTests() {
    if (runtime.buttonSubscribed) {
        DataRouter::Unsubscribe(DataType::UI_Race_Slowmo, ObserverCallback::Bind<&OnButton>());
    }
    if (runtime.initialized) {
        DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated,
                                ObserverCallback::Bind<&OnIntroActivated>());
        DataRouter::Unsubscribe(DataType::StateRacePlay_Activated,
                                ObserverCallback::Bind<&OnPlayActivated>());
        DataRouter::Unsubscribe(DataType::StateRacePlay_Deactivated,
                                ObserverCallback::Bind<&OnPlayDeactivated>());
        DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&OnAbort>());
        DataRouter::Unsubscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&OnAbort>());
    }
    runtime.settings = SlowmoSettings{};
    runtime.taskHost = {};
    runtime.startSource = {};
    runtime.endSource = {};
    runtime.current = &runtime.recharge;
    runtime.rechargeTime = runtime.rampInTime = runtime.holdTime = runtime.rampOutTime = 0.0f;
    runtime.remainingTime = runtime.throttle = 0.0f;
    runtime.startScale = runtime.rampOutStartScale = 1.0f;
    runtime.routine = {};
    runtime.initialized = false;
    runtime.buttonSubscribed = false;
}

engine::Task SlowMotionController::FrameRoutine() {
    while (true) {
        co_await engine::NextFrame{};
        Step(engine::Time::unscaledDeltaTime());
    }
}

void SlowMotionController::OnIntroActivated() {
    TimeScaleControl::Reset();
    runtime.rechargeTime = 0.0f;
    runtime.holdTime = 0.0f;
    runtime.throttle = 0.0f;
    PublishAmount(0.0f);
    SwitchTo(Phase::Recharge);
    DataRouter::Publish(DataType::Race_SlowmoRestored, false);
}

void SlowMotionController::OnPlayActivated() {
    if (!runtime.taskHost) {
        engine::Log::Error("SlowMotionController: no task host; the slow motion does not run");
    } else if (!runtime.routine.IsRunning()) {
        runtime.routine = runtime.taskHost->StartTask(FrameRoutine(), "SlowMotionController");
    }
    if (!runtime.buttonSubscribed) {
        DataRouter::Subscribe(DataType::UI_Race_Slowmo, ObserverCallback::Bind<&OnButton>());
        runtime.buttonSubscribed = true;
    }
}

void SlowMotionController::OnPlayDeactivated() {
    if (runtime.routine.IsRunning() && runtime.taskHost) {
        runtime.taskHost->StopTask(runtime.routine);
    }
    runtime.routine = {};
    if (runtime.buttonSubscribed) {
        DataRouter::Unsubscribe(DataType::UI_Race_Slowmo, ObserverCallback::Bind<&OnButton>());
        runtime.buttonSubscribed = false;
    }
}

// Every phase after the button has announced Race_SlowmoActivated, so each of them answers with the
// deactivation; the hold alone would leave the screen showing a slow motion through a ramp.
void SlowMotionController::OnAbort() {
    const bool inSlowMotion = InSlowMotion();
    if (inSlowMotion) {
        DataRouter::Publish(DataType::Race_SlowmoDeactivated, int32_t{0});
    }
    runtime.rechargeTime = 0.0f;
    StopAndDetach(runtime.startSource, inSlowMotion);
    StopAndDetach(runtime.endSource, inSlowMotion);
}

void SlowMotionController::SwitchTo(Phase phase) {
    switch (phase) {
        case Phase::Recharge:
            runtime.current = &runtime.recharge;
            break;
        case Phase::Ready:
            runtime.current = &runtime.ready;
            break;
        case Phase::RampIn:
            runtime.current = &runtime.rampIn;
            break;
        case Phase::Active:
            runtime.current = &runtime.active;
            break;
        case Phase::RampOut:
            runtime.current = &runtime.rampOut;
            break;
    }
}

void SlowMotionController::Report(float seconds, float value) {
    runtime.throttle += seconds;
    if (runtime.throttle >= kReportPeriodSec) {
        runtime.throttle -= kReportPeriodSec;
        PublishAmount(value);
    }
}

void SlowMotionController::PublishAmount(float value) {
    DataRouter::Publish(DataType::Race_SlowmoAmountUpdate, value);
}

void SlowMotionController::PlayStartSound() {
    if (runtime.startSource) {
        runtime.startSource->Play();
    }
}

void SlowMotionController::PlayEndSound() {
    if (runtime.endSource) {
        runtime.endSource->Play();
    }
}

}  // namespace zephrin
