/*
 * Runs the camera sequences around the race: the intro, play, pause and finish states, the
 * upside-down and crash override, photo mode and the menu entry shot. DataRouter messages reach
 * the handlers, which update shared flags such as overrideActive_ and crashCameraActive_, then
 * either call SwitchCamera or set up a rig directly and publish the change themselves. Work that
 * outlasts a frame runs in tasks whose handles are kept, so a later sequence can stop them. Values
 * borrowed from a driven rig or from the brain are saved first and put back once the blend has
 * ended.
 */
#include "camera/CamManager.h"

#include "camera/components/AimPovTransitionBySignal.h"
#include "camera/components/CameraTarget.h"
#include "camera/components/RectTransformConfiner.h"
#include "camera/extensions/SplineLateralLock.h"
#include "camera/roadside/MainFixedCam.h"
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "core/messages/DataRouter.h"
#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/Composer.h"
#include "engine/camerarig/NoiseStage.h"
#include "engine/camerarig/PovAim.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

constexpr float kWreckDelaySec = 0.2f;
constexpr float kUpsideDownHoldSec = 2.0f;
// Compared with the dot product of the car's up axis and world up: -0.5 is a tilt of 120 degrees,
// 0.5 one of 60. Between the two the current camera stays, so a car resting on its side at 0
// causes no switching.
constexpr float kUpsideDownUp = -0.5f;
constexpr float kUprightUp = 0.5f;
constexpr float kPovWatchWaitSec = 0.3f;
constexpr float kPovTurnDegrees = 5.0f;
constexpr int kBlendStartFrames = 10;

engine::Quaternion LookFromTo(engine::Vector3 from, engine::Vector3 to) {
    const engine::Vector3 direction = to - from;
    return direction.sqrMagnitude() > 0.0f ? engine::Quaternion::LookRotation(direction, engine::Vector3::up)
                                           : engine::Quaternion::identity;
}

}  // namespace

std::vector<std::pair<DataType, ObserverCallback>> CamManager::Subscriptions() {
    using PlayHandler = void (CamManager::*)();
    return {
        {DataType::UI_RaceCameraSwitch, ObserverCallback::Bind<&CamManager::OnUiRaceCameraSwitch>(this)},
        {DataType::UI_RaceLookBack, ObserverCallback::Bind<&CamManager::OnUiRaceLookBack>(this)},
        {DataType::StateRacePause_Activated, ObserverCallback::Bind<&CamManager::OnPauseActivated>(this)},
        {DataType::StateRacePlay_Activated,
         ObserverCallback::Bind<static_cast<PlayHandler>(&CamManager::OnPlayActivated)>(this)},
        {DataType::StateRacePlay_Deactivated, ObserverCallback::Bind<&CamManager::OnPlayDeactivated>(this)},
        {DataType::StateRacePhoto_Activated, ObserverCallback::Bind<&CamManager::OnPhotoActivated>(this)},
        {DataType::StateRacePhoto_Deactivated, ObserverCallback::Bind<&CamManager::OnPhotoDeactivated>(this)},
        {DataType::Race_NitroActivated, ObserverCallback::Bind<&CamManager::OnNitroActivated>(this)},
        {DataType::Race_NitroDeactivated, ObserverCallback::Bind<&CamManager::OnNitroDeactivated>(this)},
        {DataType::StateRaceLoaded_Activated, ObserverCallback::Bind<&CamManager::OnRaceLoaded>(this)},
        {DataType::StateRaceIntro_CameraBlend, ObserverCallback::Bind<&CamManager::OnIntroCameraBlend>(this)},
        {DataType::UI_Confiner_RectChanged, ObserverCallback::Bind<&CamManager::OnConfinerRectChanged>(this)},
        {DataType::StateRacePostFinish_Activated,
         ObserverCallback::Bind<&CamManager::OnPostFinishActivated>(this)},
    };
}

void CamManager::Subscribe() {
    for (const auto& [key, callback] : Subscriptions()) {
        DataRouter::Subscribe(key, callback);
    }
}

