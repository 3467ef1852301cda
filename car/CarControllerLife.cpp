// What the car does when it is enabled, disabled and reset, and the run-time operations that the game
// flow, the AI, tuning and nitro call on it.
#include "car/CarController.h"

#include "car/Turbine.h"
#include "car/tuning/TuningSettings.h"
#include "car/wheels/CCWheelCollider.h"
#include "data/gamedata/PartRecords.h"
#include "data/gamedata/TireData.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

// Writes chassisDefaultRotation into the transform, so that field must already be right for the
// chassis' current parent.
void ResetChassisLean(CarChassisState& chassis) {
    chassis.chassisRollAngle = chassis.chassisPitchAngle = 0.0f;
    chassis.chassisRollVelocity = chassis.chassisPitchVelocity = 0.0f;
    chassis.chassisLeanPrimed = false;
    if (chassis.chassisTransform) {
        chassis.chassisTransform->SetLocalRotation(chassis.chassisDefaultRotation);
    }
}

// Puts the estimator back to having no sample. The two times go far into the past instead of to 0,
// which could pass for a recent moment early in a run.
void ResetLossEstimator(CarGearboxState& gearbox) {
    gearbox.drivelineLossEstimate = gearbox.previousDrivelineLossEstimate = 0.0f;
    gearbox.handbrakeLossHold = false;
    gearbox.handbrakeHeldLoss = 0.0f;
    gearbox.lossSampleTime = 0.0f;
    gearbox.lossAccumulator = 0.0f;
    gearbox.lossEstimateGear = -1;
    gearbox.lossSamplePrimed = false;
    gearbox.drivelineLossEstimateTime = -1000.0f;
    gearbox.lossEstimateBoost = 1.0f;
    gearbox.driftGearMode = false;
    gearbox.driftDetectTimer = 0.0f;
    gearbox.lastDriftDetectedTime = -1000.0f;
}

// The pressure factors rest at 1, not 0.
void ResetAbs(CarAssistsState& assists) {
    assists.absPressureFrontLeft = assists.absPressureFrontRight = 1.0f;
    assists.absPressureRearLeft = assists.absPressureRearRight = 1.0f;
    assists.ABSAct = false;
}

// The valid flags are dropped together with the values they vouch for, so a torque or ratio from
// the last drive cannot be taken as the previous step's.
void ClearClutchMemory(CarDrivetrainState& drivetrain) {
    drivetrain.clutchFullyLocked = false;
    drivetrain.lockedReactionValid = false;
    drivetrain.lockedEngineInertiaReactionTorque = 0.0f;
    drivetrain.lockedReactionLastRpm = 0.0f;
    drivetrain.syncLastClutchTorque = drivetrain.syncLastGearRatio = drivetrain.syncLastThrottle = 0.0f;
    drivetrain.syncLastValid = false;
}

void ClearHands(CarHandsState& hands) {
    hands.handControlPose = CarHandsState::HandControlPose::None;
    hands.handControlTarget = {};
    hands.handControlReturning = false;
    hands.handControlTime = hands.handControlReachTime = hands.handControlReturnTime = 0.0f;
    hands.leftHandRelaxWeight = hands.rightHandRelaxWeight = 0.0f;
}

/// The clip at `index`, none (and logged) outside the list.
engine::AudioClipPtr ClipAt(const std::vector<engine::AudioClipPtr>& clips, int32_t index, const char* list) {
    // The negative test comes first, so the cast to an unsigned type only sees values it can hold.
    if (index < 0 || static_cast<std::size_t>(index) >= clips.size()) {
        engine::Log::Error(std::string("CarController.SetTurbine: no clip ") + std::to_string(index) + " in " + list +
                           "; the sound stays silent");
        return nullptr;
    }
    return clips[static_cast<std::size_t>(index)];
}

// A null clip is assigned too: when ClipAt finds nothing, the source falls silent instead of
// keeping the previous turbo's sound.
void TakeClip(const engine::Ref<engine::AudioSource>& source, engine::AudioClipPtr clip) {
    if (source) {
        source->Stop();
        source->clip = std::move(clip);
    }
}

}  // namespace

