// Creation, first frame and engine start of a car.
#include "car/CarController.h"
#include "car/CarWheelsInstantiator.h"
#include "car/DriverIkSolver.h"

#include "core/components/KeyboardDriveInput.h"
#include "core/messages/DataRouter.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/log/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {
// StartTask and StopTask must use the same name, or StartEngineInstantly could not cancel a
// pending start.
constexpr const char* kStartEngineTask = "StartEngine";
// Metres per side, so a pair of wheels ends up 0.2 m further apart.
constexpr float kTrackWidening = 0.1f;
}  // namespace

// Creation order matters: the track is widened before the front wheel centres are captured (the
// suspension geometry starts from the widened centres), and the wheel lists exist before the engine
// start and the slip-effect task look at them.
void CarController::Awake() {
    // This comes first because the steps below read the references it fills; InitialiseBodyDrag,
    // for one, needs Rigid.
    CacheCompanions();
    InitialiseBodyDrag();
    allColliders.clear();
    for (engine::Collider* collider : gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        allColliders.emplace_back(collider);
    }
    canEngineStall = true;
    CreateContactParticlesRoot();
    CacheCamberAngleFR = CamberAngleFR;
    CacheCamberAngleRR = CamberAngleRR;
    WidenTrack();
    CaptureFrontWheelCenters();
    CacheWheelCompanions();
    CaptureDriverHands();
    FindBodyParts();
    ChooseDrivenWheelsPredicate();
    CollectWheels();
    CreateAudioSources();
    if (runEngineAtAwake) {
        // This only begins the start: engineRunning turns true about a second later, inside the
        // StartEngine task.
        ToggleEngine();
    }
    if (chassis) {
        chassisTransform = engine::Ref<engine::Transform>(&chassis->transform());
        // The rest pose is taken before any lean is applied, since UpdateChassisLean builds each
        // lean on top of it.
        chassisDefaultRotation = chassis->transform().localRotation();
    }
    PrepareWheelLists();
    keyboardInput = std::make_shared<KeyboardDriveInput>();
    RegisterOriginShift();
}

// Every car moves itself with the world's shifts, whoever made it (the race's player, an opponent, a
// police car, the garage's car).
void CarController::RegisterOriginShift() {
    engine::FloatingOrigin* origin = engine::FindObjectOfType<engine::FloatingOrigin>(true);
    // A handler number of 0 means not registered, so a second call adds no second handler, which
    // would move the car twice per shift. A scene without a floating origin needs none.
    if (origin == nullptr || originHandler_ != 0) {
        return;
    }
    origin_ = engine::Ref<engine::FloatingOrigin>(*origin);
    // The handler holds a reference and not the bare this pointer, so a shift that comes after the
    // car is gone finds null and does nothing.
    const engine::Ref<CarController> self(*this);
    originHandler_ = origin->AddHandler([self](engine::Vector3 shift) {
        if (CarController* car = self.Get()) {
            car->OnOriginShift(shift);
        }
    });
}

void CarController::UnregisterOriginShift() {
    // The origin may have been destroyed first, in which case there is no handler left to remove.
    // Clearing both fields makes a second call harmless and allows a new registration.
    if (engine::FloatingOrigin* origin = origin_.Get(); origin != nullptr && originHandler_ != 0) {
        origin->RemoveHandler(originHandler_);
    }
    origin_.Reset();
    originHandler_ = 0;
}

void CarController::CacheCompanions() {
    Transform = engine::Ref<engine::Transform>(&transform());
    surfaceDamage = engine::Ref<CarSurfaceDamage>(gameObject().GetComponentInChildren<CarSurfaceDamage>(true));
    if (surfaceDamage) {
        surfaceDamage->SetEnabled(SurfaceDamageEnabled());
    }
    crashDamage = engine::Ref<CarCrashDamage>(gameObject().GetComponentInChildren<CarCrashDamage>(true));
    WheelsInstantiator =
        engine::Ref<CarWheelsInstantiator>(gameObject().GetComponentInChildren<CarWheelsInstantiator>(true));
    GO = engine::Ref<engine::GameObject>(&gameObject());
    Rigid = engine::Ref<engine::Rigidbody>(gameObject().GetComponent<engine::Rigidbody>());
}