void CamManager::NoteCut(std::string_view shot) {
    ++cutCount_;
    lastCut_ = std::string(shot);
}

// ---- Race states -----------------------------------------------------------------------------

void CamManager::OnRaceLoaded() {
    EndOverride(false);
    SetConfinerEnabled(true);
    fovInput_ = 0.0f;
    if (car_) {
        WarpRigTo(car_->transform().position());
    }
    SwitchCamera(CamTypes::RigIntro, true);
}

void CamManager::PlaceRaceIntroCamera(engine::Vector3 position) {
    if (!introRig) {
        return;
    }
    const engine::Vector3 carPosition = car_ ? car_->transform().position() : position;
    introRig->ForceCameraPosition(position, LookFromTo(position, carPosition));
    NoteCut(introRig->name());
    if (useMovingRoadsideRaceIntro) {
        BeginRoadsideDrive(*introRig, raceIntroRoadside.Get(), false);
    }
}

void CamManager::OnIntroCameraBlend() {
    RestoreRaceCamera(true);
}

void CamManager::OnPlayActivated() {
    OnPlayActivated(DataRouter::GetData<bool>(DataType::StateRacePlay_Activated));
}

void CamManager::OnPlayActivated(bool afterIntro) {
    playActive_ = true;
    if (afterIntro) {
        return;
    }
    // Pausing puts PhotoOrbit on screen without ending an override, so on resume the shot has to
    // be set up again: the crash shot if the car is still wrecked, the camera from before if it is
    // not, the follow shot for a car that had rolled over.
    if (crashCameraActive_) {
        const CarCrashDamage* damage = car_ ? car_->CrashDamage() : nullptr;
        if (damage == nullptr || !damage->IsWrecked()) {
            EndOverride(true);
        } else {
            StartCrashCamera();
        }
    } else if (overrideActive_) {
        SwitchCamera(CamTypes::RigFollowTarget, true);
    } else {
        RestoreRaceCamera(false);
    }
}

void CamManager::OnPlayDeactivated() {
    EndLookBack();
    playActive_ = false;
}

void CamManager::OnPauseActivated() {
    if (crashCameraActive_) {
        // StartCrashCamera switches the confiner off when there is no crash rig; the pause view
        // gets it back.
        SetConfinerEnabled(true);
    }
    if (currentType_ != CamTypes::PhotoOrbit) {
        // SwitchCamera would end an override here; the direct set-up keeps it alive for
        // OnPlayActivated to resume.
        SetUpPhotoOrbit();
        PublishCameraChanged(CamTypes::PhotoOrbit);
    }
}

void CamManager::OnPostFinishActivated() {
    EndOverride(false);
    SetConfinerEnabled(false);
    if (currentType_ == CamTypes::PhotoOrbit) {
        return;
    }
    // The brain must ignore the time scale before the rig changes, so the whole blend runs in real
    // time even when the race clock is slowed or stopped.
    BeginUnscaledBlend();
    SetUpPhotoOrbit();
    PublishCameraChanged(CamTypes::PhotoOrbit);
    brainRestoreTask_ = StartTask(BrainRestoreTask(), "BrainRestoreTask");
}

// ---- Upside-down and crash -------------------------------------------------------------------