// ---- Enable and disable ----------------------------------------------------------------------------

// A car is enabled again after a pool, a replay or a respawn: nothing of its last drive may linger.
void CarController::ResetOnEnableAndDisable() {
    ResetAirborneThrottleCut();
    ResetLossEstimator(*this);
    wheelSpinAxisHistoryValid = false;
    ResetAbs(*this);
    aiTorqueMultiplier = 1.0f;
    StopContactEffects();
    // This reset can run while the car has no rigid body, and then the drag is left alone.
    if (Rigid) {
        ApplyBodyDrag();
    }
}

void CarController::OnEnable() {
    ResetOnEnableAndDisable();
    // Without the physical lean the chassis keeps the rotation it has.
    if (usePhysicalChassisLean) {
        ResetChassisLean(*this);
    }
    InstallDriverHands();
}

void CarController::OnDisable() {
    // A car switched off while its object stays live puts its chassis back now; one whose object goes
    // inactive cannot, and keeps the chassis loose until it is usable again.
    if (gameObject().activeInHierarchy()) {
        RestoreChassisJoint();
    } else {
        // Marks only a chassis that is loose at this moment; one still on its joint clears the
        // flag.
        chassisJointSuppressed = chassisJointDetached;
    }
    ResetOnEnableAndDisable();
    RemoveDriverHands();
    ClearHands(*this);
    ClearClutchMemory(*this);
    // Only the primed flag is dropped here; OnEnable resets the angles and the rotation when the
    // physical lean is in use.
    chassisLeanPrimed = false;
    handbrakeApplication = 0.0f;
    launchWindowEnd = -1.0f;
    reverseRequestArmed = false;
}

// Brings the car to a standstill in gear 1 with no torque left in engine, clutch or wheels. It
// does not move the car: position and rotation stay as they are.
void CarController::ResetPhysicsState() {
    ResetChassisLean(*this);
    ResetAbs(*this);
    handbrakeApplication = 0.0f;
    reverseRequestArmed = false;
    // Tasks stop before the fields below are cleared, so none of them can go on writing to the
    // fresh state.
    StopAllTasks();
    // An engine start cut short would leave the car starting for ever; it finishes at once instead.
    if (engineStarting) {
        StartEngineInstantly();
    }
    // A kinematic body is moved by its transform and takes no velocity, so it is skipped.
    if (Rigid && !Rigid->isKinematic()) {
        Rigid->SetVelocity(engine::Vector3::zero);
        Rigid->SetAngularVelocity(engine::Vector3::zero);
    }
    currentGear = 1;
    requestedGear = 1;
    // Cleared after the instant engine start above, so the reset ends at 0 whatever that start
    // left here.
    engineRPM = 0.0f;
    drivetrainWheelTorque = 0.0f;
    for (int index = 0; index < WheelCount(); ++index) {
        if (engine::WheelCollider* wheel = WheelAt(index)) {
            // A wheel collider keeps its last motor torque until it is given another, so it would
            // go on driving the car after the reset.
            wheel->motorTorque = 0.0f;
        }
    }
    ClearClutchMemory(*this);
    drivelineWindup = drivelineWindupRate = drivelineShuntTorque = 0.0f;
    clutchLastTargetValid = false;
    clutchLastTargetRpm = 0.0f;
    // ReadDriverInput holds the gas at 0 while this is set; a shift cut short by StopAllTasks must
    // not leave the throttle dead.
    changingGear = false;
    shiftInProgress = false;
    shiftClutchTailActive = false;
}

// ---- Chassis joint ---------------------------------------------------------------------------------

