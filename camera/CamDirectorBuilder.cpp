#include "camera/CamDirectorBuilder.h"

#include "camera/CamManager.h"
#include "camera/blur/WheelGeometryBlurCamera.h"
#include "camera/components/AimPovTransitionBySignal.h"
#include "camera/components/CameraCollisionNoise.h"
#include "camera/components/RectTransformConfiner.h"
#include "camera/extensions/DynaChaseCamera.h"
#include "camera/extensions/RaceFramingCurves.h"
#include "camera/extensions/SplineLateralLock.h"
#include "camera/extensions/StableBodyDamping.h"
#include "camera/rigs/CameraLag.h"
#include "camera/rigs/CameraOrbit.h"
#include "camera/rigs/CarCamera.h"
#include "camera/rigs/FixPosition.h"
#include "camera/rigs/HandHeldCam.h"
#include "camera/roadside/MainFixedCam.h"
#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/Composer.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/NoiseStage.h"
#include "engine/camerarig/PovAim.h"
#include "engine/camerarig/Recomposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrectionRamp.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>

namespace zephrin {

namespace {

constexpr int32_t kRigPriority = 10;
constexpr int32_t kMapRigPriority = 1;

struct RigShape {
    float distance = 7.0f;
    engine::Vector3 offset{0.0f, 1.2f, 0.0f};
    engine::Vector3 damping{0.5f, 0.5f, 0.5f};
    float fov = 60.0f;
    bool noise = false;
    bool pov = false;
};

engine::VirtualCamera& MakeRig(engine::Transform& parent, const std::string& name, const RigShape& shape) {
    engine::GameObject& object = engine::GameObject::Create(name, parent);
    auto& rig = object.AddComponent<engine::VirtualCamera>();
    rig.priority = kRigPriority;
    rig.lens.fieldOfView = shape.fov;
    engine::FramingTransposer body;
    body.cameraDistance = shape.distance;
    body.trackedObjectOffset = shape.offset;
    body.xDamping = shape.damping.x;
    body.yDamping = shape.damping.y;
    body.zDamping = shape.damping.z;
    rig.SetStage(std::move(body));
    if (shape.pov) {
        rig.SetStage(engine::PovAim());
    } else {
        engine::Composer aim;
        aim.trackedObjectOffset = engine::Vector3(0.0f, 0.8f, 0.0f);
        rig.SetStage(std::move(aim));
    }
    if (shape.noise) {
        engine::NoiseStage noise;
        noise.amplitudeGain = 0.3f;
        rig.SetStage(std::move(noise));
    }
    rig.SetEnabled(false);
    return rig;
}

std::shared_ptr<engine::PostProcessProfile> MakeProfile(const std::string& name, float saturation) {
    auto profile = std::make_shared<engine::PostProcessProfile>(name);
    profile->AddSettings(std::make_unique<engine::MotionBlur>());
    profile->AddSettings(std::make_unique<engine::Vignette>());
    auto grading = std::make_unique<engine::ColorGrading>();
    grading->saturation.Override(saturation);
    profile->AddSettings(std::move(grading));
    return profile;
}

/// A framing preset of a POV rig for one message: the car a little off centre, seen from behind
/// and slightly above.
void AddPreset(engine::VirtualCamera& rig, const char* message, float povX, float povY) {
    // Set up before it wakes: it subscribes its messages then.
    rig.gameObject().SetActive(false);
    auto& presets = rig.gameObject().AddComponent<AimPovTransitionBySignal>();
    presets.vCamera = engine::Ref<engine::VirtualCamera>(rig);
    presets.signalData.push_back({message, 0.8f, 0.5f, 0.55f, povX, povY, true});
    rig.gameObject().SetActive(true);
}

void AddConfiner(engine::VirtualCamera& rig) {
    rig.gameObject().SetActive(false);
    rig.gameObject().AddComponent<RectTransformConfiner>().vCamera = engine::Ref<engine::VirtualCamera>(rig);
    rig.gameObject().SetActive(true);
}

/// The chase rigs keep the car's size on screen whatever lens the player picked (factor 0.7..1.3,
/// wider lens = larger factor = closer camera).
void AddFramingCurves(engine::VirtualCamera& rig, float narrowDistance) {
    engine::GameObject& object = rig.gameObject();
    object.AddComponent<engine::Recomposer>();
    auto& curves = object.AddComponent<RaceFramingCurves>();
    const float distance = rig.GetStage<engine::FramingTransposer>()->cameraDistance;
    // The rig's own distance holds from the default lens up.
    curves.distanceByFov = engine::AnimationCurve::Linear(0.7f, narrowDistance, 1.1f, distance);
    // No speed tilt: the rig's body re-places along the tilted aim on every pass of its settling
    // loop, so a tilt compounds and turns the camera over.
    curves.applySpeedTilt = false;
}

/// Same framing at any frame rate on the rigs whose body damps a tracked car.
void AddStableDamping(engine::VirtualCamera& rig) { rig.gameObject().AddComponent<StableBodyDamping>(); }

/// The race rigs follow the car's travel and lean into slides; kept to part strength so that the
/// rig's own framing still leads; bounces and shakes are kept small.
void AddDynamicChase(engine::VirtualCamera& rig, float strength) {
    auto& chase = rig.gameObject().AddComponent<DynaChaseCamera>();
    chase.effectStrength = strength;
    // The rig's distance already clears the car.
    chase.vehicleDistanceInfluence = 0.3f;
    chase.shakeIntensity = 0.35f;
    chase.maximumElevationPitch = 8.0f;
    chase.maximumElevationPositionOffset = 1.0f;
    chase.maximumBrakingPitch = 3.0f;
    chase.maximumBrakingDistanceOffset = 1.0f;
    chase.maximumSpringOffset = 0.4f;
    chase.maximumSpringTilt = 2.0f;
    chase.stabilizeSustainedSlopes = true;
    // The director's own lens law already widens with speed and throttle.
    chase.useDynamicFov = false;
}

void MakeRigs(CamManager& director, engine::Transform& rigs) {
    director.orbitRig =
        engine::Ref<engine::VirtualCamera>(MakeRig(rigs, "RigCameraOrbit", {.distance = 7.0f, .pov = true}));
    AddPreset(*director.orbitRig, "StateMenuIdle_Activated", 150.0f, 12.0f);
    director.gmMenuRig =
        engine::Ref<engine::VirtualCamera>(MakeRig(rigs, "RigCameraGlobalMap", {.distance = 14.0f}));
    director.gmMenuRig->priority = kMapRigPriority;
    director.photoOrbitRig = engine::Ref<engine::VirtualCamera>(
        MakeRig(rigs, "RigCameraPhotoOrbit", {.distance = 6.0f, .pov = true}));
    AddPreset(*director.photoOrbitRig, "StateRacePause_Activated", 35.0f, 10.0f);
    AddConfiner(*director.photoOrbitRig);
    const RigShape race{.distance = 6.5f, .damping = {0.3f, 0.3f, 0.2f}, .fov = 60.0f, .noise = true};
    director.raceRig = engine::Ref<engine::VirtualCamera>(MakeRig(rigs, "RigCameraRace", race));
    RigShape race2 = race;
    race2.distance = 8.5f;
    director.race2Rig = engine::Ref<engine::VirtualCamera>(MakeRig(rigs, "RigCameraRace2", race2));
    AddFramingCurves(*director.raceRig, 7.6f);
    AddFramingCurves(*director.race2Rig, 9.9f);
    director.rearRig = engine::Ref<engine::VirtualCamera>(MakeRig(rigs, "RigCameraRear", {.distance = 6.0f}));
    director.followTargetRig = engine::Ref<engine::VirtualCamera>(
        MakeRig(rigs, "RigCameraFollowTarget", {.distance = 9.0f, .noise = true}));
    director.followTargetRig->gameObject().AddComponent<SplineLateralLock>();
    director.introRig = engine::Ref<engine::VirtualCamera>(MakeRig(rigs, "RigCameraIntro", {.fov = 40.0f}));
    // The intro shots are placed by hand; a body would pull them behind the car.
    director.introRig->RemoveStage(engine::CameraStageKind::Body);
    director.crashRig =
        engine::Ref<engine::VirtualCamera>(MakeRig(rigs, "RigCameraCrash", {.distance = 12.0f}));
    for (engine::VirtualCamera* chase :
         {director.raceRig.Get(), director.race2Rig.Get(), director.rearRig.Get(), director.crashRig.Get()}) {
        AddStableDamping(*chase);
    }
    // Last on the object: it rebuilds the pose the other stages and extensions made.
    AddDynamicChase(*director.raceRig, 0.5f);
    AddDynamicChase(*director.race2Rig, 0.4f);
}

/// Collisions shake the chosen race rig's noise: a bump a little, a crash hard, for under a second.
void AddCollisionNoise(CamManager& director, engine::GameObject& object) {
    auto& noise = object.AddComponent<CameraCollisionNoise>();
    noise.camManager = engine::Ref<CamManager>(director);
    noise.ampl = 0.0001f;
    noise.freq = 0.0001f;
    noise.duration = 0.6f;
    noise.minImpulse = 1500.0f;
    noise.curve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
}

void MakeOwnCameras(CamManager& director, engine::GameObject& object) {
    director.Cam = engine::Ref<engine::Camera>(object.AddComponent<engine::Camera>());
    director.carCamera = engine::Ref<CarCamera>(object.AddComponent<CarCamera>());
    director.cameraLag = engine::Ref<CameraLag>(object.AddComponent<CameraLag>());
    director.handHeldCam = engine::Ref<HandHeldCam>(object.AddComponent<HandHeldCam>());
    director.fixPosition = engine::Ref<FixPosition>(object.AddComponent<FixPosition>());
    director.orbitScript = engine::Ref<CameraOrbit>(object.AddComponent<CameraOrbit>());
    object.AddComponent<WheelGeometryBlurCamera>();
    for (engine::Component* own : {static_cast<engine::Component*>(director.carCamera.Get()),
                                   static_cast<engine::Component*>(director.cameraLag.Get()),
                                   static_cast<engine::Component*>(director.handHeldCam.Get()),
                                   static_cast<engine::Component*>(director.orbitScript.Get())}) {
        own->SetEnabled(false);
    }
    // After the own cameras, so that it shows the rigs once they have moved.
    auto& brain = object.AddComponent<engine::CameraBrain>();
    brain.defaultBlend = engine::BlendDefinition{engine::BlendDefinition::Style::EaseInOut, 1.2f, {}};
    brain.customBlends.push_back({engine::CustomBlend::kAnyCamera,
                                  "RigCameraMenuIntro",
                                  {engine::BlendDefinition::Style::Cut, 0.0f, {}}});
    brain.customBlends.push_back(
        {engine::CustomBlend::kAnyCamera, "RigCameraIntro", {engine::BlendDefinition::Style::Cut, 0.0f, {}}});
    brain.customBlends.push_back(
        {engine::CustomBlend::kAnyCamera, "RigCameraRear", {engine::BlendDefinition::Style::Cut, 0.0f, {}}});
    director.brain = engine::Ref<engine::CameraBrain>(brain);
}

void MakeImageEffects(CamManager& director, engine::GameObject& object) {
    object.AddComponent<engine::PostProcessLayer>();
    director.colorCorrectionRamp =
        engine::Ref<engine::ColorCorrectionRamp>(object.AddComponent<engine::ColorCorrectionRamp>());
    director.postProcessVolume =
        engine::Ref<engine::PostProcessVolume>(object.AddComponent<engine::PostProcessVolume>());
    director.cinematicProfile = MakeProfile("Cinematic", 10.0f);
    director.realisticProfile = MakeProfile("Realistic", 0.0f);
}

void SetFovCurves(CamManager& director) {
    // Degrees by the acceleration input: a little wider when the car pulls hard.
    director.fixedFov = engine::AnimationCurve::Linear(-1.0f, 56.0f, 1.0f, 66.0f);
    director.orbitFov = engine::AnimationCurve::Linear(-1.0f, 40.0f, 1.0f, 40.0f);
    director.cockpitFov = engine::AnimationCurve::Linear(-1.0f, 62.0f, 1.0f, 70.0f);
    director.wheelFov = engine::AnimationCurve::Linear(-1.0f, 62.0f, 1.0f, 72.0f);
    director.handheldFov = engine::AnimationCurve::Linear(-1.0f, 60.0f, 1.0f, 60.0f);
    director.raceRigFov = engine::AnimationCurve::Linear(-1.0f, 55.0f, 1.0f, 68.0f);
    director.followTargetRigFov = engine::AnimationCurve::Linear(-1.0f, 50.0f, 1.0f, 60.0f);
    director.fovLerpT = 2.0f;
}

}  // namespace

CamManager& CamDirectorBuilder::Build(const std::string& name) {
    engine::GameObject& rigsRoot = engine::GameObject::Create(name + "Rigs");
    engine::GameObject& object = engine::GameObject::Create(name);
    object.SetActive(false);
    auto& director = object.AddComponent<CamManager>();
    MakeOwnCameras(director, object);
    MakeImageEffects(director, object);
    MakeRigs(director, rigsRoot.transform());
    engine::GameObject& roadside = engine::GameObject::Create("RoadsideCamera", rigsRoot.transform());
    director.fixedcam = engine::Ref<MainFixedCam>(roadside.AddComponent<MainFixedCam>());
    director.fixedcam->switcher = engine::Ref<CamManager>(director);
    // Shots beside the generated road; the race scene has no hand-placed child cameras.
    director.fixedcam->useRoadsidePositions = true;
    AddCollisionNoise(director, object);
    director.useOrbitCamera = true;
    director.useFixedCamera = true;
    SetFovCurves(director);
    object.SetActive(true);
    return director;
}

}  // namespace zephrin
