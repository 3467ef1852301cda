#pragma once

#include "camera/CamTypes.h"
#include "car/dashboard/CarDashboard.h"
#include "engine/render/Camera.h"
#include "core/messages/DataType.h"
#include "core/messages/ObserverCallback.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class CameraBrain;
class ColorCorrectionRamp;
class CameraStage;
class FramingTransposer;
class PostProcessLayer;
class PostProcessProfile;
class PostProcessVolume;
class MotionBlur;
class Vignette;
class ColorGrading;
class PovAim;
class TargetGroup;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace zephrin {

class AimPovTransitionBySignal;
class CameraLag;
class CameraOrbit;
class CameraTarget;
class CarCamera;
class CarCameraConfig;
class CarController;
class CockpitCamera;
class DayNightCycle;
class FixPosition;
class HandHeldCam;
class MainFixedCam;
class RectTransformConfiner;
class SplineLateralLock;
class WheelCamera;

/// A HUD name of a race camera type.
struct RaceCameraDisplayName {
    CamTypes cameraType = CamTypes::Fixed;
    std::string displayName;
};

/// The camera director: owns every gameplay camera and decides which one drives the main camera.
/// Own rig components on the main camera's object (chase, lag, hand-held look-at) move it directly;
/// virtual cameras are shown through the brain; the roadside camera drives the main camera while
/// the brain is off. Exactly one CamTypes value is current at any time.
///
/// Switches are the player's (stored in "RaceCamera") or the game's (system switches, never
/// stored). The sequences (menu entry, race intro, upside-down and crash overrides, pause and
/// post-finish photo orbit) switch by themselves on the race state messages.
///
/// Per frame (Update, before the own rigs move in LateUpdate and the brain after them): the
/// roadside-drive step, the car attitude check, the gamepad look-back poll, the next-camera
/// keys, the wheel key.
class CamManager : public engine::Component, public ICockpitViewQuery {
public:
    using CamTypes = zephrin::CamTypes;

    /// What moves a lens after the acceleration input, per camera type.
    enum class FovUpdater : int32_t { None, Fixed, Orbit, Cockpit, Wheel, RigRace, RigRace2, FollowTarget };

    CamManager();
    ~CamManager() override;

    // ==== Designer fields: types and switching ===================================================
    CamTypes defaultRaceCamera = CamTypes::RigRace;
    std::vector<CamTypes> raceCameraOrder;
    std::vector<RaceCameraDisplayName> raceCameraDisplayNames;
    /// The main camera.
    engine::Ref<engine::Camera> Cam;
    engine::Ref<CarCamera> carCamera;
    engine::Ref<CameraLag> cameraLag;
    engine::Ref<HandHeldCam> handHeldCam;
    engine::Ref<FixPosition> fixPosition;
    /// Never enabled by a set-up; bound to the car when the orbit camera is in use.
    engine::Ref<CameraOrbit> orbitScript;
    engine::Ref<engine::VirtualCamera> orbitRig;
    engine::Ref<engine::VirtualCamera> raceRig;
    engine::Ref<engine::VirtualCamera> race2Rig;
    engine::Ref<engine::VirtualCamera> rearRig;
    engine::Ref<engine::VirtualCamera> followTargetRig;
    /// The map menu rig, enabled beside the orbit rig.
    engine::Ref<engine::VirtualCamera> gmMenuRig;
    engine::Ref<engine::VirtualCamera> photoOrbitRig;
    engine::Ref<engine::VirtualCamera> introRig;
    /// Optional; without it the crash camera is the photo orbit.
    engine::Ref<engine::VirtualCamera> crashRig;
    engine::Ref<engine::CameraBrain> brain;
    /// The roadside camera of Handheld.
    engine::Ref<MainFixedCam> fixedcam;
    bool useOrbitCamera = false;
    bool useFixedCamera = false;

    // ==== Designer fields: binding ===============================================================
    /// Metres ahead along the road and to the side of the road-sample target.
    float cameraTargetOffset = 10.0f;
    float cameraTargetOffsetX = 1.0f;
    float cameraTargetWeight = 1.0f;
    float cameraTargetRadius = 0.1f;
    float carTargetWeight = 1.0f;
    float carTargetRadius = 1.0f;
    /// Group average (1) for both.
    int32_t targetGroupPositionMode = 1;
    int32_t targetGroupRotationMode = 1;