void CarController::DetachChassisJoint() {
    // Both chassisTransform and chassisJoint must be set before this is called, as they are used
    // without a check.
    engine::Transform& body = *chassisTransform;
    // Parent and local pose are stored before the move, because local values only mean something
    // under the parent they were read from.
    chassisSavedParent = engine::Ref<engine::Transform>(body.parent());
    chassisSavedSiblingIndex = static_cast<int32_t>(body.GetSiblingIndex());
    chassisSavedLocalPosition = body.localPosition();
    chassisSavedLocalScale = body.localScale();
    chassisSavedLocalRotation = body.localRotation();
    ResetChassisLean(*this);
    body.SetParent(&transform(), true);
    // The move keeps the world pose, so the local rotation is a different one under the car. The
    // lean has to use it as its new rest rotation.
    chassisDefaultRotation = body.localRotation();
    chassisJointDetached = true;
    chassisJoint->gameObject().SetActive(false);
}

// Can be called with the chassis still on its joint: it then only clears the flags and the saved
// parent. That parent is dropped last because ReattachChassis needs it.
void CarController::RestoreChassisJoint() {
    if (chassisJointDetached) {
        ReattachChassis();
    }
    chassisJointDetached = false;
    chassisJointSuppressed = false;
    chassisSavedParent = {};
    chassisAirborne = false;
    chassisReattachTime = 0.0;
}

void CarController::ReattachChassis() {
    if (chassisJoint) {
        engine::Transform& joint = chassisJoint->transform();
        joint.SetLocalPosition(jointDefaultLocalPosition);
        joint.SetLocalRotation(jointDefaultLocalRotation);
        if (jointRigid) {
            // The physics body is set to the same pose as its transform, so the two agree before
            // the joint object is switched on.
            jointRigid->SetPosition(joint.position());
            jointRigid->SetRotation(joint.rotation());
        }
        chassisJoint->gameObject().SetActive(true);
    }
    if (chassisTransform) {
        // The engine keeps no way to put a child back at a sibling index; the chassis' order among its
        // siblings does not matter to anything that draws or simulates it.
        chassisTransform->SetParent(chassisSavedParent.Get(), false);
        chassisTransform->SetLocalPosition(chassisSavedLocalPosition);
        chassisTransform->SetLocalScale(chassisSavedLocalScale);
        chassisTransform->SetLocalRotation(chassisSavedLocalRotation);
        // Restored before ResetChassisLean below, which writes this rotation to the chassis; the
        // one measured under the car would tilt it.
        chassisDefaultRotation = chassisSavedLocalRotation;
    }
    ResetChassisLean(*this);
    if (jointRigid && !jointRigid->isKinematic() && Rigid) {
        // The joint body takes the speed the car has at that point, so the joint is not jerked on
        // return. At a spin of 1 rad/s, a point 0.5 m off the centre of mass moves 0.5 m/s
        // differently from it.
        jointRigid->SetVelocity(Rigid->GetPointVelocity(jointRigid->position()));
        jointRigid->SetAngularVelocity(Rigid->angularVelocity());
    }
}

// ---- Turbo -----------------------------------------------------------------------------------------

void CarController::SetTurbine(const TurbineData* record, const TuningSettings& settings) {
    // The cast finds only a real turbine; a NullTurbine or an empty pointer has nothing to dispose
    // of.
    if (auto* current = dynamic_cast<zephrin::Turbine*>(Turbine.get())) {
        current->Dispose();
    }
    if (record == nullptr) {
        for (const engine::Ref<engine::AudioSource>& source :
             {turbineSource, turbineBlowOffSource, turbineAntilagSource}) {
            if (source) {
                source->Stop();
            }
        }
        for (const engine::Ref<engine::ParticleSystem>& effect : turbineAntilagEffects) {
            if (effect) {
                effect->Stop();
            }
        }
        Turbine = std::make_shared<NullTurbine>();
        return;
    }
    TakeClip(turbineSource, ClipAt(settings.turbineClips, record->SoundClipIndex, "turbineClips"));
    TakeClip(turbineBlowOffSource,
             ClipAt(settings.turbineBlowOffClips, record->SoundBlowOffClipIndex, "turbineBlowOffClips"));
    TakeClip(turbineAntilagSource,
             ClipAt(settings.turbineAntilagClips, record->SoundAntilagIndex, "turbineAntilagClips"));
    // Built after the clips are in place, so the new turbine gets sources that already hold its
    // own sounds.
    Turbine = std::make_shared<zephrin::Turbine>(*record, turbineSource, turbineBlowOffSource, turbineAntilagSource,
                                                 turbineAntilagEffects);
}

