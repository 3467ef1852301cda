/*
 * Drives the lens of the current camera from the acceleration input and keeps the image effects in
 * line with the settings. StartFov picks an updater and starts a task; speed messages feed
 * fovInput_, and StepFov turns it into a target that the lens eases towards, until StopFov ends
 * both. Nitro and the confiner only change factors, which the next step picks up. The effects half
 * works on private copies of the two profiles, with motionBlur_ pointing into the one in use.
 */
#include "camera/CamFovLaw.h"
#include "camera/CamManager.h"

#include "camera/components/RectTransformConfiner.h"
#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrectionRamp.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/time/Time.h"

#include <utility>

namespace zephrin {

// ---- Input and task --------------------------------------------------------------------------

void CamManager::StopFov() {
    // The flag lets StopFov run repeatedly, or before any StartFov, without a stray unsubscribe.
    if (fovSubscribed_) {
        DataRouter::Unsubscribe(DataType::RaceSpeedDelta,
                                ObserverCallback::Bind<&CamManager::OnRaceSpeedDelta>(this));
        fovSubscribed_ = false;
    }
    StopTask(fovTask_);
    fovTask_ = {};
    fovUpdater_ = FovUpdater::None;
}

// Expects StopFov to have run. Otherwise the handle of the running task is overwritten, and two
// tasks would step the lens in each frame.
void CamManager::StartFov(FovUpdater updater) {
    fovInput_ = 0.0f;
    fovUpdater_ = updater;
    // On an inactive object no task starts, but the updater and the subscription are still set, so
    // input keeps arriving and StepFov can be called directly.
    if (gameObject().activeInHierarchy()) {
        fovTask_ = StartTask(FovUpdateTask(), "FovUpdateTask");
    }
    DataRouter::Subscribe(DataType::RaceSpeedDelta,
                          ObserverCallback::Bind<&CamManager::OnRaceSpeedDelta>(this));
    fovSubscribed_ = true;
}

void CamManager::OnRaceSpeedDelta() {
    if (fovUpdater_ == FovUpdater::None) {
        return;
    }
    const float delta = DataRouter::GetData<float>(DataType::RaceSpeedDelta);
    // Smooths over the fixed step, not the frame time, which assumes one message per physics step.
    fovInput_ = CamFovLaw::SmoothInput(fovInput_, delta, engine::Time::fixedDeltaTime(), fovInputSmoothTime);
}

// Loops until StopFov stops it. Frames with zero delta time, as in a pause, leave the lens
// untouched.
engine::Task CamManager::FovUpdateTask() {
    while (true) {
        const float dt = engine::Time::deltaTime();
        if (dt > 0.0f) {
            StepFov(dt);
        }
        co_await engine::NextFrame{};
    }
}

float CamManager::EvaluateFovCurve(const engine::AnimationCurve& curve, float x) const {
    // Without a car the speed is empty, not 0, so the law can tell no car from a standing one.
    const std::optional<float> speed = car_ ? std::optional<float>(car_->speed) : std::nullopt;
    return CamFovLaw::EvaluateCurve(curve, x, accelMult, &speedFovInfluence, speed);
}

void CamManager::StepFov(float deltaTime) {
    const engine::AnimationCurve* curve = nullptr;
    float typeFactor = 1.0f;
    // The player's setting scales every updater except Orbit, which replaces it with the confiner
    // factor.
    float thirdFactor = SettingsController::FOV();
    // Own rigs write the main camera's lens directly. Virtual cameras must write their own,
    // because the brain copies the live rig's lens to the main camera and would overwrite a direct
    // change.
    float* lens = Cam ? &Cam->fieldOfView : nullptr;
    switch (fovUpdater_) {
        case FovUpdater::None:
            return;
        case FovUpdater::Fixed:
            curve = &fixedFov;
            typeFactor = fixedFovKoef;
            break;
        case FovUpdater::Cockpit:
            curve = &cockpitFov;
            typeFactor = cockpitFovKoef;
            break;
        case FovUpdater::Wheel:
            curve = &wheelFov;
            typeFactor = wheelFovKoef;
            break;
        case FovUpdater::Orbit:
            curve = &orbitFov;
            typeFactor = orbitFovKoef;
            thirdFactor = confinerFovFactor_;
            lens = orbitRig ? &orbitRig->lens.fieldOfView : nullptr;
            break;
        case FovUpdater::RigRace:
            curve = &raceRigFov;
            typeFactor = raceRigFovKoef;
            lens = raceRig ? &raceRig->lens.fieldOfView : nullptr;
            break;
        case FovUpdater::RigRace2:
            curve = &raceRigFov;
            typeFactor = raceRigFovKoef;
            lens = race2Rig ? &race2Rig->lens.fieldOfView : nullptr;
            break;
        case FovUpdater::FollowTarget:
            curve = &followTargetRigFov;
            typeFactor = followTargetRigFovkoef;
            lens = followTargetRig ? &followTargetRig->lens.fieldOfView : nullptr;
            break;
    }
    if (lens == nullptr) {
        return;
    }
    // The factors multiply: a curve value of 60 with a nitro factor of 1.1 and the other two at 1
    // gives a target of 66 degrees. The lens only moves part of the way there in one step.
    const float target = EvaluateFovCurve(*curve, fovInput_) * nitroFovFactor_ * typeFactor * thirdFactor;
    *lens = CamFovLaw::Approach(*lens, target, fovLerpT, deltaTime);
}

// The message carries the factor itself. Only the target jumps; the lens still eases through
// StepFov, and does so again when the factor returns to 1.
void CamManager::OnNitroActivated() {
    nitroFovFactor_ = DataRouter::GetData<float>(DataType::Race_NitroActivated);
}

void CamManager::OnNitroDeactivated() {
    nitroFovFactor_ = 1.0f;
}

// Stored whichever updater is running, so the orbit lens finds the latest value when it starts.
void CamManager::OnConfinerRectChanged() {
    confinerFovFactor_ = DataRouter::GetData<ConfinerRect>(DataType::UI_Confiner_RectChanged).second;
}

// ---- Image effects ---------------------------------------------------------------------------

void CamManager::SubscribeImageEffects() {
    // Kept as a signed 64-bit value so that -1 can mean no handler.
    graphicsFilterHandler_ =
        static_cast<int64_t>(SettingsController::AddGraphicsFilterChanged([this] { ApplyGraphicsFilter(); }));
    DataRouter::Subscribe(DataType::Settings_MotionBlur,
                          ObserverCallback::Bind<&CamManager::OnSettingsMotionBlur>(this));
    // The handler hears only later changes, so the current filter is applied once by hand.
    ApplyGraphicsFilter();
    imageEffectLayer_ = engine::Ref<engine::PostProcessLayer>(GetComponent<engine::PostProcessLayer>());
    // Without a layer only the anti-aliasing part is skipped; the filter and motion blur handlers
    // stay subscribed.
    if (!imageEffectLayer_) {
        engine::Log::Warning("CamManager.Subscribe: PostProcessLayer not found");
        return;
    }
    imageEffectLayer_->antialiasingMode =
        static_cast<engine::PostProcessLayer::Antialiasing>(SettingsController::AntiAliasing());
    DataRouter::Subscribe(DataType::UI_Settings_AntiAliasing,
                          ObserverCallback::Bind<&CamManager::OnSettingsAntiAliasing>(this));
}

void CamManager::UnsubscribeImageEffects() {
    if (graphicsFilterHandler_ >= 0) {
        SettingsController::RemoveGraphicsFilterChanged(
            static_cast<SettingsController::EventHandle>(graphicsFilterHandler_));
        graphicsFilterHandler_ = -1;
    }
    DataRouter::Unsubscribe(DataType::Settings_MotionBlur,
                            ObserverCallback::Bind<&CamManager::OnSettingsMotionBlur>(this));
    DataRouter::Unsubscribe(DataType::UI_Settings_AntiAliasing,
                            ObserverCallback::Bind<&CamManager::OnSettingsAntiAliasing>(this));
}

void CamManager::OnSettingsAntiAliasing() {
    if (imageEffectLayer_) {
        imageEffectLayer_->antialiasingMode =
            static_cast<engine::PostProcessLayer::Antialiasing>(SettingsController::AntiAliasing());
    }
}

void CamManager::OnSettingsMotionBlur() {
    SetMotionBlur(SettingsController::MotionBlur());
}

void CamManager::ApplyGraphicsFilter() {
    // Any setting other than 1 counts as 0, the cinematic profile, which keeps the index inside
    // the two-element profileCopies_.
    const int32_t filter = SettingsController::GraphicsFilter() == 1 ? 1 : 0;
    const std::shared_ptr<engine::PostProcessProfile>& source =
        filter == 1 ? realisticProfile : cinematicProfile;
    if (!postProcessVolume || !source || !colorCorrectionRamp) {
        engine::Log::Error("CamManager: graphics filter references are not assigned.");
        return;
    }
    // Each copy is made on first use and reused after that, so switching back and forth clones a
    // profile once. The overrides below then change the copy and leave the assigned profile as it
    // was.
    std::shared_ptr<engine::PostProcessProfile>& copy = profileCopies_[static_cast<std::size_t>(filter)];
    if (!copy) {
        copy = std::make_shared<engine::PostProcessProfile>(source->name);
        for (const auto& effect : source->settings()) {
            copy->AddSettings(effect->Clone());
        }
    }
    postProcessVolume->profile = copy;
    colorCorrectionRamp->SetEnabled(filter == 1);
    // Has to be looked up again on every filter change, as the pointer belongs to the copy now in
    // use. It is null when the profile has no motion blur, and SetMotionBlur then does nothing.
    motionBlur_ = copy->TryGetSettings<engine::MotionBlur>();
    if (motionBlur_ != nullptr) {
        SetMotionBlur(SettingsController::MotionBlur());
    } else {
        engine::Log::Warning("CamManager: MotionBlur not found in graphics filter.");
    }
    if (auto* vignette = copy->TryGetSettings<engine::Vignette>()) {
        vignette->enabled.Override(true);
    }
    if (auto* grading = copy->TryGetSettings<engine::ColorGrading>()) {
        grading->enabled.Override(true);
    }
}

void CamManager::SetMotionBlur(bool on) {
    if (motionBlur_ == nullptr) {
        return;
    }
    motionBlur_->enabled.Override(on);
    // Switching off also drops the motion vector flag from the camera; switching on does not set
    // it here.
    if (!on && Cam) {
        Cam->depthTextureMode &= ~engine::kDepthTextureMotionVectors;
    }
}

void CamManager::ClearMotionVectorsBeforeRender() {
    if (!Cam || SettingsController::MotionBlur()) {
        return;
    }
    const engine::PostProcessLayer* layer = imageEffectLayer_.Get();
    // With motion blur off, the flag survives only while an active layer still asks for motion
    // vectors, as temporal anti-aliasing does.
    const bool layerWantsVectors = layer != nullptr && layer->isActiveAndEnabled() &&
                                   (layer->cameraDepthFlags() & engine::kDepthTextureMotionVectors) != 0;
    if (!layerWantsVectors) {
        Cam->depthTextureMode &= ~engine::kDepthTextureMotionVectors;
    }
}

// The volume lets go of its copy and motionBlur_ is cleared before the copies are freed, so the
// raw pointer never outlives the profile it points into.
void CamManager::ReleaseProfiles() {
    if (postProcessVolume) {
        postProcessVolume->profile.reset();
    }
    motionBlur_ = nullptr;
    profileCopies_ = {};
}

}  // namespace zephrin