void CarController::InitialiseBodyDrag() {
    // SetBodyDrag raises the flag, so a drag set before Awake is kept and not replaced by the
    // rigid body's own.
    if (!bodyDragInitialised && Rigid) {
        SetBodyDrag(Rigid->drag());
    }
}

void CarController::CreateContactParticlesRoot() {
    engine::GameObject& root = engine::GameObject::Create("All Contact Particles", transform());
    root.transform().SetLocalPosition(engine::Vector3::zero);
    root.transform().SetLocalRotation(engine::Quaternion::identity);
    contactParticlesRoot = engine::Ref<engine::GameObject>(&root);
}

// Each collider is offset once per car life; the wheel models subtract the same offset again.
void CarController::WidenTrack() {
    for (int index = 0; index < WheelCount(); ++index) {
        engine::WheelCollider* wheel = WheelAt(index);
        if (!wheel) {
            continue;
        }
        const bool known = std::any_of(wheelTrackOffsets.begin(), wheelTrackOffsets.end(),
                                       [wheel](const WheelTrackOffset& entry) { return entry.collider.Get() == wheel; });
        if (known) {
            continue;
        }
        const engine::Vector3 carSpace = transform().InverseTransformPoint(wheel->transform().position());
        // Outward depends on the side: a wheel at x = -0.8 moves to -0.9 and one at 0.8 to 0.9. A
        // wheel exactly on the centre line counts as right.
        const float side = carSpace.x >= 0.0f ? kTrackWidening : -kTrackWidening;
        // The collider's center is in the wheel's own space, so the car's sideways direction has
        // to be turned into that space before it is added.
        const engine::Vector3 local = wheel->transform().InverseTransformDirection(transform().right() * side);
        wheelTrackOffsets.push_back({engine::Ref<engine::WheelCollider>(wheel), local});
        wheel->center = wheel->center + local;
    }
}

void CarController::CaptureFrontWheelCenters() {
    // Both wheels are needed; with one missing the flag stays down and neither centre is stored.
    if (FrontLeftWheelCollider && FrontRightWheelCollider) {
        frontLeftWheelCenter = FrontLeftWheelCollider->center;
        frontRightWheelCenter = FrontRightWheelCollider->center;
        frontWheelCentersCaptured = true;
    }
}

void CarController::CacheWheelCompanions() {
    FindWheelCompanions();
    const auto scaleOf = [](const engine::Ref<engine::Transform>& model) {
        // A missing model gives a scale of one, not zero, so the cached value stays usable as a
        // factor.
        return model ? model->localScale() : engine::Vector3::one;
    };
    CacheFrontLeftLocalScale = scaleOf(FrontLeftWheelTransform);
    CacheFrontRightLocalScale = scaleOf(FrontRightWheelTransform);
    CacheRearLeftLocalScale = scaleOf(RearLeftWheelTransform);
    CacheRearRightLocalScale = scaleOf(RearRightWheelTransform);
    CacheRadiusFL = FrontLeftWheelCollider ? FrontLeftWheelCollider->radius : 0.0f;
    CacheRadiusRL = RearLeftWheelCollider ? RearLeftWheelCollider->radius : 0.0f;
    CacheComLocalPosition = COM ? COM->localPosition() : engine::Vector3::zero;
    // Provisional: RebuildGearSpeeds replaces both speeds in Start if there are gear ratios to
    // work from.
    CacheMaxSpeed = maxspeed;
}