    // ==== Designer fields: sequences =============================================================
    bool useMovingRoadsideRaceIntro = false;
    bool useMovingRoadsideMenuIntro = false;
    engine::Ref<MainFixedCam> raceIntroRoadside;
    engine::Ref<MainFixedCam> menuIntroRoadside;
    /// Start of the menu intro shot in the car's frame, m.
    engine::Vector3 menuIntroCameraLocalOffset{-18.0f, 7.0f, -24.0f};
    /// Degrees.
    float menuIntroCameraFov = 35.0f;
    /// Real seconds the menu intro shot holds before the blend to the orbit rig.
    float menuIntroCameraHoldDuration = 0.25f;

    // ==== Designer fields: field of view and image effects =======================================
    /// Weight of the speed floor by car speed (km/h).
    engine::AnimationCurve speedFovInfluence = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 200.0f, 1.0f);
    /// Degrees by the scaled acceleration input; raceRigFov serves both race rigs.
    engine::AnimationCurve fixedFov;
    engine::AnimationCurve orbitFov;
    engine::AnimationCurve cockpitFov;
    engine::AnimationCurve wheelFov;
    engine::AnimationCurve handheldFov;
    engine::AnimationCurve raceRigFov;
    engine::AnimationCurve followTargetRigFov;
    float fixedFovKoef = 1.0f;
    float orbitFovKoef = 1.0f;
    float cockpitFovKoef = 1.0f;
    float wheelFovKoef = 1.0f;
    float handheldFovKoef = 1.0f;
    float raceRigFovKoef = 1.0f;
    float followTargetRigFovkoef = 1.0f;
    /// Rate of the lens approach, per second.
    float fovLerpT = 0.1f;
    /// Seconds.
    float fovInputSmoothTime = 0.18f;
    float accelMult = 1.0f;
    engine::Ref<engine::PostProcessVolume> postProcessVolume;
    std::shared_ptr<engine::PostProcessProfile> cinematicProfile;
    std::shared_ptr<engine::PostProcessProfile> realisticProfile;
    engine::Ref<engine::ColorCorrectionRamp> colorCorrectionRamp;

    // ==== Services of the rest of the game =======================================================
    engine::Ref<DayNightCycle> dayCycle;
    /// The map menu's virtual camera (priority 20 while the map is in, 1 when out).
    engine::VirtualCamera* GlobalMapMenuCamera() const;
    /// Camera blends run on unscaled time (pause, photo, menu).
    void SetBlendIgnoreTimeScale(bool ignore);
    bool BlendIgnoreTimeScale() const;

    // ==== Types and switching ====================================================================
    void SwitchCamera(CamTypes type, bool systemSwitch);
    /// The next available race type after the current one, as a player switch.
    void NextCamera();
    /// Shows the chosen race camera, or a replacement when it is not usable.
    void RestoreRaceCamera(bool systemSwitch);
    /// True when the player's chosen race camera is the cockpit camera.
    bool IsCockpitView() const override;
    engine::CameraStage* GetRaceNoise() const;
    engine::CameraStage* GetRace2Noise() const;
    engine::CameraStage* GetFollowTargetNoise() const;
    std::string GetDisplayName(CamTypes type) const;
    bool IsAvailable(CamTypes type) const;
    /// The first entry after `from` in raceCameraOrder that differs from it, is a race type and is
    /// available; none when the whole order is passed.
    std::optional<CamTypes> FindNextRaceCamera(CamTypes from) const;
    /// The stored choice, or the default, made valid against the order; no camera is switched.
    void ChooseInitialRaceCamera();
    void BeginLookBack();
    void EndLookBack();
    /// Cuts the main camera to the rig in this frame (rig may be none: only the brain is reset).
    void SnapBrain(engine::VirtualCamera* rig, bool reset);

    CamTypes currentType() const { return currentType_; }
    CamTypes chosenRaceCamera() const { return chosenRaceCamera_; }
    bool lookBackActive() const { return lookBackActive_; }
    bool overrideActive() const { return overrideActive_; }
    bool crashCameraActive() const { return crashCameraActive_; }
    bool playActive() const { return playActive_; }

    // ==== Binding and warps ======================================================================
    void AttachToCar(CarController& car);
    void DetachFromCar();
    CarController* Car() const;
    void SetRoadLanes(const std::vector<float>& passingOffsets, const std::vector<float>& oncomingOffsets,
                      bool trafficActive);
    /// The car was moved by delta (replay start and seek): nothing damps across the jump.
    void OnCarWarped(engine::Vector3 delta);
    /// The world moved by -shift.
    void OnOriginShift(engine::Vector3 shift);
    /// Puts the director and the main rigs at a world point.
    void WarpRigTo(engine::Vector3 position);
    void FreezeOrbitDamping();
    void ResnapOrbitCamera();
    CameraTarget* RoadSampleTarget() const;
    engine::TargetGroup* TargetGroup() const;

