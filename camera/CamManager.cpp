/*
 * Ties the camera director to the life of its scene object and polls the camera switches every
 * frame. Awake creates a missing camera or map rig, keeps the rigs across scene loads and looks up
 * their components; Start then subscribes and chooses the first race camera. Disabling ends what
 * is in progress, while destruction takes back the registered callbacks, which would otherwise
 * call into a dead object.
 */
#include "camera/CamManager.h"

#include "camera/components/AimPovTransitionBySignal.h"
#include "camera/components/RectTransformConfiner.h"
#include "camera/extensions/SplineLateralLock.h"
#include "camera/rigs/CameraLag.h"
#include "camera/roadside/MainFixedCam.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "engine/audio/AudioListener.h"
#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/PovAim.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

namespace {

constexpr float kLagTimeSec = 0.18f;

std::vector<RaceCameraDisplayName> DefaultDisplayNames() {
    return {{CamTypes::Fixed, "FixedCamera"},       {CamTypes::Orbit, "RigCameraOrbit"},
            {CamTypes::Cockpit, "Cockpit Camera"},  {CamTypes::Wheel, "Wheel Camera"},
            {CamTypes::Handheld, "Replay cam"},     {CamTypes::RigRace, "RigCameraRace"},
            {CamTypes::RigRace2, "RigCameraRace2"}, {CamTypes::RigFollowTarget, "RigCameraFollowTarget"}};
}

// A null rig gives an empty Ref, so callers can pass an unset rig without checking it first.
template <class T>
engine::Ref<T> FindOn(const engine::VirtualCamera* rig) {
    return rig != nullptr ? engine::Ref<T>(rig->GetComponent<T>()) : engine::Ref<T>();
}

}  // namespace

// The order and the display names cover the same eight types but in a different sequence, so match
// them by type and not by index. RigRear is in neither.
CamManager::CamManager()
    : raceCameraOrder{CamTypes::Fixed,   CamTypes::Orbit,    CamTypes::Cockpit,         CamTypes::Wheel,
                      CamTypes::RigRace, CamTypes::RigRace2, CamTypes::RigFollowTarget, CamTypes::Handheld},
      raceCameraDisplayNames(DefaultDisplayNames()) {}

CamManager::~CamManager() = default;

void CamManager::Awake() {
    if (!Cam) {
        Cam = engine::Ref<engine::Camera>(
            &engine::GameObject::Create("Cam", transform()).AddComponent<engine::Camera>());
    }
    if (!gmMenuRig) {
        gmMenuRig = engine::Ref<engine::VirtualCamera>(
            &engine::GameObject::Create("GlobalMapMenuCamera").AddComponent<engine::VirtualCamera>());
        engine::DontDestroyOnLoad(gmMenuRig->gameObject());
    }
    if (auto* listener = Cam->GetComponent<engine::AudioListener>()) {
        listener->velocityUpdateMode = engine::AudioVelocityUpdateMode::Dynamic;
    }
    PinRigs();
    CreateMenuIntroRig();
    BuildRoadTargetAndGroup();
    FindRigComponents();
    // The callback captures this, so its id is kept for OnDestroy to remove it; 0 stands for no
    // callback.
    preCullCallback_ = Cam->AddPreCullCallback([this](engine::Camera&) { ClearMotionVectorsBeforeRender(); });
}

void CamManager::PinRigs() {
    // The rigs are kept across scene loads with the director, wherever the scene put them.
    engine::Transform& ownRoot = transform().root();
    for (engine::VirtualCamera* rig :
         {orbitRig.Get(), raceRig.Get(), race2Rig.Get(), rearRig.Get(), followTargetRig.Get(),
          gmMenuRig.Get(), photoOrbitRig.Get(), introRig.Get(), crashRig.Get()}) {
        // The whole root is kept, not the single rig. With the rigs under a separate object, as
        // CamDirectorBuilder makes them, each rig passes that same root; rigs under the director's
        // own root are skipped.
        if (rig != nullptr && &rig->transform().root() != &ownRoot) {
            engine::DontDestroyOnLoad(rig->transform().root().gameObject());
        }
    }
    if (fixedcam && &fixedcam->transform().root() != &ownRoot) {
        engine::DontDestroyOnLoad(fixedcam->transform().root().gameObject());
    }
}