void CamManager::CheckCarAttitude(float deltaTime) {
    if (!playActive_ || !car_) {
        return;
    }
    const float up = engine::Vector3::Dot(car_->transform().up(), engine::Vector3::up);
    const CarCrashDamage* damage = car_->CrashDamage();
    const bool wrecked = damage != nullptr && damage->IsWrecked();
    if (wrecked || up <= kUpsideDownUp) {
        // Look-back goes first, so that currentType_ is the camera from before it, not RigRear,
        // when it is saved in typeBeforeOverride_.
        EndLookBack();
    }
    if (!wrecked) {
        // Disarms the delay, so a wreck state that clears within 0.2 seconds never reaches the
        // crash camera and the next one waits in full.
        wreckDeadline_ = -1.0f;
        if (crashCameraActive_) {
            EndOverride(true);
        } else if (!overrideActive_) {
            if (up <= kUpsideDownUp && IsRaceType(currentType_) && IsAvailable(CamTypes::RigFollowTarget)) {
                upsideDownTimer_ = kUpsideDownHoldSec;
                typeBeforeOverride_ = currentType_;
                if (followLateralLock_ && Cam) {
                    followLateralLock_->Engage(Cam->transform().position(), carTransform_.Get());
                }
                overrideActive_ = true;
                SwitchCamera(CamTypes::RigFollowTarget, true);
            }
        } else {
            // Both conditions must hold to leave. A car that rolls over and is upright after 0.5
            // seconds keeps the follow shot for another 1.5; one still on its side after 2 seconds
            // keeps it until up reaches 0.5.
            upsideDownTimer_ = std::max(upsideDownTimer_ - deltaTime, 0.0f);
            if (up >= kUprightUp && upsideDownTimer_ == 0.0f) {
                EndOverride(true);
            }
        }
        return;
    }
    if (crashCameraActive_) {
        return;
    }
    const float now = engine::Time::time();
    // Negative means no delay is running. A wreck first seen at 10.0 sets 10.2, and calls before
    // that time return without starting the crash camera.
    if (wreckDeadline_ < 0.0f) {
        wreckDeadline_ = now + kWreckDelaySec;
    }
    if (now < wreckDeadline_) {
        return;
    }
    // When the follow shot is already on, typeBeforeOverride_ holds the camera from before the
    // roll and must not be replaced by RigFollowTarget.
    if (!overrideActive_) {
        typeBeforeOverride_ = currentType_;
    }
    if (followLateralLock_) {
        followLateralLock_->Release();
    }
    overrideActive_ = crashCameraActive_ = true;
    StartCrashCamera();
}

// Also called on resume from pause, so it must work when the crash camera has run before. RunSetUp
// has no case for RigCrash, so the steps SwitchCamera would do around a set-up are done here.
void CamManager::StartCrashCamera() {
    if (crashRig) {
        ReleaseRoadsideDrive();
        StopMenuIntro();
        // Drops the pose the rig held at an earlier crash, so it does not ease over from there.
        crashRig->PreviousStateIsValid = false;
        SetUpFollowTarget(true, true);
        PublishCameraChanged(CamTypes::RigCrash);
        return;
    }
    SetConfinerEnabled(false);
    ApplyAimPreset(photoAimTransition_, DataType::StateRacePause_Activated);
    BeginUnscaledBlend();
    SetUpPhotoOrbit();
    PublishCameraChanged(CamTypes::PhotoOrbit);
    brainRestoreTask_ = StartTask(BrainRestoreTask(), "BrainRestoreTask");
}

// Does nothing but disarm the wreck delay when no override is on. With restore, the camera from
// before the override returns; callers that set their own camera next pass false.
void CamManager::EndOverride(bool restore) {
    wreckDeadline_ = -1.0f;
    if (!overrideActive_) {
        return;
    }
    if (followLateralLock_) {
        followLateralLock_->Release();
    }
    if (crashCameraActive_) {
        SetConfinerEnabled(true);
    }
    if (crashRig) {
        crashRig->SetEnabled(false);
    }
    // Both flags are cleared before the switch below; otherwise SwitchCamera would take its
    // override branch, and a return to RigFollowTarget would leave the override on.
    crashCameraActive_ = false;
    overrideActive_ = false;
    upsideDownTimer_ = 0.0f;
    if (restore && car_) {
        SwitchCamera(typeBeforeOverride_, true);
    }
}

// ---- Photo mode ------------------------------------------------------------------------------

void CamManager::SetConfinerEnabled(bool on) {
    if (photoConfiner_) {
        photoConfiner_->SetConfinerEnabled(on);
    }
}

void CamManager::ApplyAimPreset(const engine::Ref<AimPovTransitionBySignal>& transition, DataType preset) {
    if (transition) {
        transition->ApplyImmediately(preset);
    }
}