    // ==== Field of view and image effects ========================================================
    void OnRaceSpeedDelta();
    /// The curve with its speed floor from the bound car.
    float EvaluateFovCurve(const engine::AnimationCurve& curve, float x) const;
    /// One step of the current updater (the field-of-view task runs it once per frame).
    void StepFov(float deltaTime);
    void ApplyGraphicsFilter();
    void SetMotionBlur(bool on);
    FovUpdater fovUpdater() const { return fovUpdater_; }
    float fovInput() const { return fovInput_; }
    float nitroFovFactor() const { return nitroFovFactor_; }
    float confinerFovFactor() const { return confinerFovFactor_; }

    // ==== Sequences ==============================================================================
    void StartMenuIntro();
    void StopMenuIntro();
    void PlaceRaceIntroCamera(engine::Vector3 position);
    void OnRaceLoaded();
    void OnIntroCameraBlend();
    void OnPlayActivated();
    void OnPlayActivated(bool afterIntro);
    void OnPlayDeactivated();
    void OnPauseActivated();
    void OnPostFinishActivated();
    void OnPhotoActivated();
    void OnPhotoDeactivated();
    void CheckCarAttitude(float deltaTime);
    void StartCrashCamera();
    void EndOverride(bool restore);
    bool BeginRoadsideDrive(engine::VirtualCamera& rig, MainFixedCam* roadside, bool unscaled);
    void UpdateRoadsideDrive();
    void ReleaseRoadsideDrive();
    void BeginUnscaledBlend();
    engine::VirtualCamera* MenuIntroRig() const;
    float wreckDeadline() const { return wreckDeadline_; }

    /// The shots the sequences cut to, for the camera trace: how many so far and the last one's name.
    int64_t cutCount() const { return cutCount_; }
    const std::string& lastCut() const { return lastCut_; }

    // ==== Life cycle =============================================================================
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    // Switching (CamManagerSwitching.cpp)
    void RunSetUp(CamTypes type, bool systemSwitch, bool crash = false);
    void BeginSetUp();
    void EnableOnly(std::initializer_list<engine::Component*> enabled);
    void StoreChoice(CamTypes type, bool systemSwitch);
    void SetCurrentType(CamTypes type);
    void PublishCameraChanged(CamTypes type);
    void SetUpFixed(bool systemSwitch);
    void SetUpOrbit(bool systemSwitch);
    void SetUpCockpit(bool systemSwitch);
    void SetUpWheel(bool systemSwitch);
    void SetUpHandheld(bool systemSwitch);
    void SetUpRig(CamTypes type, engine::VirtualCamera* rig, FovUpdater updater, bool systemSwitch);
    void SetUpFollowTarget(bool systemSwitch, bool crash);
    void SetUpPhotoOrbit();
    void SetUpIntro();
    void ResetTimeScaleForOwnCameras();
    void DetachChaseObject();
    void RestoreLookBackRigs();
    void PollGamepadLookBack();
    void OnUiRaceCameraSwitch();
    void OnUiRaceLookBack();
    void PlaceOwnCameraNow();
    engine::VirtualCamera* RigOf(CamTypes type) const;

    // Binding (CamManagerBinding.cpp)
    void BuildRoadTargetAndGroup();
    void WarpRig(engine::VirtualCamera* rig, engine::Vector3 delta);
    void RecomputeNow(engine::VirtualCamera& rig);
    void RestoreOrbitDamping();
    engine::Task DampingRestoreTask();
    void ResetCockpitSeat();

    // Field of view and image effects (CamManagerFov.cpp)
    void StopFov();
    void StartFov(FovUpdater updater);
    engine::Task FovUpdateTask();
    void OnNitroActivated();
    void OnNitroDeactivated();
    void OnConfinerRectChanged();
    void OnSettingsMotionBlur();
    void OnSettingsAntiAliasing();
    void SubscribeImageEffects();
    void UnsubscribeImageEffects();
    void ReleaseProfiles();
    void ClearMotionVectorsBeforeRender();