void CarController::CaptureDriverHands() {
    // The driver's IK rig arrives with the driver model; without one there is nothing to capture.
    if (!driverIK) {
        return;
    }
    leftHandEffector = driverIK->leftHandEffector;
    rightHandEffector = driverIK->rightHandEffector;
    // The original targets are remembered before InstallDriverHands runs, so the order of these
    // steps matters.
    leftHandDefaultTarget = leftHandEffector ? leftHandEffector->target : engine::Ref<engine::Transform>{};
    rightHandDefaultTarget = rightHandEffector ? rightHandEffector->target : engine::Ref<engine::Transform>{};
    if (isActiveAndEnabled()) {
        InstallDriverHands();
    }
}

void CarController::FindBodyParts() {
    meshCollider = engine::Ref<engine::MeshCollider>(gameObject().GetComponentInChildren<engine::MeshCollider>(true));
    auto* joint = gameObject().GetComponentInChildren<engine::ConfigurableJoint>(true);
    chassisJoint = engine::Ref<engine::ConfigurableJoint>(joint);
    // Without a joint, the joint's body and rest pose keep their previous values.
    if (joint) {
        jointRigid = engine::Ref<engine::Rigidbody>(joint->gameObject().GetComponent<engine::Rigidbody>());
        jointDefaultLocalPosition = joint->transform().localPosition();
        jointDefaultLocalRotation = joint->transform().localRotation();
    }
}

void CarController::ChooseDrivenWheelsPredicate() {
    // The check is chosen once and kept as a member pointer, so a later change of wheel type takes
    // effect only after this runs again.
    switch (_wheelTypeChoise) {
    case WheelType::FWD:
        drivenWheelsGrounded = &CarController::AreFrontWheelsGrounded;
        break;
    case WheelType::AWD:
        drivenWheelsGrounded = &CarController::AreAllWheelsGrounded;
        break;
    case WheelType::RWD:
    case WheelType::DRIFT:
        drivenWheelsGrounded = &CarController::AreRearWheelsGrounded;
        break;
    }
}

void CarController::CollectWheels() {
    wheelSpinAxisHistory.assign(allWheels.size(), engine::Vector3::zero);
    // The zero vectors just assigned are placeholders, not measured axes, and the flag says so.
    wheelSpinAxisHistoryValid = false;
}

void CarController::PrepareWheelLists() {
    if (wheelEffectsRequested) {
        return;
    }
    // Both lists run parallel to allWheels, so a wheel's position there is also its index here.
    wheelGroundHits.assign(allWheels.size(), engine::WheelHit{});
    wheelGroundMaterials.assign(allWheels.size(), GroundMaterial::Asphalt);
    CreateWheelSlipEffectsAsync();
}

// ---- First frame -----------------------------------------------------------------------------------

void CarController::Start() {
    SetUpRigidBody();
    AttachWheelsToSkidmarks();
    SetWheelDampingRates();
    // The overrides write the damage figures, so they have to come before SetUpDamage.
    ApplyStartOverrides();
    if (useDamage) {
        SetUpDamage();
    }
    // Gears count from zero, so six gears give a top gear of 5.
    topGear = totalGears - 1;
    RebuildGearSpeeds();
    if (!soundSubscribed_) {
        DataRouter::Subscribe(DataType::Settings_Sound, DataRouter::ObserverCallback::Bind<&CarController::OnSoundSetting>(this));
        soundSubscribed_ = true;
    }
}

void CarController::SetUpRigidBody() {
    if (!Rigid) {
        return;
    }
    if (COM) {
        // The body takes its centre of mass in local space, while the marker gives a world
        // position.
        Rigid->SetCenterOfMass(transform().InverseTransformPoint(COM->position()));
    }
    if (ManualInertiaTensor) {
        Rigid->SetInertiaTensor(tensor);
    } else {
        Rigid->ResetInertiaTensor();
    }
    // Our wheel collider sub-steps per wheel, so every wheel gets the car's sub-step settings.
    for (int index = 0; index < WheelCount(); ++index) {
        engine::WheelCollider* wheel = WheelAt(index);
        if (wheel && wheel->enabled() && wheel->gameObject().activeInHierarchy()) {
            // Three sub-steps below the 5 m/s threshold and three above it, so speed makes no
            // difference. Disabled or inactive wheels are passed over.
            wheel->ConfigureVehicleSubsteps(5.0f, 3, 3);
        }
    }
}