void CamManager::OnPhotoActivated() {
    if (photoPovAim_ != nullptr) {
        lastPovHorizontal_ = photoPovAim_->horizontalAxis.value;
        lastPovVertical_ = photoPovAim_->verticalAxis.value;
    }
    StopTask(povWatchTask_);
    povWatchTask_ = StartTask(PovWatchTask(), "PovWatchTask");
}

void CamManager::OnPhotoDeactivated() {
    StopTask(povWatchTask_);
    povWatchTask_ = {};
}

// Reports a turn once an axis is more than 5 degrees from its baseline, which moves only on a
// report, so slow drags add up: from 10, 14 is silent, 15.5 is published and becomes the new
// baseline. The loop has no end of its own; OnPhotoDeactivated stops it. Waits use real time and
// go on while the game clock stands still.
engine::Task CamManager::PovWatchTask() {
    while (true) {
        if (photoPovAim_ != nullptr &&
            std::fabs(lastPovHorizontal_ - photoPovAim_->horizontalAxis.value) > kPovTurnDegrees) {
            lastPovHorizontal_ = photoPovAim_->horizontalAxis.value;
            DataRouter::Publish(DataType::PhotoCamera_PovChanged, int32_t{0});
            co_await engine::WaitForSecondsRealtime{kPovWatchWaitSec};
        }
        if (photoPovAim_ != nullptr &&
            std::fabs(lastPovVertical_ - photoPovAim_->verticalAxis.value) > kPovTurnDegrees) {
            lastPovVertical_ = photoPovAim_->verticalAxis.value;
            DataRouter::Publish(DataType::PhotoCamera_PovChanged, int32_t{0});
            co_await engine::WaitForSecondsRealtime{kPovWatchWaitSec};
        }
        co_await engine::WaitForSecondsRealtime{kPovWatchWaitSec};
    }
}

// ---- Menu entry shot -------------------------------------------------------------------------

engine::VirtualCamera* CamManager::MenuIntroRig() const {
    return menuIntroRig_.Get();
}

void CamManager::CreateMenuIntroRig() {
    if (!introRig) {
        return;
    }
    engine::Transform* parent = introRig->transform().parent();
    engine::GameObject& copy = parent != nullptr ? engine::Instantiate(introRig->gameObject(), *parent, true)
                                                 : engine::Instantiate(introRig->gameObject());
    copy.SetName("RigCameraMenuIntro");
    engine::VirtualCamera* rig = copy.GetComponent<engine::VirtualCamera>();
    if (rig == nullptr) {
        return;
    }
    rig->priority = (orbitRig ? orbitRig->priority : 0) + 1;
    if (auto* composer = rig->GetStage<engine::Composer>()) {
        composer->trackedObjectOffset = engine::Vector3::zero;
        composer->lookaheadTime = 0.0f;
    }
    if (auto* noise = rig->GetStage<engine::NoiseStage>()) {
        noise->amplitudeGain = 0.0f;
        noise->frequencyGain = 0.0f;
    }
    rig->SetEnabled(false);
    menuIntroRig_ = engine::Ref<engine::VirtualCamera>(*rig);
}