void CamManager::FindRigComponents() {
    if (photoOrbitRig) {
        photoPovAim_ = photoOrbitRig->GetStage<engine::PovAim>();
    }
    photoConfiner_ = FindOn<RectTransformConfiner>(photoOrbitRig.Get());
    photoAimTransition_ = FindOn<AimPovTransitionBySignal>(photoOrbitRig.Get());
    orbitAimTransition_ = FindOn<AimPovTransitionBySignal>(orbitRig.Get());
    followLateralLock_ = FindOn<SplineLateralLock>(followTargetRig.Get());
}

void CamManager::Start() {
    Subscribe();
    if (auto* origin = engine::FindObjectOfType<engine::FloatingOrigin>(true)) {
        originShiftHandler_ = origin->AddHandler([this](engine::Vector3 shift) { OnOriginShift(shift); });
    }
    SubscribeImageEffects();
    if (cameraLag) {
        cameraLag->time = kLagTimeSec;
    }
    ResetTimeScaleForOwnCameras();
    ChooseInitialRaceCamera();
    // Set last: until then OnEnable switches nothing, so enabling the director cannot get ahead of
    // the first camera choice.
    started_ = true;
}

void CamManager::OnEnable() {
    // If the rear view is still current when the director comes back, return to the camera used
    // before the look back. Without a car nothing is switched.
    if (started_ && currentType_ == CamTypes::RigRear && car_) {
        SwitchCamera(typeBeforeLookBack_, true);
    }
}

void CamManager::OnDisable() {
    wreckDeadline_ = -1.0f;
    EndLookBack();
    if (drivingRoadside_) {
        drivingRoadside_->StopTracking();
        drivingRoadside_ = {};
    }
    RestoreDrivenRig();
    StopBrainRestore();
    // The task is stopped before the damping is restored directly, so that it cannot run on
    // afterwards.
    StopTask(dampingRestoreTask_);
    dampingRestoreTask_ = {};
    RestoreOrbitDamping();
}

void CamManager::OnDestroy() {
    DataRouter::Unsubscribe(DataType::UI_RaceLookBack,
                            ObserverCallback::Bind<&CamManager::OnUiRaceLookBack>(this));
    UnsubscribeImageEffects();
    ReleaseProfiles();
    if (Cam && preCullCallback_ != 0) {
        Cam->RemoveCallback(preCullCallback_);
    }
    // In the game the director lives as long as the process; a destroyed one (tests, a reloaded
    // boot) must not be called by the hub.
    StopFov();
    // Removes exactly the pairs Subscriptions() yields. A message registered outside that list
    // needs its own removal, as the look back message has above.
    for (const auto& [key, callback] : Subscriptions()) {
        DataRouter::Unsubscribe(key, callback);
    }
    // Here 0 is a valid handle and a negative one means none, unlike the pre-cull id. The origin
    // is looked up again because it may be gone by now.
    if (originShiftHandler_ >= 0) {
        if (auto* origin = engine::FindObjectOfType<engine::FloatingOrigin>(true)) {
            origin->RemoveHandler(originShiftHandler_);
        }
    }
}

void CamManager::Update() {
    UpdateRoadsideDrive();
    CheckCarAttitude(engine::Time::deltaTime());
    PollGamepadLookBack();
    const engine::Gamepad* pad = engine::Input::currentGamepad();
    const bool northPressed = pad != nullptr && pad->WasPressedThisFrame(engine::GamepadButton::North);
    // C works at any time, but the pad's north button counts only during play and with gamepad
    // controls selected.
    if (engine::Input::GetKeyDown(engine::KeyCode::C) ||
        (playActive_ && SettingsController::CurrentControls() == Controls::Gamepad && northPressed)) {
        NextCamera();
    }
    // Not an else: if C and V go down in the same frame, both switches run and the wheel camera is
    // requested last.
    if (engine::Input::GetKeyDown(engine::KeyCode::V)) {
        SwitchCamera(CamTypes::Wheel, false);
    }
}

void CamManager::OnApplicationFocus(bool hasFocus) {
    hasFocus_ = hasFocus;
    // A button released while the window is out of focus may go unseen, which could leave the rear
    // view on.
    if (!hasFocus) {
        EndLookBack();
    }
}

void CamManager::OnApplicationPause(bool paused) {
    if (paused) {
        EndLookBack();
    }
}

engine::VirtualCamera* CamManager::GlobalMapMenuCamera() const {
    return gmMenuRig.Get();
}

// Without a brain the value is dropped, not remembered, and the getter then reports false.
void CamManager::SetBlendIgnoreTimeScale(bool ignore) {
    if (brain) {
        brain->IgnoreTimeScale = ignore;
    }
}

bool CamManager::BlendIgnoreTimeScale() const {
    return brain && brain->IgnoreTimeScale;
}

}  // namespace zephrin