void CarController::ApplyStartOverrides() {
    steerAngle = steerHAngle;
    if (!automaticGear) {
        // A delay of 0.3 s becomes 0.2 s. The field is divided in place, so running this twice
        // would shorten it twice.
        gearShiftingDelay /= 1.5f;
    }
    // From here on fixed values replace whatever the car was set up with, the damage figures
    // included.
    damageRadius = 0.35f;
    repairSettleDistance = 0.002f;
    maximumDamage = 0.06f;
    damageMultiplier = 0.3f;
    fuelInput = 1.0f;
    currentGear = 1;
    requestedGear = 1;
    gyroTiltMultiplier = 1.0f;
    extraRearWheelSpin.assign(ExtraRearWheelsCollider.size(), 0.0f);
    // Copied last, after steerAngle took its value from steerHAngle above; earlier it would hold
    // the old angle.
    baseSteerAngle = steerAngle;
}

void CarController::OnSoundSetting() {
    // The message brings no value to this callback, so the current setting is read back from the
    // router.
    if (DataRouter::GetData<bool>(DataType::Settings_Sound)) {
        ResumeAudio();
    } else {
        PauseAudio();
    }
}

void CarController::OnDestroy() {
    UnregisterOriginShift();
    UnregisterAudioSources();
    if (soundSubscribed_) {
        // The binding must name the same method and object as in Start for the router to find it.
        // The flag skips this for a car destroyed before its first frame.
        DataRouter::Unsubscribe(DataType::Settings_Sound, DataRouter::ObserverCallback::Bind<&CarController::OnSoundSetting>(this));
        soundSubscribed_ = false;
    }
}

// ---- Engine start ----------------------------------------------------------------------------------

engine::Task CarController::StartEngine() {
    // The engine counts as stopped for the first second, then as running while still starting for
    // another. During both seconds ToggleEngine ignores requests, so two start tasks can't
    // overlap.
    engineRunning = false;
    engineStarting = true;
    if (engineStartSource) {
        PlayEngineStartSound();
    }
    co_await engine::WaitForSeconds{1.0f};
    engineRunning = true;
    co_await engine::WaitForSeconds{1.0f};
    engineStarting = false;
}

void CarController::ToggleEngine() {
    if (engineStarting) {
        return;
    }
    if (engineRunning) {
        // Switching off takes effect at once, with no task.
        engineRunning = false;
        return;
    }
    StartTask(StartEngine(), kStartEngineTask);
}

void CarController::StartEngineInstantly() {
    // A pending start must be stopped first: left alive, it could set engineRunning again after
    // the engine had been switched off.
    StopTask(kStartEngineTask);
    engineStarting = false;
    engineRunning = true;
}

// ---- Preparation operations ------------------------------------------------------------------------

void CarController::SetSkidmarks(std::shared_ptr<Skidmarks> marks) {
    skidmarks = std::move(marks);
    AttachWheelsToSkidmarks();
}

void CarController::SetBodyDrag(float drag) {
    bodyDrag = std::max(drag, 0.0f);
    // Set before the drag is applied and for any caller, so InitialiseBodyDrag will not overwrite
    // this value later.
    bodyDragInitialised = true;
    ApplyBodyDrag();
}