void CamManager::StartMenuIntro() {
    const bool withCar = static_cast<bool>(car_);
    // Comes first because SwitchCamera releases any roadside drive and stops a menu shot still
    // running; done later it would undo the set-up below.
    SwitchCamera(CamTypes::Orbit, true);
    if (!withCar) {
        return;
    }
    ApplyAimPreset(orbitAimTransition_, DataType::StateMenuIdle_Activated);
    if (orbitRig) {
        orbitRig->PreviousStateIsValid = false;
        RecomputeNow(*orbitRig);
    }
    engine::VirtualCamera* rig = menuIntroRig_.Get();
    if (rig == nullptr) {
        return;
    }
    const engine::Vector3 carPosition = car_->transform().position();
    const engine::Vector3 start = car_->transform().TransformPoint(menuIntroCameraLocalOffset);
    rig->lens.fieldOfView = menuIntroCameraFov;
    rig->ForceCameraPosition(start, LookFromTo(start, carPosition));
    // Set again because MenuIntroBlendTask lowers it. With the orbit rig at 10 the shot runs at 11
    // and is then dropped to 9, which hands the view to the orbit rig.
    rig->priority = (orbitRig ? orbitRig->priority : 0) + 1;
    rig->SetEnabled(true);
    NoteCut(rig->name());
    if (useMovingRoadsideMenuIntro) {
        BeginRoadsideDrive(*rig, menuIntroRoadside.Get(), true);
    }
    if (gameObject().activeInHierarchy()) {
        menuIntroTask_ = StartTask(MenuIntroBlendTask(), "MenuIntroBlendTask");
    }
}

engine::Task CamManager::MenuIntroBlendTask() {
    // A hold of 0 still shows the shot once: the brain has drawn it when the frame ends.
    if (menuIntroCameraHoldDuration > 0.0f) {
        co_await engine::WaitForSecondsRealtime{menuIntroCameraHoldDuration};
    } else {
        co_await engine::WaitForEndOfFrame{};
    }
    // Stops the movement now, while the rig's stages and lens come back only after the blend, so
    // the outgoing picture does not jump.
    ReleaseRoadsideDrive();
    if (menuIntroRig_) {
        menuIntroRig_->priority = (orbitRig ? orbitRig->priority : 0) - 1;
    }
    // The brain needs time to notice the new priority. If no blend has begun after 10 frames it is
    // taken as a cut and the wait ends.
    for (int frame = 0; frame < kBlendStartFrames && brain && !brain->IsBlending(); ++frame) {
        co_await engine::NextFrame{};
    }
    while (brain && brain->IsBlending()) {
        co_await engine::NextFrame{};
    }
    if (menuIntroRig_) {
        menuIntroRig_->SetEnabled(false);
    }
    menuIntroTask_ = {};
}

void CamManager::StopMenuIntro() {
    StopTask(menuIntroTask_);
    menuIntroTask_ = {};
    if (menuIntroRig_) {
        menuIntroRig_->SetEnabled(false);
    }
}

// ---- Roadside drive --------------------------------------------------------------------------

bool CamManager::BeginRoadsideDrive(engine::VirtualCamera& rig, MainFixedCam* roadside, bool unscaled) {
    // There is one set of saved values, so a rig still driven, or waiting for its delayed restore,
    // is put right at once. Saving over it would lose its settings for good.
    if (drivenRig_) {
        if (drivingRoadside_) {
            drivingRoadside_->StopTracking();
        }
        drivingRoadside_ = {};
        RestoreDrivenRig();
    }
    if (roadside == nullptr || !roadside->StartMovingIntro(carTransform_.Get())) {
        return false;
    }
    drivenRig_ = engine::Ref<engine::VirtualCamera>(rig);
    drivingRoadside_ = engine::Ref<MainFixedCam>(*roadside);
    driveUnscaled_ = unscaled;
    drivenRigFov_ = rig.lens.fieldOfView;
    for (int kind = 0; kind < 3; ++kind) {
        engine::CameraStage* stage = rig.GetStage(static_cast<engine::CameraStageKind>(kind));
        // Records which stages exist and whether they were on, then turns them off so they do not
        // work against the pose copied in from the roadside camera.
        drivenStageSaved_[static_cast<std::size_t>(kind)] = stage != nullptr;
        if (stage != nullptr) {
            drivenStageEnabled_[static_cast<std::size_t>(kind)] = stage->enabled;
            stage->enabled = false;
        }
    }
    CopyRoadsideShot();
    return true;
}

void CamManager::CopyRoadsideShot() {
    const engine::Camera* output = drivingRoadside_ ? drivingRoadside_->cutsceneOutput.Get() : nullptr;
    if (!drivenRig_ || output == nullptr) {
        return;
    }
    drivenRig_->lens.fieldOfView = output->fieldOfView;
    drivenRig_->ForceCameraPosition(output->transform().position(), output->transform().rotation());
}