// False both before the first SetTurbine and after one with no record.
bool CarController::HasTurbine() const { return Turbine && !Turbine->IsNull(); }

float CarController::EstimateDriveForce(float speedKmh, int32_t gear) const {
    const float radius = DrivenWheelRadius();
    // Without gears, a rev limit, a turbine object or a usable wheel radius there is no force to
    // work out, and the radius is a divisor below.
    if (!gearRatio || gearRatio->gearCount() == 0 || EngineCut <= 0.0f || !Turbine || radius <= 0.001f) {
        return 0.0f;
    }
    const int lastGear = gearRatio->gearCount() - 1;
    if (gear == -1) {
        // Picks the lowest gear that stays under the upshift point: with a cut of 8000 and a ratio
        // of 0.9, the first gear turning below 7200 rpm at this speed. If none does, the last gear
        // is used.
        const float limit = EngineCut * std::clamp(automaticUpshiftGearSpeedRatio, 0.5f, 1.2f);
        gear = lastGear;
        for (int candidate = 0; candidate < lastGear; ++candidate) {
            if (gearRatio->RpmAtSpeed(speedKmh, radius, candidate) < limit) {
                gear = candidate;
                break;
            }
        }
    }
    // Also catches a negative gear other than -1, which is the only value that asks for automatic
    // choice.
    if (gear < 0 || gear > lastGear) {
        return 0.0f;
    }
    const float rpm = gearRatio->RpmAtSpeed(speedKmh, radius, gear);
    // At or above the cut the engine gives no drive, so a gear too short for this speed is worth
    // 0.
    if (rpm >= EngineCut) {
        return 0.0f;
    }
    float force = 2.0f / std::max(driveTorqueWheelDivisor, 1.0f);
    if (useEngineInertia && useUnifiedDrivetrain) {
        force *= std::clamp(engineBrakingDrivetrainEfficiency, 0.5f, 1.0f);
    }
    // The curve is read at the share of GearRatio::MaxRPM, not of this car's own EngineCut.
    const float torque = Turbine->GetMaxBoost() * gearRatio->torqueCurve().Evaluate(rpm / GearRatio::MaxRPM) *
                         EngineTorqueShape(rpm);
    // Torque at the wheel divided by its radius: 300 of torque through an overall ratio of 10 on a
    // 0.3 m wheel gives 10000, before the factors in force.
    return force * std::max(torque, 0.0f) * gearRatio->OverallRatio(gear) / radius;
}

// ---- Top speed and nitro ---------------------------------------------------------------------------

float CarController::ScaleTopSpeed(float topSpeedKmh) {
    const float top = gearSpeed.empty() ? 0.0f : gearSpeed.back();
    // Written as a negated comparison so that a NaN request also returns 1 and leaves the gearing
    // alone.
    if (top <= 0.0f || !(topSpeedKmh > top)) {
        return 1.0f;
    }
    // A shorter ratio number means a higher speed at the same revs. Going from 200 to 250 km/h
    // scales the differential by 0.8 and returns 1.25.
    gearRatio->ScaleDifferentialRatio(top / topSpeedKmh);
    RebuildGearSpeeds();
    return topSpeedKmh / top;
}

void CarController::SetNitro(float torqueFactor, float cutFactor, float gearSpeedFactor) {
    // A second call is refused and the first call's factors stay; ResetNitro has to come between
    // two boosts.
    if (nitroActive) {
        engine::Log::Error("CarController.SetNitro: duplicate call.");
        return;
    }
    nitroActive = true;
    nitroTorqueFactor = torqueFactor;
    nitroCutFactor = cutFactor;
    nitroGearSpeedFactor = gearSpeedFactor;
    // The gear speeds are rebuilt once the factors are stored, here and in ResetNitro.
    RebuildGearSpeeds();
}

void CarController::ResetNitro() {
    if (!nitroActive) {
        engine::Log::Error("CarController.ResetNitro: duplicate call.");
        return;
    }
    nitroActive = false;
    nitroTorqueFactor = nitroCutFactor = nitroGearSpeedFactor = 1.0f;
    RebuildGearSpeeds();
}