    // Sequences (CamManagerSequences.cpp)
    /// Every message the director handles, with its handler, in subscription order.
    std::vector<std::pair<DataType, ObserverCallback>> Subscriptions();
    void Subscribe();
    void PinRigs();
    void CreateMenuIntroRig();
    void FindRigComponents();
    void CopyRoadsideShot();
    void RestoreDrivenRig();
    void StopBrainRestore();
    void SetConfinerEnabled(bool on);
    void ApplyAimPreset(const engine::Ref<AimPovTransitionBySignal>& transition, DataType preset);
    engine::Task MenuIntroBlendTask();
    engine::Task RoadsideReleaseTask();
    engine::Task BrainRestoreTask();
    engine::Task PovWatchTask();
    void NoteCut(std::string_view shot);

    // ---- Types and switching ----
    CamTypes chosenRaceCamera_ = CamTypes::RigRace;
    CamTypes currentType_ = CamTypes::Fixed;
    bool lookBackActive_ = false;
    bool lookBackPadHeld_ = false;
    bool lookBackRequested_ = false;
    CamTypes typeBeforeLookBack_ = CamTypes::Fixed;
    engine::Ref<engine::VirtualCamera> lookBackRaceRig_;
    int32_t savedStandbyMode_ = 0;
    int32_t savedRearPriority_ = 0;
    bool brainEnabledBeforeHandheld_ = true;
    bool hasFocus_ = true;

    // ---- Sequences ----
    bool overrideActive_ = false;
    bool crashCameraActive_ = false;
    CamTypes typeBeforeOverride_ = CamTypes::Fixed;
    float upsideDownTimer_ = 0.0f;
    float wreckDeadline_ = -1.0f;
    bool playActive_ = false;
    engine::Ref<engine::VirtualCamera> menuIntroRig_;
    engine::TaskHandle menuIntroTask_;
    engine::Ref<engine::VirtualCamera> drivenRig_;
    engine::Ref<MainFixedCam> drivingRoadside_;
    std::array<bool, 3> drivenStageSaved_{};
    std::array<bool, 3> drivenStageEnabled_{};
    float drivenRigFov_ = 60.0f;
    bool driveUnscaled_ = false;
    engine::TaskHandle roadsideReleaseTask_;
    bool brainFlagSaved_ = false;
    bool savedBrainFlag_ = false;
    engine::TaskHandle brainRestoreTask_;
    float lastPovHorizontal_ = 0.0f;
    float lastPovVertical_ = 0.0f;
    engine::TaskHandle povWatchTask_;
    engine::PovAim* photoPovAim_ = nullptr;
    engine::Ref<RectTransformConfiner> photoConfiner_;
    engine::Ref<AimPovTransitionBySignal> photoAimTransition_;
    engine::Ref<AimPovTransitionBySignal> orbitAimTransition_;
    engine::Ref<SplineLateralLock> followLateralLock_;
    int64_t cutCount_ = 0;
    std::string lastCut_;

    // ---- Binding ----
    engine::Ref<CarController> car_;
    engine::Ref<engine::Transform> carTransform_;
    engine::Ref<CarCameraConfig> carConfig_;
    float chaseDistance_ = 10.0f;
    float chaseHeight_ = 5.0f;
    engine::Ref<engine::Transform> camera1_;
    engine::Ref<engine::Transform> camera2_;
    engine::Ref<engine::Transform> camera4_;
    engine::Ref<CockpitCamera> cockpitCamera_;
    engine::Ref<WheelCamera> wheelCamera_;
    engine::Ref<CameraTarget> roadTarget_;
    engine::Ref<engine::TargetGroup> targetGroup_;
    bool orbitDampingSaved_ = false;
    engine::Vector3 savedOrbitDamping_;
    engine::TaskHandle dampingRestoreTask_;
    int32_t originShiftHandler_ = -1;

    // ---- Field of view and image effects ----
    float fovInput_ = 0.0f;
    FovUpdater fovUpdater_ = FovUpdater::None;
    engine::TaskHandle fovTask_;
    bool fovSubscribed_ = false;
    float nitroFovFactor_ = 1.0f;
    float confinerFovFactor_ = 1.0f;
    std::array<std::shared_ptr<engine::PostProcessProfile>, 2> profileCopies_;
    engine::Ref<engine::PostProcessLayer> imageEffectLayer_;
    engine::MotionBlur* motionBlur_ = nullptr;
    int64_t graphicsFilterHandler_ = -1;
    int32_t preCullCallback_ = 0;
    bool started_ = false;
};

}  // namespace zephrin