void CamManager::UpdateRoadsideDrive() {
    if (!drivenRig_ || !drivingRoadside_) {
        return;
    }
    // The menu shot runs in real time, the race intro on the scaled clock. Turning the option off,
    // disabling the rig or reaching the end of the movement each lead to the release below.
    const bool optionOn = driveUnscaled_ ? useMovingRoadsideMenuIntro : useMovingRoadsideRaceIntro;
    const float dt = driveUnscaled_ ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (optionOn && drivenRig_->isActiveAndEnabled() && drivingRoadside_->StepMovingIntro(dt)) {
        CopyRoadsideShot();
    } else {
        ReleaseRoadsideDrive();
    }
}

// Releases in two steps: tracking stops now, the rig gets its stages and lens back once the blend
// away from it is over. An inactive manager restores at once instead of starting a task. Calling
// it again before the restore starts the wait anew.
void CamManager::ReleaseRoadsideDrive() {
    if (drivingRoadside_) {
        drivingRoadside_->StopTracking();
        drivingRoadside_ = {};
    }
    if (!drivenRig_) {
        return;
    }
    if (isActiveAndEnabled()) {
        StopTask(roadsideReleaseTask_);
        roadsideReleaseTask_ = StartTask(RoadsideReleaseTask(), "RoadsideReleaseTask");
    } else {
        RestoreDrivenRig();
    }
}

engine::Task CamManager::RoadsideReleaseTask() {
    co_await engine::WaitForEndOfFrame{};
    while (brain && brain->IsBlending()) {
        co_await engine::NextFrame{};
    }
    // Cleared before the call, since RestoreDrivenRig stops whatever task this handle names and
    // that would be this one.
    roadsideReleaseTask_ = {};
    RestoreDrivenRig();
}

void CamManager::RestoreDrivenRig() {
    StopTask(roadsideReleaseTask_);
    roadsideReleaseTask_ = {};
    engine::VirtualCamera* rig = drivenRig_.Get();
    if (rig == nullptr) {
        return;
    }
    for (int kind = 0; kind < 3; ++kind) {
        engine::CameraStage* stage = rig->GetStage(static_cast<engine::CameraStageKind>(kind));
        if (stage != nullptr && drivenStageSaved_[static_cast<std::size_t>(kind)]) {
            stage->enabled = drivenStageEnabled_[static_cast<std::size_t>(kind)];
        }
    }
    drivenStageSaved_ = {};
    rig->lens.fieldOfView = drivenRigFov_;
    drivenRig_ = {};
}

// ---- Unscaled blend --------------------------------------------------------------------------

void CamManager::BeginUnscaledBlend() {
    if (!brain) {
        return;
    }
    // Puts back the flag of an unfinished earlier blend first. If the brain started at false, a
    // second call mid-blend would otherwise save true, and the brain would ignore the time scale
    // for good.
    StopBrainRestore();
    savedBrainFlag_ = brain->IgnoreTimeScale;
    brainFlagSaved_ = true;
    brain->IgnoreTimeScale = true;
}

void CamManager::StopBrainRestore() {
    if (brainRestoreTask_.IsRunning()) {
        StopTask(brainRestoreTask_);
    }
    brainRestoreTask_ = {};
    if (brainFlagSaved_ && brain) {
        brain->IgnoreTimeScale = savedBrainFlag_;
    }
    brainFlagSaved_ = false;
}

// The first wait ends after the brain's own update, so that it has started the blend by then.
engine::Task CamManager::BrainRestoreTask() {
    co_await engine::WaitForEndOfFrame{};
    while (brain && brain->IsBlending()) {
        co_await engine::NextFrame{};
    }
    if (brainFlagSaved_ && brain) {
        brain->IgnoreTimeScale = savedBrainFlag_;
    }
    brainFlagSaved_ = false;
    brainRestoreTask_ = {};
}

}  // namespace zephrin