// ---- Other run-time operations ---------------------------------------------------------------------

void CarController::SetStartSpeed(float speedKmh) {
    // Turns km/h into m/s before the coefficient: 90 km/h is 25 m/s.
    Startspeed = speedKmh / 3.6f * static_cast<float>(StartSpeedAICoef);
    startSpeedUnset = false;
}

void CarController::SetAiTorqueMultiplier(float multiplier) {
    // clamp lets NaN through, so it is tested first. An infinite multiplier becomes 1, not the
    // upper limit of 3.
    aiTorqueMultiplier = std::isfinite(multiplier) ? std::clamp(multiplier, 0.1f, 3.0f) : 1.0f;
}

void CarController::EnableRenderers() {
    for (const engine::Ref<engine::Renderer>& renderer : renderers) {
        if (renderer) {
            renderer->SetEnabled(true);
        }
    }
}

void CarController::ApplyTire(const std::string& tireId, const std::map<std::string, std::shared_ptr<TireData>>& tires,
                              const TireCurveLists& curves) {
    if (tireId.empty()) {
        return;  // no tire chosen: the car keeps the curves it was built with
    }
    const auto found = tires.find(tireId);
    // An id that is listed but holds no data is treated like an unknown one.
    if (found == tires.end() || !found->second) {
        engine::Log::Error("CarController.ApplyTire: no tire '" + tireId + "'; the tires stay as they are");
        return;
    }
    const TireData& tire = *found->second;
    // Each list paired with the record's index of the same curve, in the lists' order.
    const std::pair<const TireCurveList*, int32_t> picks[] = {
        {&curves.tiresAsymptoteSlipForward, tire.AsymptoteSlipForwardIndex},
        {&curves.tiresExtremumSlipSideways, tire.ExtremumSlipSidewaysIndex},
        {&curves.tiresAsymptoteValueForward, tire.AsymptoteValueForwardIndex},
        {&curves.tiresStifnessForward, tire.StifnessForwardIndex},
        {&curves.tiresAsymptoteValueSideways, tire.AsymptoteValueSidewaysIndex},
        {&curves.tiresStifnessSideways, tire.StifnessSidewaysIndex},
        {&curves.tiresMassForward, tire.MassForwardIndex},
        {&curves.tiresMassSideways, tire.MassSidewaysIndex},
        {&curves.tiresExtremumSlipForward, tire.ExtremumSlipForwardIndex},
        {&curves.tiresExtremumValueForward, tire.ExtremumValueForward},
        {&curves.tiresExtremumValueSideways, tire.ExtremumValueSideways},
        {&curves.tiresAsymptoteSlipSideways, tire.AsymptoteSlipSideways},
    };
    // Every curve is gathered before a wheel is touched, so a bad index in the last row still
    // leaves all wheels on their old tires.
    std::vector<engine::AnimationCurve> chosen;
    chosen.reserve(std::size(picks));
    for (const auto& [list, index] : picks) {
        // A list may itself be missing, which is handled like an index outside it.
        if (!*list || index < 0 || static_cast<std::size_t>(index) >= (*list)->size()) {
            engine::Log::Error("CarController.ApplyTire: tire '" + tireId + "' names curve " + std::to_string(index) +
                               " outside its list; the tires stay as they are");
            return;
        }
        chosen.push_back((**list)[static_cast<std::size_t>(index)]);
    }
    // Covers the four main wheels; extra rear wheels are not changed here.
    for (const engine::Ref<CCWheelCollider>& wheel : {FrontLeftCCWheelCollider, FrontRightCCWheelCollider,
                                                      RearLeftCCWheelCollider, RearRightCCWheelCollider}) {
        if (wheel) {
            wheel->SetFrictionCurves(chosen[0], chosen[1], chosen[2], chosen[3], chosen[4], chosen[5], chosen[6],
                                     chosen[7], chosen[8], chosen[9], chosen[10], chosen[11]);
        }
    }
}

}  // namespace zephrin