void CarController::RebuildGearSpeeds() {
    if (!gearRatio) {
        gearRatio = std::make_shared<GearRatio>();
    }
    // The floor of 0.1 keeps a zero or negative model scale out of the ratios; without
    // compensation the scale is plainly 1.
    gearRatio->SetModelScale(compensateDrivetrainForModelScale ? std::max(drivetrainModelScale, 0.1f) : 1.0f);
    // Returning here keeps the earlier gear speeds and top speed, and guards the back() call at
    // the end, which needs at least one gear.
    if (gearRatio->gearRatios.empty()) {
        engine::Log::Error("GearRatio.GenerateSpeedsForChangingGear: gearRatios не должен быть пустой.");
        return;
    }
    const float radius = DrivenWheelRadius();
    gearSpeed.assign(gearRatio->gearRatios.size(), 0.0f);
    for (int gear = 0; gear < gearRatio->gearCount(); ++gear) {
        // Each gear's top speed is the one reached with the engine at EngineCut on the driven
        // wheels' radius.
        gearSpeed[static_cast<std::size_t>(gear)] = gearRatio->SpeedAtRpm(EngineCut, radius, gear);
    }
    // Built afresh with the nitro factor, so that a rebuild during nitro and repeated activations
    // never compound it.
    if (nitroActive) {
        for (float& gearTop : gearSpeed) {
            gearTop *= nitroGearSpeedFactor;
        }
    }
    // A fifth above the last gear: 200 gives 240. It comes after the nitro loop, so an active
    // nitro raises both limits as well.
    maxspeed = CacheMaxSpeed = gearSpeed.back() * 1.2f;
}

void CarController::CreateWheelSlipEffectsAsync() {
    if (wheelEffectsReady) {
        return;
    }
    wheelEffectsRequested = true;
    // Checked at once, because a car with no slip templates is complete already and needs no task.
    UpdateWheelEffectsReady();
    if (!wheelEffectsReady && gameObject().activeInHierarchy()) {
        StartTask(CreateWheelSlipEffectsTask(), "CreateWheelSlipEffects");
    }
}

void CarController::CreateWheelSlipEffects() {
    if (wheelEffectsReady) {
        return;
    }
    // Makes the missing effects in one go within the calling frame, unlike the task, which spreads
    // them out.
    while (CreateNextMissingSlipEffect()) {
    }
    UpdateWheelEffectsReady();
}

engine::Task CarController::CreateWheelSlipEffectsTask() {
    co_await engine::NextFrame{};
    // One effect per frame keeps the cost of copying from landing in a single frame. Asking for
    // the next missing one each time also lets the loop end early if CreateWheelSlipEffects got
    // there first.
    while (CreateNextMissingSlipEffect()) {
        co_await engine::NextFrame{};
    }
    UpdateWheelEffectsReady();
}

void CarController::UpdateWheelEffectsReady() {
    const std::size_t wheels = allWheels.size();
    const auto complete = [wheels](const engine::Ref<engine::GameObject>& effectTemplate, std::size_t count) {
        // A surface without a template needs no effects and counts as complete; otherwise there
        // must be exactly one per wheel.
        return !effectTemplate || count == wheels;
    };
    wheelEffectsReady = complete(wheelSlipAsphalt, asphaltSlipParticles.size()) &&
                        complete(wheelSlipSand, sandSlipParticles.size()) &&
                        complete(wheelSlipSnow, snowSlipParticles.size());
}

void CarController::OnOriginShift(engine::Vector3 shift) {
    // Stopped at once and cleared, so that no sparks or scrape sound carry over from the old
    // coordinates.
    StopContactEffects();
    if (Rigid) {
        // The shift is subtracted: a car at x = 1000 with a shift of 1000 lands at 0. With a rigid
        // body the move goes through it, so that physics and transform don't disagree.
        Rigid->SetPosition(Rigid->position() - shift);
    } else {
        transform().SetPosition(transform().position() - shift);
    }
    skipNextPhysicsStep = true;
}

// ---- Keyboard --------------------------------------------------------------------------------------

void CarController::TickKeyboardInput(float dtSec) {
    if (keyboardInput) {
        keyboardInput->Tick(dtSec);
    }
}

// Before Awake creates the keyboard input these three answer false instead of touching a null
// pointer.
bool CarController::KeyboardIsSteering() const { return keyboardInput && keyboardInput->IsSteering(); }
bool CarController::KeyboardLeftHeld() const { return keyboardInput && keyboardInput->IsLeftHeld(); }
bool CarController::KeyboardRightHeld() const { return keyboardInput && keyboardInput->IsRightHeld(); }

}  // namespace zephrin
