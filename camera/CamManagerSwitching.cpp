/*
 * Picks the active camera, puts it in place and publishes the change. SwitchCamera filters
 * requests by look-back and override state, RunSetUp chooses a set-up function, which turns the
 * needed components on and the others off, and SetCurrentType cleans up after the previous type.
 * The Orbit, Cockpit, Wheel and Handheld set-ups hand over to the next one when they cannot run,
 * ending at Fixed. The player's choice is kept apart from the view on screen, so system switches
 * do not overwrite it. Look-back borrows the rear rig and then returns to the earlier type.
 */
#include "camera/CamManager.h"

#include "camera/components/CameraTarget.h"
#include "camera/rigs/CameraLag.h"
#include "camera/rigs/CameraOrbit.h"
#include "camera/rigs/CarCamera.h"
#include "camera/rigs/CockpitCamera.h"
#include "camera/rigs/FixPosition.h"
#include "camera/rigs/HandHeldCam.h"
#include "camera/rigs/WheelCamera.h"
#include "camera/roadside/MainFixedCam.h"
#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "data/settings/SettingsKeys.h"
#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "race/scoring/TimeScaleControl.h"

#include <algorithm>
#include <cctype>

namespace zephrin {

namespace {

constexpr float kFixedStepAtScaleOne = 0.016666668f;
constexpr float kOwnCameraFov = 65.0f;
constexpr float kCockpitNearClip = 0.1f;
constexpr float kWheelNearClip = 0.51f;

void Toggle(engine::Component* component, bool on) {
    if (component != nullptr) {
        component->SetEnabled(on);
    }
}

/// The types whose own rig component (or the roadside camera) moves the main camera directly.
bool IsOwnCamera(CamTypes type) {
    return type == CamTypes::Fixed || type == CamTypes::Cockpit || type == CamTypes::Wheel ||
           type == CamTypes::Handheld;
}

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

engine::CameraStage* NoiseOf(const engine::VirtualCamera* rig) {
    return rig != nullptr ? rig->GetStage(engine::CameraStageKind::Noise) : nullptr;
}

}  // namespace

// ---- Switching -------------------------------------------------------------------------------

void CamManager::SwitchCamera(CamTypes type, bool systemSwitch) {
    // The player cannot switch during look-back. A system switch goes on, and SetCurrentType then
    // takes the look-back down.
    if (lookBackActive_ && !systemSwitch) {
        return;
    }
    if (overrideActive_) {
        if (!systemSwitch) {
            return;
        }
        // This is the upside-down shot itself, or its return after a pause: the follow rig is set
        // up and the override stays on. Any other system switch ends the override without
        // restoring its earlier camera, as a new one follows.
        if (type == CamTypes::RigFollowTarget && !crashCameraActive_) {
            ReleaseRoadsideDrive();
            StopMenuIntro();
            SetUpFollowTarget(systemSwitch, false);
            PublishCameraChanged(currentType_);
            return;
        }
        EndOverride(false);
    }
    ReleaseRoadsideDrive();
    StopMenuIntro();
    RunSetUp(type, systemSwitch);
    // Publishes currentType_ rather than type, because a fallback may have set up another camera
    // than the one asked for.
    PublishCameraChanged(currentType_);
}

void CamManager::RunSetUp(CamTypes type, bool systemSwitch, bool crash) {
    switch (type) {
        case CamTypes::Fixed:
            SetUpFixed(systemSwitch);
            return;
        case CamTypes::Orbit:
            SetUpOrbit(systemSwitch);
            return;
        case CamTypes::Cockpit:
            SetUpCockpit(systemSwitch);
            return;
        case CamTypes::Wheel:
            SetUpWheel(systemSwitch);
            return;
        case CamTypes::Handheld:
            SetUpHandheld(systemSwitch);
            return;
        case CamTypes::RigRace:
            SetUpRig(type, raceRig.Get(), FovUpdater::RigRace, systemSwitch);
            return;
        case CamTypes::RigRace2:
            SetUpRig(type, race2Rig.Get(), FovUpdater::RigRace2, systemSwitch);
            return;
        case CamTypes::RigFollowTarget:
            SetUpFollowTarget(systemSwitch, crash);
            return;
        case CamTypes::RigIntro:
            SetUpIntro();
            return;
        default:
            break;
    }
    // PhotoOrbit, RigCrash and RigRear have no case above; other functions set them up directly.
    engine::Log::Error("CamManager.SwitchCamera: unsupported CamType " + ToString(type));
    SetUpFixed(systemSwitch);
}

void CamManager::BeginSetUp() {
    StopFov();
}

// Goes through a fixed list and turns off everything not named, so no earlier camera in it is left
// running. orbitScript is switched off even when named. A null in enabled matches nothing that
// Toggle would act on. rearRig and crashRig are not in the list; SetCurrentType looks after them.
void CamManager::EnableOnly(std::initializer_list<engine::Component*> enabled) {
    const std::array<engine::Component*, 12> all{carCamera.Get(),     orbitScript.Get(),     cameraLag.Get(),
                                                 handHeldCam.Get(),   orbitRig.Get(),        gmMenuRig.Get(),
                                                 photoOrbitRig.Get(), raceRig.Get(),         race2Rig.Get(),
                                                 roadTarget_.Get(),   followTargetRig.Get(), introRig.Get()};
    for (engine::Component* component : all) {
        const bool on = component != orbitScript.Get() &&
                        std::find(enabled.begin(), enabled.end(), component) != enabled.end();
        Toggle(component, on);
    }
}

// Only a player's switch to a race camera is remembered, both in memory and in PlayerPrefs. System
// switches return early, so intro, override and look-back do not change what RestoreRaceCamera
// goes back to.
void CamManager::StoreChoice(CamTypes type, bool systemSwitch) {
    if (systemSwitch || !IsRaceType(type)) {
        return;
    }
    chosenRaceCamera_ = type;
    engine::PlayerPrefs::SetInt(SettingsKeys::RaceCamera, static_cast<int32_t>(type));
}

// Undoes the parenting done by SetUpCockpit, so the chase camera no longer rides with the cockpit
// camera.
void CamManager::DetachChaseObject() {
    if (carCamera) {
        carCamera->transform().SetParent(nullptr, true);
    }
}

void CamManager::ResetTimeScaleForOwnCameras() {
    // The time scale belongs to the race: only a free clock is set back to real time here.
    if (TimeScaleControl::OverrideActive() ||
        TimeScaleControl::EngineScale() != TimeScaleControl::BaseScale()) {
        return;
    }
    TimeScaleControl::SetBaseScale(1.0f);
    TimeScaleControl::SetPhysicsStep(TimeScaleControl::CurrentScale() * kFixedStepAtScaleOne);
}

// Last stop of the fallback chain Orbit, Cockpit, Wheel, Handheld, Fixed, so it has no condition
// of its own.
void CamManager::SetUpFixed(bool systemSwitch) {
    BeginSetUp();
    EnableOnly({carCamera.Get()});
    DetachChaseObject();
    if (useFixedCamera && fixedcam) {
        fixedcam->canTrackNow = false;
    }
    ResetTimeScaleForOwnCameras();
    StoreChoice(CamTypes::Fixed, systemSwitch);
    SetCurrentType(CamTypes::Fixed);
    StartFov(FovUpdater::Fixed);
}

// A fallback keeps the kind of switch that reached it: the game's own switches never become the
// player's stored choice.
void CamManager::SetUpOrbit(bool systemSwitch) {
    if (!useOrbitCamera) {
        SetUpCockpit(systemSwitch);
        return;
    }
    BeginSetUp();
    EnableOnly({orbitRig.Get(), gmMenuRig.Get()});
    DetachChaseObject();
    StoreChoice(CamTypes::Orbit, systemSwitch);
    SetCurrentType(CamTypes::Orbit);
    StartFov(FovUpdater::Orbit);
}

void CamManager::SetUpCockpit(bool systemSwitch) {
    if (!cockpitCamera_) {
        SetUpWheel(systemSwitch);
        return;
    }
    BeginSetUp();
    EnableOnly({handHeldCam.Get()});
    if (Cam) {
        Cam->nearClipPlane = kCockpitNearClip;
    }
    if (handHeldCam) {
        handHeldCam->SetTarget(camera4_.Get());
    }
    // The carCamera component is off here, so it does not chase the car; its object is carried
    // along by the cockpit camera instead.
    if (carCamera) {
        carCamera->transform().SetParent(&cockpitCamera_->transform(), false);
        ResetCockpitSeat();
    }
    if (Cam) {
        Cam->fieldOfView = kOwnCameraFov;
    }
    StoreChoice(CamTypes::Cockpit, systemSwitch);
    SetCurrentType(CamTypes::Cockpit);
    StartFov(FovUpdater::Cockpit);
}

void CamManager::SetUpWheel(bool systemSwitch) {
    if (!wheelCamera_) {
        SetUpHandheld(systemSwitch);
        return;
    }
    BeginSetUp();
    EnableOnly({cameraLag.Get(), handHeldCam.Get()});
    if (Cam) {
        Cam->nearClipPlane = kWheelNearClip;
    }
    if (handHeldCam) {
        handHeldCam->SetTarget(camera1_.Get());
    }
    transform().SetParent(&wheelCamera_->transform(), true);
    transform().SetLocalRotation(engine::Quaternion::identity);
    if (cameraLag) {
        // Starts the lag at the wheel camera's position, so it does not trail in from wherever it
        // last stood.
        cameraLag->pos = wheelCamera_->transform().position();
    }
    if (Cam) {
        Cam->fieldOfView = kOwnCameraFov;
    }
    StoreChoice(CamTypes::Wheel, systemSwitch);
    SetCurrentType(CamTypes::Wheel);
    // SetCurrentType resets tracking only when the type changes; this also covers setting up Wheel
    // while it is already active.
    if (handHeldCam) {
        handHeldCam->ResetTracking();
    }
    StartFov(FovUpdater::Wheel);
}

void CamManager::SetUpHandheld(bool systemSwitch) {
    if (!useFixedCamera || !fixedcam) {
        SetUpFixed(systemSwitch);
        return;
    }
    BeginSetUp();
    EnableOnly({handHeldCam.Get()});
    DetachChaseObject();
    ResetTimeScaleForOwnCameras();
    if (handHeldCam) {
        handHeldCam->SetTarget(camera1_.Get());
    }
    Toggle(fixPosition.Get(), false);
    StoreChoice(CamTypes::Handheld, systemSwitch);
    // Must come before BeginTracking: SetCurrentType turns the brain off for this type, so the
    // roadside camera is not competing with it for the main camera.
    SetCurrentType(CamTypes::Handheld);
    fovInput_ = 0.0f;
    fixedcam->BeginTracking(carTransform_.Get(), Cam.Get());
}

void CamManager::SetUpRig(CamTypes type, engine::VirtualCamera* rig, FovUpdater updater, bool systemSwitch) {
    BeginSetUp();
    EnableOnly({rig});
    DetachChaseObject();
    StoreChoice(type, systemSwitch);
    SetCurrentType(type);
    StartFov(updater);
}

void CamManager::SetUpFollowTarget(bool systemSwitch, bool crash) {
    BeginSetUp();
    if (crash) {
        EnableOnly({roadTarget_.Get()});
        Toggle(crashRig.Get(), true);
    } else {
        EnableOnly({roadTarget_.Get(), followTargetRig.Get()});
    }
    if (roadTarget_) {
        roadTarget_->FollowRoadSample();
    }
    DetachChaseObject();
    // The crash shot ends here: it is never stored as a choice and starts no field-of-view
    // updater.
    if (crash) {
        SetCurrentType(CamTypes::RigCrash);
        return;
    }
    StoreChoice(CamTypes::RigFollowTarget, systemSwitch);
    SetCurrentType(CamTypes::RigFollowTarget);
    StartFov(FovUpdater::FollowTarget);
}

void CamManager::SetUpPhotoOrbit() {
    BeginSetUp();
    EnableOnly({photoOrbitRig.Get()});
    DetachChaseObject();
    SetCurrentType(CamTypes::PhotoOrbit);
}

void CamManager::SetUpIntro() {
    BeginSetUp();
    EnableOnly({introRig.Get()});
    DetachChaseObject();
    SetCurrentType(CamTypes::RigIntro);
}

// Every set-up passes through here, so what a type leaves behind is cleared in one place:
// look-back, the crash rig, roadside tracking and the brain state saved for Handheld. currentType_
// still holds the old type until near the end, and the comparisons depend on that.
void CamManager::SetCurrentType(CamTypes type) {
    if (type != CamTypes::RigRear) {
        // EndLookBack clears the flag before it switches, so this runs when some other switch cuts
        // a look-back short.
        if (lookBackActive_) {
            RestoreLookBackRigs();
        }
        lookBackActive_ = false;
        Toggle(rearRig.Get(), false);
    }
    if (type != CamTypes::RigCrash) {
        Toggle(crashRig.Get(), false);
    }
    if (type != CamTypes::Handheld && fixedcam) {
        fixedcam->StopTracking();
    }
    if (type != currentType_) {
        // The own cameras take the main camera over where they stand, and leave it to the brain to cut.
        if (IsOwnCamera(type) || IsOwnCamera(currentType_)) {
            NoteCut(ToString(type));
        }
        if (handHeldCam) {
            handHeldCam->ResetTracking();
        }
        if (brain && type == CamTypes::Handheld) {
            // The guard on a changed type protects this value: setting up Handheld twice would
            // otherwise save false the second time, and the brain would stay off after leaving it.
            brainEnabledBeforeHandheld_ = brain->enabled();
            brain->SetEnabled(false);
        } else if (brain && currentType_ == CamTypes::Handheld) {
            brain->SetEnabled(brainEnabledBeforeHandheld_);
        }
    }
    currentType_ = type;
    if (car_) {
        car_->SetCockpitGlassVisible(type != CamTypes::Cockpit);
    }
}

void CamManager::PublishCameraChanged(CamTypes type) {
    DataRouter::Publish(DataType::CameraManager_CameraChanged, type);
    if (IsRaceType(type)) {
        DataRouter::Publish(DataType::CameraManager_CameraDisplayNameChanged, GetDisplayName(type));
    }
}

// ---- Names, availability, cycle --------------------------------------------------------------

std::string CamManager::GetDisplayName(CamTypes type) const {
    // Looks for a name in three places: the first non-blank row for the type, the name of its
    // scene object, then the type's own text. Fixed and Handheld have no object here, so without a
    // row they show the type text.
    for (const RaceCameraDisplayName& row : raceCameraDisplayNames) {
        if (row.cameraType == type && !IsBlank(row.displayName)) {
            return row.displayName;
        }
    }
    const engine::Component* object = nullptr;
    switch (type) {
        case CamTypes::Orbit:
            object = orbitRig.Get();
            break;
        case CamTypes::Cockpit:
            object = cockpitCamera_.Get();
            break;
        case CamTypes::Wheel:
            object = wheelCamera_.Get();
            break;
        case CamTypes::RigRace:
            object = raceRig.Get();
            break;
        case CamTypes::RigRace2:
            object = race2Rig.Get();
            break;
        case CamTypes::RigFollowTarget:
            object = followTargetRig.Get();
            break;
        default:
            break;
    }
    return object != nullptr ? object->name() : ToString(type);
}

// Says what the player can cycle to; intro, photo, crash and rear views fall to the default and
// are never on offer.
bool CamManager::IsAvailable(CamTypes type) const {
    switch (type) {
        case CamTypes::Fixed:
            return true;
        case CamTypes::Orbit:
            return useOrbitCamera;
        case CamTypes::Cockpit:
            return static_cast<bool>(cockpitCamera_);
        case CamTypes::Wheel:
            return static_cast<bool>(wheelCamera_);
        case CamTypes::Handheld:
            return useFixedCamera && fixedcam;
        case CamTypes::RigRace:
            return static_cast<bool>(raceRig);
        case CamTypes::RigFollowTarget:
            return static_cast<bool>(followTargetRig);
        case CamTypes::RigRace2:
            return static_cast<bool>(race2Rig);
        default:
            return false;
    }
}

// Steps through the order once, wrapping round and skipping what is unavailable. With three
// entries and from at index 2, k = 1 gives (2 + 1) % 3 = 0. A type missing from the list starts at
// -1, so index 0 is tried first. Nullopt means no other camera can be used.
std::optional<CamManager::CamTypes> CamManager::FindNextRaceCamera(CamTypes from) const {
    const auto length = static_cast<int64_t>(raceCameraOrder.size());
    if (length == 0) {
        return std::nullopt;
    }
    const auto it = std::find(raceCameraOrder.begin(), raceCameraOrder.end(), from);
    const int64_t start = it == raceCameraOrder.end() ? -1 : it - raceCameraOrder.begin();
    for (int64_t k = 1; k <= length; ++k) {
        const CamTypes candidate = raceCameraOrder[static_cast<std::size_t>((start + k) % length)];
        if (candidate != from && IsRaceType(candidate) && IsAvailable(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void CamManager::NextCamera() {
    if (!car_) {
        return;
    }
    // When the current view is not a race camera, cycling goes on from the player's choice
    // instead.
    const CamTypes from = IsRaceType(currentType_) ? currentType_ : chosenRaceCamera_;
    if (const auto next = FindNextRaceCamera(from)) {
        SwitchCamera(*next, false);
    }
}

// Takes the stored number only if it is a known type, a race type and still in the order;
// otherwise the first race type in the order, then RigRace. Availability is not checked until
// RestoreRaceCamera.
void CamManager::ChooseInitialRaceCamera() {
    const int32_t stored =
        engine::PlayerPrefs::GetInt(SettingsKeys::RaceCamera, static_cast<int32_t>(defaultRaceCamera));
    const auto inOrder = [this](CamTypes type) {
        return std::find(raceCameraOrder.begin(), raceCameraOrder.end(), type) != raceCameraOrder.end();
    };
    const auto storedType = static_cast<CamTypes>(stored);
    if (IsCamType(stored) && IsRaceType(storedType) && inOrder(storedType)) {
        chosenRaceCamera_ = storedType;
        return;
    }
    const auto first = std::find_if(raceCameraOrder.begin(), raceCameraOrder.end(),
                                    [](CamTypes type) { return IsRaceType(type); });
    if (first != raceCameraOrder.end()) {
        chosenRaceCamera_ = *first;
        return;
    }
    engine::Log::Warning("CamManager: Race Camera Order has no valid race cameras. Falling back to RigRace.");
    chosenRaceCamera_ = CamTypes::RigRace;
}

void CamManager::RestoreRaceCamera(bool systemSwitch) {
    CamTypes type = chosenRaceCamera_;
    const bool inOrder =
        std::find(raceCameraOrder.begin(), raceCameraOrder.end(), type) != raceCameraOrder.end();
    if (!IsRaceType(type) || !inOrder || !IsAvailable(type)) {
        if (const auto next = FindNextRaceCamera(type)) {
            type = *next;
        } else {
            engine::Log::Warning(
                "CamManager: Race Camera Order has no currently available cameras. Falling back to Fixed.");
            type = CamTypes::Fixed;
        }
    }
    SwitchCamera(type, systemSwitch);
}

// Tells the player's choice, not the view on screen, so it stays true during look-back from the
// cockpit.
bool CamManager::IsCockpitView() const {
    return chosenRaceCamera_ == CamTypes::Cockpit;
}

engine::CameraStage* CamManager::GetRaceNoise() const {
    return NoiseOf(raceRig.Get());
}
engine::CameraStage* CamManager::GetRace2Noise() const {
    return NoiseOf(race2Rig.Get());
}
engine::CameraStage* CamManager::GetFollowTargetNoise() const {
    return NoiseOf(followTargetRig.Get());
}

engine::VirtualCamera* CamManager::RigOf(CamTypes type) const {
    switch (type) {
        case CamTypes::Orbit:
            return orbitRig.Get();
        case CamTypes::RigRace:
            return raceRig.Get();
        case CamTypes::RigRace2:
            return race2Rig.Get();
        case CamTypes::RigFollowTarget:
            return followTargetRig.Get();
        case CamTypes::PhotoOrbit:
            return photoOrbitRig.Get();
        case CamTypes::RigIntro:
            return introRig.Get();
        case CamTypes::RigCrash:
            return crashRig.Get();
        case CamTypes::RigRear:
            return rearRig.Get();
        default:
            return nullptr;
    }
}

// ---- Look-back -------------------------------------------------------------------------------

void CamManager::OnUiRaceLookBack() {
    // Button and stick can both ask for look-back; it ends when neither does. Releasing the button
    // while the stick is held keeps the rear view.
    lookBackRequested_ = DataRouter::GetData<bool>(DataType::UI_RaceLookBack);
    if (lookBackRequested_) {
        BeginLookBack();
    } else if (!lookBackPadHeld_) {
        EndLookBack();
    }
}

void CamManager::OnUiRaceCameraSwitch() {
    NextCamera();
}

void CamManager::PollGamepadLookBack() {
    const engine::Gamepad* pad = engine::Input::currentGamepad();
    const bool stickDown = pad != nullptr && pad->rightStick().y <= -0.5f;
    // Losing focus, leaving play or changing to other controls counts as letting go, so the view
    // does not stay turned back. Only a change of state goes on from here.
    const bool held =
        hasFocus_ && playActive_ && SettingsController::CurrentControls() == Controls::Gamepad && stickDown;
    if (held == lookBackPadHeld_) {
        return;
    }
    lookBackPadHeld_ = held;
    if (held) {
        BeginLookBack();
    } else if (!lookBackRequested_) {
        EndLookBack();
    }
}

// There are two cases. From RigRace or RigRace2 the rig keeps updating in the background, so its
// pose is current when the view returns. From another camera RigRace2 is set up first, which lets
// SetCurrentType clear away the own cameras, and is then switched off again.
void CamManager::BeginLookBack() {
    if (!isActiveAndEnabled() || lookBackActive_ || !playActive_ || overrideActive_ || !car_ || !rearRig ||
        !IsRaceType(currentType_)) {
        return;
    }
    // Saved before SetUpRig below changes currentType_.
    typeBeforeLookBack_ = currentType_;
    engine::VirtualCamera* raceRigNow = currentType_ == CamTypes::RigRace    ? raceRig.Get()
                                        : currentType_ == CamTypes::RigRace2 ? race2Rig.Get()
                                                                             : nullptr;
    if (raceRigNow == nullptr) {
        SetUpRig(CamTypes::RigRace2, race2Rig.Get(), FovUpdater::RigRace2, true);
    }
    savedRearPriority_ = rearRig->priority;
    lookBackRaceRig_ = engine::Ref<engine::VirtualCamera>(raceRigNow);
    if (raceRigNow != nullptr) {
        savedStandbyMode_ = static_cast<int32_t>(raceRigNow->standbyUpdate);
        raceRigNow->standbyUpdate = engine::StandbyUpdateMode::Always;
        // The rear rig must outrank the race rig, which stays enabled: with both at 10 it goes to
        // 11, while a rear rig already at 20 keeps its value.
        rearRig->priority = std::max(rearRig->priority, raceRigNow->priority + 1);
    }
    StopFov();
    if (raceRigNow == nullptr) {
        Toggle(race2Rig.Get(), false);
    }
    rearRig->PreviousStateIsValid = false;
    rearRig->SetEnabled(true);
    // Set after SetUpRig, whose SetCurrentType would otherwise take this for a look-back to be
    // ended.
    lookBackActive_ = true;
    SetCurrentType(CamTypes::RigRear);
    SnapBrain(rearRig.Get(), true);
    DataRouter::Publish(DataType::CameraManager_CameraChanged, CamTypes::RigRear);
}

void CamManager::RestoreLookBackRigs() {
    if (engine::VirtualCamera* rig = lookBackRaceRig_.Get()) {
        rig->standbyUpdate = static_cast<engine::StandbyUpdateMode>(savedStandbyMode_);
    }
    lookBackRaceRig_ = {};
    if (rearRig) {
        rearRig->priority = savedRearPriority_;
    }
}

void CamManager::EndLookBack() {
    if (!lookBackActive_) {
        return;
    }
    // Read now, because RestoreLookBackRigs empties the reference.
    const bool keptWarm = static_cast<bool>(lookBackRaceRig_);
    lookBackActive_ = false;
    Toggle(rearRig.Get(), false);
    RestoreLookBackRigs();
    if (!car_ || !isActiveAndEnabled()) {
        return;
    }
    SwitchCamera(typeBeforeLookBack_, true);
    PlaceOwnCameraNow();
    engine::VirtualCamera* rig = nullptr;
    switch (currentType_) {
        case CamTypes::Orbit:
        case CamTypes::RigRace:
        case CamTypes::RigRace2:
        case CamTypes::RigFollowTarget:
            rig = RigOf(currentType_);
            break;
        default:
            break;
    }
    // A rig that kept updating has a current pose and needs no reset; the others start afresh.
    SnapBrain(rig, !keptWarm);
}

// Puts the camera straight at its place, as otherwise its easing could show the first frames from
// an old position.
void CamManager::PlaceOwnCameraNow() {
    switch (currentType_) {
        case CamTypes::Fixed:
            if (carCamera) {
                carCamera->SnapToCar();
            }
            break;
        case CamTypes::Cockpit:
            ResetCockpitSeat();
            break;
        case CamTypes::Wheel:
            if (cameraLag) {
                cameraLag->Snap();
            }
            break;
        case CamTypes::RigFollowTarget:
            if (roadTarget_) {
                roadTarget_->FollowRoadSample();
            }
            break;
        default:
            break;
    }
}

// Forces a cut to the rig instead of a blend: turning the brain off and on drops the blend it had
// in progress, and ManualUpdate gives the new picture within the same call. A brain that is off,
// as in Handheld, is left alone.
void CamManager::SnapBrain(engine::VirtualCamera* rig, bool reset) {
    if (!brain || !brain->enabled()) {
        return;
    }
    const engine::Vector3 up = brain->DefaultWorldUp();
    bool savedInherit = false;
    if (rig != nullptr) {
        savedInherit = rig->inheritPosition;
        // Inheriting would start the rig from the outgoing camera's position, so it is off for the
        // cut and put back below.
        rig->inheritPosition = false;
        if (reset) {
            rig->PreviousStateIsValid = false;
            rig->UpdateCameraState(up, -1.0f);
            rig->UpdateCameraState(up, -1.0f);
        }
    }
    brain->SetEnabled(false);
    brain->SetEnabled(true);
    brain->ManualUpdate();
    if (rig != nullptr) {
        rig->inheritPosition = savedInherit;
    }
    NoteCut(rig != nullptr ? rig->name() : std::string_view("brain"));
}

}  // namespace zephrin
