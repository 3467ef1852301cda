// Torque from the engine to the driven wheels in the three drivetrain modes (simple, engine inertia,
// unified), the reactions and driveline shunt, the rear differential and the driveline-loss estimator.
#include "car/CarController.h"

#include "car/CarControllerDrive.h"
#include "car/drivetrain/BodyForces.h"
#include "car/drivetrain/DrivelineLossEstimator.h"
#include "car/drivetrain/Drivetrain.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Max;

namespace {

// Averages two wheels, takes the one that exists if the other is missing, and gives 0 for an axle
// with none. Radii of 0.30 and 0.34 give 0.32.
float MeanRadius(const engine::WheelCollider* a, const engine::WheelCollider* b) {
    if (a && b)
        return 0.5f * (a->radius + b->radius);
    if (a || b)
        return a ? a->radius : b->radius;
    return 0.0f;
}

// gearRatio is used without a test, so it must be set before a drivetrain step runs. Callers that
// need the wheel torque turned round in reverse apply that sign themselves.
float SignedOverallRatio(const CarControllerData& car) {
    return car.gearRatio->OverallRatio(car.currentGear, car.reverseGear);
}

// Adds to what the wheels already hold, so it belongs after the step's drive torque has been
// written. Only the first four wheels take part, and the amount for a missing wheel is dropped,
// not shared out.
void AddToWheels(CarController& car, const std::array<float, 4>& amounts) {
    for (int index = 0; index < 4; ++index) {
        if (engine::WheelCollider* wheel = car.WheelAt(index))
            wheel->motorTorque += amounts[static_cast<std::size_t>(index)];
    }
}

// Reads the torques as they stand at the moment of the call, so the result depends on which steps
// have already run.
float SummedDrivenMotorTorque(const CarController& car) {
    float sum = 0.0f;
    for (int index = 0; index < car.WheelCount(); ++index) {
        const engine::WheelCollider* wheel = car.WheelAt(index);
        if (wheel && car.WheelTorqueShare(index) > 0.0f)
            sum += wheel->motorTorque;
    }
    return sum;
}

DrivenWheelSample SampleOf(const CarController& car, int index) {
    DrivenWheelSample sample;
    sample.share = car.WheelTorqueShare(index);
    const engine::WheelCollider* wheel = car.WheelAt(index);
    // A missing wheel gives a default sample instead of being left out, so the position in the
    // sample list stays equal to the wheel index.
    if (!wheel)
        return DrivenWheelSample{};
    sample.mass = wheel->mass;
    sample.radius = wheel->radius;
    sample.rpm = wheel->rpm();
    sample.extremumSlip = wheel->forwardFriction.extremumSlip;
    sample.extremumValue = wheel->forwardFriction.extremumValue;
    sample.stiffness = wheel->forwardFriction.stiffness;
    engine::WheelHit hit;
    sample.grounded = wheel->GetGroundHit(hit);
    // Slip and force are taken from the hit only when the wheel touches the ground; otherwise they
    // keep the sample's defaults.
    if (sample.grounded) {
        sample.forwardSlip = hit.forwardSlip;
        sample.groundForce = hit.force;
    }
    return sample;
}

// ---- Simple and engine-inertia torque delivery ---------------------------------------------------------

// Multiplier of the per-wheel base torque in the simple delivery.
float SimpleWheelFactor(DriveType type, int index, bool extraDriven) {
    // Extra rear wheels take the full base torque whatever the drive type, but only when the car
    // asks for it.
    if (index >= 4)
        return extraDriven ? 1.0f : 0.0f;
    const bool front = index < 2;
    switch (type) {
        case DriveType::FWD:
            return front ? 1.0f : 0.0f;
        case DriveType::RWD:
            return front ? 0.0f : 1.0f;
        // The factors of the four main wheels add up to 2 in each drive type. With a base torque
        // of 100, AWD gives 35 to each front wheel and 65 to each rear one, while FWD gives 100 to
        // each front wheel.
        case DriveType::AWD:
            return front ? 0.35f : 0.65f;
        case DriveType::DRIFT:
            return 0.5f;
    }
    return 0.0f;
}

// Works by changing the car's shared fuelInput, not the wheel's torque. The cut therefore reaches
// this wheel's torque, which is computed next, and also the wheels handled later in the same loop.
void ApplyTractionControl(CarController& car, const engine::WheelCollider& wheel, float baseTorque) {
    engine::WheelHit hit;
    // The ground test comes last because it fills the hit that is read below. An early return
    // leaves TCSAct as it was.
    if (!car.TCS || car.speed <= 30.0f || std::fabs(wheel.rpm()) < 50.0f || !wheel.GetGroundHit(hit))
        return;
    const float s = hit.forwardSlip;
    // With fuel at 1, slip at 0.5 and strength at 0.5 the change is 0.5. Above the threshold that
    // brings fuelInput down to 0.5, provided baseTorque is at least 0.5.
    const float change = car.fuelInput * s * car.TCSStrength * 2.0f;
    if (s > car.TCSThreshold) {
        car.TCSAct = true;
        car.fuelInput -= Clamp(change, 0.0f, baseTorque);
    } else {
        car.TCSAct = false;
        // Below the threshold, the clamp turns a positive slip into no change, and only a negative
        // slip still lowers fuelInput.
        car.fuelInput += Clamp(change, -baseTorque, 0.0f);
    }
}

float DriveWheelTorque(CarController& car, float baseTorque, float wheelTorqueScale) {
    // The pedal value is cleared on the car itself, so AddEngineBraking, which runs after the
    // wheel loop, also sees it at zero.
    if (!car.engineRunning || drive::OverSpeed(car))
        car.gasInput = 0.0f;
    const bool reverse = car.reverseGear;
    // An automatic car in reverse takes its throttle from the brake pedal.
    const float pedal = reverse && car.automaticGear ? car.brakeInput : car.gasInput;
    const float throttle = Clamp(pedal * car.fuelInput, 0.0f, reverse ? 0.7f : 1.0f);
    // The clutch pedal takes torque away in proportion. A base of 200 with the clutch at 0.25
    // gives 150, or -150 in reverse.
    const float direction = (reverse ? -1.0f : 1.0f) * (1.0f - car.clutchInput) * baseTorque;
    return car.revLimiterTorqueFactor * direction * car.boostInput * throttle * wheelTorqueScale;
}

void AddEngineBraking(CarController& car) {
    // With the clutch fully pressed, or the engine off, the engine can't hold the wheels back and
    // nothing is added.
    const float k = Clamp01(1.0f - car.clutchInput);
    if (!car.engineRunning || k <= 0.0f)
        return;
    const float x = Clamp01(car.engineRPM / Max(car.EngineCut, 1.0f));
    const float throttle = Clamp01((car.reverseGear && car.automaticGear ? car.brakeInput : car.gasInput));
    const float torque = Drivetrain::EngineBrakingTorque(
        x, throttle, car.engineBrakingTorqueCurve, car.engineBrakingThrottleFadeEnd,
        car.revLimiterFuelCutActive, car.revLimiterEngineBrakingMultiplier, car.engineFrictionTorque,
        car.engineBrakingTorqueAtRedline);
    if (torque <= 0.0f)
        return;
    // Turns engine torque into wheel torque. Full engagement, a torque of 30, a ratio of 10 and an
    // efficiency of 0.9 give 270 for the split.
    const float wheelBraking =
        k * torque * SignedOverallRatio(car) * Clamp(car.engineBrakingDrivetrainEfficiency, 0.5f, 1.0f);
    const auto amounts =
        Drivetrain::SplitReaction(drive::DriveTypeOf(car), wheelBraking, ReactionSplit::Shared);
    // The brake step sets every brake torque afresh, so engine braking acts as friction on the drive.
    for (int index = 0; index < 4; ++index) {
        if (engine::WheelCollider* wheel = car.WheelAt(index))
            wheel->motorTorque = Drivetrain::ApplyFrictionTorque(wheel->motorTorque, wheel->rpm(),
                                                                 amounts[static_cast<std::size_t>(index)]);
    }
}

// Has to run after the drive torque and the engine braking are on the wheels, because their summed
// torque goes into the calculation of the amount.
void AddLockedReaction(CarController& car) {
    if (!car.clutchFullyLocked || std::fabs(car.lockedEngineInertiaReactionTorque) <= 0.01f)
        return;
    const float amount = Drivetrain::LockedReactionAmount(
        car.lockedEngineInertiaReactionTorque, SignedOverallRatio(car),
        car.lockedEngineInertiaDrivetrainEfficiency, car.lockedEngineInertiaMaxDriveTorqueFraction,
        SummedDrivenMotorTorque(car), car.reverseGear);
    AddToWheels(car, Drivetrain::SplitReaction(drive::DriveTypeOf(car), amount, ReactionSplit::Shared));
}

void AddClutchKick(CarController& car) {
    if (!car.useEngineInertia || !car.useHandbrakeClutchKick || !car.clutchKickActive ||
        std::fabs(car.clutchKickReactionTorque) <= 0.01f)
        return;
    float t = car.clutchKickReactionTorque * SignedOverallRatio(car);
    // During a launch clutch dump the kick is divided by the same divisor as the normal drive
    // torque, with a floor of 1 so that it can't grow.
    if (car.launchClutchDumpActive)
        t /= Max(car.driveTorqueWheelDivisor, 1.0f);
    // Only a kick that drives the wheels is passed on. A negative one is cleared and dropped.
    if (t < 0.0f) {
        car.clutchKickReactionTorque = 0.0f;
        return;
    }
    car.clutchKickWheelTorque = car.reverseGear ? -t : t;
    AddToWheels(car, Drivetrain::SplitReaction(drive::DriveTypeOf(car), car.clutchKickWheelTorque,
                                               ReactionSplit::PerWheel));
}

void AddDrivelineShunt(CarController& car) {
    // When the engine speed comes from outside, no shunt is added to the wheels.
    if (car.ExternalRpm || std::fabs(car.drivelineShuntTorque) <= 0.01f)
        return;
    const float amount =
        car.drivelineShuntTorque * SignedOverallRatio(car) * (car.reverseGear ? -1.0f : 1.0f);
    AddToWheels(car, Drivetrain::SplitReaction(drive::DriveTypeOf(car), amount, ReactionSplit::PerWheel));
}

// ---- Engine-inertia model ---------------------------------------------------------------------------

void StopEngineInertia(CarController& car) {
    // Clears what the running model carries from step to step, so a restart begins without old
    // windup or clutch torque. With clutchLastTargetValid false, the first step afterwards takes
    // no torque from a change in target.
    car.revLimiterFuelCutActive = false;
    car.activeRevLimiterRpmDrop = 0.0f;
    car.revLimiterFuelCutUntil = 0.0f;
    car.drivelineWindup = car.drivelineWindupRate = car.drivelineShuntTorque = 0.0f;
    car.clutchFullyLocked = false;
    car.lockedEngineInertiaReactionTorque = 0.0f;
    car.clutchLastTargetRpm = 0.0f;
    car.clutchLastTargetValid = false;
    car.clutchKickReactionTorque = 0.0f;
    car.engineRPM =
        Drivetrain::EngineOffRpmStep(car.engineRPM, car.engineInertia, engine::Time::fixedDeltaTime());
}

void RunDrivelineShunt(CarController& car, float targetRpm, float engineTorque, float engagement,
                       float limit) {
    // An almost open clutch or a gear change cuts the link between engine and wheels, so the
    // windup is dropped and does not spring back when the link closes.
    if (!car.drivelineShuntEnabled || engagement <= 0.01f || car.changingGear) {
        car.drivelineWindup = car.drivelineWindupRate = car.drivelineShuntTorque = 0.0f;
        return;
    }
    // The values are matched to the settings by position, so this order must follow the order of
    // the struct's fields. The same holds for the input below.
    const DrivelineShuntSettings settings{
        car.drivelineStiffness,           car.drivelineDamping,          car.drivelineEffectiveInertia,
        car.drivelineBacklashDegrees,     car.drivelineLowRpmMultiplier, car.drivelineHighGearMultiplier,
        car.drivelineMaxCorrectionTorque, car.clutchTorqueCapacity,      car.clutchCouplingTorquePerRpm};
    // Second gear of five gives 0.4. A car with no top gear set gives 0 and avoids the division.
    const float gearFraction =
        car.topGear > 0 ? static_cast<float>(car.currentGear) / static_cast<float>(car.topGear) : 0.0f;
    const DrivelineShuntInput input{
        engineTorque, engagement,       car.engineRPM, targetRpm,
        gearFraction, car.minEngineRPM, limit,         engine::Time::fixedDeltaTime()};
    // The windup lives on the car between steps; it is copied into a state for the step and
    // written back afterwards.
    DrivelineShuntState state{car.drivelineWindup, car.drivelineWindupRate};
    car.drivelineShuntTorque = Drivetrain::DrivelineShuntStep(state, input, settings);
    car.drivelineWindup = state.windup;
    car.drivelineWindupRate = state.windupRate;
}

void LockClutch(CarController& car, float targetRpm, float capacity, float stepSec) {
    // The reaction comes from how far the target speed moved since the last lock, so the old value
    // must be used before it is replaced below. The first time there is no old value and the
    // reaction is zero.
    car.lockedEngineInertiaReactionTorque =
        car.useLockedEngineInertiaReaction && car.lockedReactionValid
            ? Drivetrain::LockedReactionTorque(targetRpm, car.lockedReactionLastRpm, car.engineInertia,
                                               stepSec, capacity)
            : 0.0f;
    car.lockedReactionLastRpm = targetRpm;
    car.lockedReactionValid = true;
    car.clutchFullyLocked = true;
    // From here the engine turns at exactly the wheel-side speed, and what is left of the slip is
    // removed at once.
    car.engineRPM = targetRpm;
}

// Locks when the engine met the wheel side during the step; a locked clutch stays locked while it may.
void UpdateClutchLock(CarController& car, float startRpm, float targetRpm, float capacity, float netTorque,
                      float stepSec) {
    // Locking needs a released pedal, no kick or shift in progress, and a clutch that can carry
    // the engine's net torque.
    const bool mayLock = !car.clutchKickActive && !car.changingGear && !car.shiftClutchTailActive &&
                         car.clutchInput <= 0.001f && capacity >= std::fabs(netTorque);
    if (!mayLock) {
        car.clutchFullyLocked = false;
        car.lockedEngineInertiaReactionTorque = 0.0f;
        return;
    }
    // Opposite signs mean the engine passed the target within the step: from 2900 to 3050 with a
    // target of 3000 gives -100 times 50. Without this test a fast crossing could step over the
    // tolerance band, which is at least 10 rpm wide on each side.
    const bool crossed = startRpm == targetRpm ||
                         (startRpm - targetRpm) * (car.engineRPM - targetRpm) < 0.0f ||
                         std::fabs(car.engineRPM - targetRpm) <= Max(car.clutchLockRpmTolerance, 10.0f);
    if (crossed || car.clutchFullyLocked)
        LockClutch(car, targetRpm, capacity, stepSec);
}

// ---- Unified model ------------------------------------------------------------------------------------

struct UnifiedTorques {
    // Torques at the engine for one step. The caller adds drive and governor and subtracts
    // friction and braking.
    float drive = 0.0f;
    float governor = 0.0f;
    float friction = 0.0f;
    float braking = 0.0f;
};

UnifiedTorques UnifiedEngineTorques(const CarController& car, float throttle, float tractionFactor,
                                    float limit) {
    const float rpm = car.engineRPM;
    // The speed fraction has no upper bound here, so friction goes on rising when the engine turns
    // faster than the limit.
    const float x = Max(rpm / Max(limit, 1.0f), 0.0f);
    UnifiedTorques t;
    t.braking =
        Drivetrain::UnifiedEngineBraking(x, throttle, car.engineBrakingTorqueCurve,
                                         car.engineBrakingThrottleFadeEnd, car.engineBrakingTorqueAtRedline);
    // A constant part plus one that grows with speed. With 20 constant and 40 at the limit, an
    // engine at half the limit has a friction of 40.
    t.friction =
        Max(car.engineFrictionTorque, 0.0f) + x * Max(car.engineMechanicalFrictionTorqueAtRedline, 0.0f);
    if (car.engineRunning && !drive::OverSpeed(car) && rpm < limit) {
        const float q = car.EngineTorqueQ(rpm);
        const float curve = car.gearRatio->torqueCurve().Evaluate(rpm / GearRatio::MaxRPM);
        const float engineTorque = Max(drive::TurbineBoost(car) * curve, 0.0f) * q *
                                   car.EngineTorqueCapFactor(rpm, q) * Max(car.boostInput, 0.0f);
        // Friction is added to the drive because the caller subtracts it again. With 300 from the
        // curve and 40 of friction, full throttle and all factors at 1 give 340, so 300 is left
        // before engine braking.
        t.drive = car.revLimiterTorqueFactor * tractionFactor * Clamp01(car.fuelInput) * throttle *
                  (t.friction + engineTorque);
    }
    const float idle = drive::IdleTargetRpm(car, throttle);
    // Below idle the governor first covers all losses, then adds torque for the gap. Losses of 50,
    // a gap of 100 rpm and a gain of 0.5 ask for 100, limited by the governor's maximum.
    if (car.engineRunning && idle >= rpm)
        t.governor = Clamp(t.friction + t.braking + (idle - rpm) * car.idleGovernorGain, 0.0f,
                           Max(car.idleGovernorMaxTorque, 0.0f));
    return t;
}

float UnifiedClutchCapacity(const CarController& car, float engagement) {
    float capacity =
        engagement * Max(car.clutchTorqueCapacity, 0.0f) * Max(car.GetClutchTorqueMultiplier(), 0.0f);
    // A kick lets the clutch carry more for its duration, at least as much as normal and at most
    // four times that.
    if (car.clutchKickActive)
        capacity *= Clamp(car.clutchKickTorqueMultiplier, 1.0f, 4.0f);
    return capacity;
}

float UnifiedEngagement(const CarController& car, float throttle, float targetRpm) {
    const bool progressive = !car.clutchKickActive && car.engineRunning && !car.changingGear;
    // Picks out a player's automatic car with the throttle nearly closed and the wheels too slow
    // to turn the engine at its minimum speed.
    const bool holdOpen =
        !car.AIController && car.automaticGear && throttle <= 0.1f && std::fabs(targetRpm) < car.minEngineRPM;
    return Drivetrain::UnifiedClutchEngagement(car.clutchInput, holdOpen, progressive, targetRpm,
                                               car.engineRPM, car.minEngineRPM);
}

float SynchronisedClutchTorque(CarController& car, const ClutchSolution& clutch, float ratio, float throttle,
                               float engagement, float capacity, float gripCapacity, float slipOmega) {
    // When synchronisation does not apply, the solved torque is passed through and the remembered
    // sync state is left untouched.
    if (!car.useStableClutchSynchronization || !car.engineRunning || car.ExternalRpm)
        return clutch.torque;
    // The clutch must be fully engaged and locked, with grip at the wheels, no shift, kick or fuel
    // cut, and a slip under 104.72 rad/s, which is about 1000 rpm.
    const bool eligible = engagement >= 0.999f && clutch.locked && gripCapacity > 0.0f &&
                          std::fabs(slipOmega) < 104.72f && !car.changingGear && !car.clutchKickActive &&
                          !car.revLimiterFuelCutActive && car.revLimiterTorqueFactor >= 0.999f;
    ClutchSyncState state{car.syncLastClutchTorque, car.syncLastGearRatio, car.syncLastThrottle,
                          car.syncLastValid};
    // The call is made even when the step is not eligible, with the flag passed along, so the
    // remembered state is updated in that case too.
    const float torque =
        Drivetrain::SynchroniseClutch(state, clutch.torque, ratio, throttle, eligible, capacity);
    car.syncLastClutchTorque = state.lastTorque;
    car.syncLastGearRatio = state.lastRatio;
    car.syncLastThrottle = state.lastThrottle;
    car.syncLastValid = state.lastValid;
    return torque;
}

DrivenInertia MeasureDrivenSide(CarController& car, float ratio) {
    // The list is kept on the car and only cleared here, so its storage is reused from one physics
    // step to the next.
    std::vector<DrivenWheelSample>& wheels = car.drivenWheelScratch;
    wheels.clear();
    for (int index = 0; index < car.WheelCount(); ++index) wheels.push_back(SampleOf(car, index));
    const float mass = car.Rigid ? car.Rigid->mass() : 0.0f;
    const DrivenInertia driven = Drivetrain::ComputeDrivenInertia(
        wheels, ratio, mass, car.speed, TractionControlSettings{car.TCS, car.TCSThreshold, car.TCSStrength});
    // The flag is overwritten in each unified step, so it shows this step's result.
    car.TCSAct = driven.tractionControlActive;
    return driven;
}

void SetDrivenMotorTorques(CarController& car) {
    for (int index = 0; index < car.WheelCount(); ++index) {
        engine::WheelCollider* wheel = car.WheelAt(index);
        if (!wheel)
            continue;
        const float share = car.WheelTorqueShare(index);
        // Assigns instead of adding, which clears the last step's torque and gives zero to wheels
        // without a share.
        wheel->motorTorque = share * car.drivetrainWheelTorque;
        if (share > 0.0f)
            car.UpdateEngineSound();
    }
    // The differential works on torques already on the rear wheels, so it has to follow the loop.
    if (drive::DriveTypeOf(car) != DriveType::FWD)
        drive::ApplyRearDifferential(car);
}

// ---- Rear differential ---------------------------------------------------------------------------------

float OpenGrip(const engine::WheelCollider& wheel) {
    engine::WheelHit hit;
    const bool grounded = wheel.GetGroundHit(hit);
    return Drivetrain::OpenDifferentialGrip(
        grounded, wheel.radius, hit.force, wheel.forwardFriction.stiffness,
        wheel.forwardFriction.extremumValue, wheel.forwardFriction.asymptoteValue);
}

// Takes off the speed at which the wheel would turn if it rolled freely over the ground. A wheel
// at 500 rpm on ground passing at 450 gives 50, so a speed difference that comes only from
// cornering doesn't count as slip.
float SlipRpm(const CarController& car, const engine::WheelCollider& wheel) {
    engine::WheelHit hit;
    // Without a body or ground contact there is nothing to compare with, and the full wheel speed
    // is returned.
    if (!car.Rigid || !wheel.GetGroundHit(hit))
        return wheel.rpm();
    const float forward = engine::Vector3::Dot(car.Rigid->GetPointVelocity(hit.point), hit.forwardDir);
    return wheel.rpm() - Drivetrain::GroundRpm(forward, Max(wheel.radius, 0.001f));
}

}  // namespace

namespace drive {

bool OverSpeed(const CarGearboxState& car) {
    // A gear outside the table uses the nearest entry, and an empty table skips this test. An
    // entry of 100 stops the drive above 122.
    const bool pastGear = !car.gearSpeed.empty() &&
                          car.speed > car.gearSpeed[static_cast<std::size_t>(std::clamp(
                                          car.currentGear, 0, static_cast<int>(car.gearSpeed.size()) - 1))] *
                                          1.22f;
    return pastGear || (car.reverseGear && car.speed > 130.0f);
}

// Changes only how torque is divided between the two main rear wheels. The transfer is stored on
// the car and fed into the next step, so the response can build up over time.
void ApplyRearDifferential(CarController& car) {
    engine::WheelCollider* left = car.RearLeftWheelCollider.Get();
    engine::WheelCollider* right = car.RearRightWheelCollider.Get();
    if (!left || !right) {
        car.rearDifferentialTransferTorque = 0.0f;
        return;
    }
    // A change of type starts from zero, because a transfer built up under one model has no
    // meaning for another.
    if (!car.rearDifferentialInitialised || car.appliedRearDifferentialType != car.rearDifferentialType) {
        car.rearDifferentialTransferTorque = 0.0f;
        car.appliedRearDifferentialType = car.rearDifferentialType;
        car.rearDifferentialInitialised = true;
    }
    const float step = engine::Time::fixedDeltaTime();
    // This is a reference, so the assignments below also update the value kept for the next step.
    float& transfer = car.rearDifferentialTransferTorque;
    using Type = CarControllerData::RearDifferentialType;
    // The open type carries nothing over. It works from the torque and grip of the two wheels in
    // this step alone.
    if (car.rearDifferentialType == Type::Open) {
        transfer = 0.0f;
        const auto [l, r] =
            Drivetrain::OpenDifferential(left->motorTorque, right->motorTorque, OpenGrip(*left),
                                         OpenGrip(*right), car.rearOpenDifferentialTractionScale);
        left->motorTorque = l;
        right->motorTorque = r;
        return;
    }
    // The welded type compares plain wheel speeds, so cornering alone loads it. The limited-slip
    // type compares slip speeds, where rolling through a bend cancels out.
    if (car.rearDifferentialType == Type::Welded) {
        transfer =
            Drivetrain::WeldedTransfer(transfer, left->rpm(), right->rpm(), car.rearWeldedCouplingGain,
                                       car.rearWeldedMaxTransferTorque, car.rearWeldedResponseRate, step);
    } else {
        const float mean = 0.5f * (left->motorTorque + right->motorTorque);
        transfer = Drivetrain::LimitedSlipTransfer(transfer, SlipRpm(car, *left), SlipRpm(car, *right), mean,
                                                   car.rearLsdRpmDeadZone, car.rearLsdCouplingGain,
                                                   car.rearLsdPreloadTorque, car.rearLsdTorqueBiasRatio,
                                                   car.rearLsdResponseRate, step);
    }
    const auto [l, r] = Drivetrain::ApplyTransfer(left->motorTorque, right->motorTorque, transfer);
    left->motorTorque = l;
    right->motorTorque = r;
}

void DeliverEngineTorque(CarController& car) {
    const float rpm = car.engineRPM;
    const float q = car.EngineTorqueQ(rpm);
    // The divisor spreads the engine torque over the wheels. Its floor of 1 stops a zero or small
    // value from raising the torque.
    const float base = q * car.EngineTorqueCapFactor(rpm, q) / Max(car.driveTorqueWheelDivisor, 1.0f);
    const float scale = car.gearRatio->torqueCurve().Evaluate(rpm / GearRatio::MaxRPM) * TurbineBoost(car) *
                        SignedOverallRatio(car);
    const DriveType type = DriveTypeOf(car);
    for (int index = 0; index < car.WheelCount(); ++index) {
        engine::WheelCollider* wheel = car.WheelAt(index);
        const float factor = SimpleWheelFactor(type, index, car.applyEngineTorqueToExtraRearWheelColliders);
        if (!wheel || factor <= 0.0f)
            continue;
        // Traction control has to come first, since DriveWheelTorque reads the fuelInput that it
        // may have just lowered.
        ApplyTractionControl(car, *wheel, base * factor);
        wheel->motorTorque = DriveWheelTorque(car, base * factor, scale);
        car.UpdateEngineSound();
    }
    // From here on the steps change torques already on the wheels. Engine braking comes before the
    // locked reaction, which reads their sum, and the differential comes last so that it divides
    // the complete rear torque.
    if (car.useEngineInertia)
        AddEngineBraking(car);
    AddLockedReaction(car);
    AddClutchKick(car);
    AddDrivelineShunt(car);
    if (type != DriveType::FWD)
        ApplyRearDifferential(car);
}

void EngineInertiaStep(CarController& car, float targetRpm, float limit, float throttle) {
    if (!car.engineRunning) {
        StopEngineInertia(car);
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    // The starting speed is kept because the torques below are worked out from it, and the lock
    // test at the end needs to know on which side of the target the engine began.
    const float startRpm = car.engineRPM;
    const float x = Clamp01(startRpm / Max(limit, 1.0f));
    // During a shift the driver's throttle is ignored: a downshift uses the blip and an upshift
    // uses none.
    const float q = car.changingGear ? (car.shiftIsDownshift ? car.shiftThrottleBlip : 0.0f)
                                     : Clamp01(throttle * car.fuelInput);
    const float torqueQ = car.EngineTorqueQ(startRpm);
    const float curve = car.gearRatio->torqueCurve().Evaluate(startRpm / GearRatio::MaxRPM);
    // At or above the limit the engine gives no drive, so only the other torques act on its speed.
    const float drive =
        limit > startRpm
            ? q *
                  Max(TurbineBoost(car) * curve * torqueQ * car.EngineTorqueCapFactor(startRpm, torqueQ),
                      0.0f) *
                  car.boostInput * car.revLimiterTorqueFactor
            : 0.0f;
    const float friction = car.engineFrictionTorque + x * car.engineMechanicalFrictionTorqueAtRedline;
    const float idle = IdleTargetRpm(car, throttle);
    const float governor = idle >= startRpm
                               ? engine::Mathf::Min(car.idleGovernorMaxTorque,
                                                    friction + (idle - startRpm) * car.idleGovernorGain)
                               : 0.0f;
    // This braking goes into the shunt but not into the net engine torque below. The wheels get
    // theirs from AddEngineBraking.
    const float braking = Drivetrain::EngineBrakingTorque(
        x, q, car.engineBrakingTorqueCurve, car.engineBrakingThrottleFadeEnd, car.revLimiterFuelCutActive,
        car.revLimiterEngineBrakingMultiplier, car.engineFrictionTorque, car.engineBrakingTorqueAtRedline);
    const float k = Clamp01(1.0f - car.clutchInput);
    RunDrivelineShunt(car, targetRpm, drive - braking, k, limit);

    // The target stays at or above the minimum engine speed, so a car coming to rest with the
    // clutch engaged doesn't drag the engine down to zero.
    const float a = Clamp(targetRpm, car.minEngineRPM, limit + 200.0f);
    // The floors on inertia and step length protect the divisions below.
    const float inertia = Max(car.engineInertia, 0.05f);
    const float h = Max(dt, 0.001f);
    // The torque the engine needs to keep up with a moving target. An inertia of 0.2 and a rise of
    // 10 rpm in 0.02 s need about 10.5. After a start or during a shift there is no usable earlier
    // target, so it is zero.
    const float follow = car.clutchLastTargetValid && !car.changingGear
                             ? inertia * (a - car.clutchLastTargetRpm) * kRpmToRadPerSec / h
                             : 0.0f;
    car.clutchLastTargetRpm = a;
    car.clutchLastTargetValid = true;
    // The second value is the stiffness that closes the whole speed gap in one step, about 1.05
    // per rpm for an inertia of 0.2 and a step of 0.02 s. A stiffer coupling would overshoot and
    // could oscillate.
    const float coupling =
        engine::Mathf::Min(car.clutchCouplingTorquePerRpm, inertia / (h * kRadPerSecToRpm));
    const float capacity = car.clutchTorqueCapacity *
                           (car.clutchKickActive ? Clamp(car.clutchKickTorqueMultiplier, 1.0f, 4.0f) : 1.0f) *
                           car.GetClutchTorqueMultiplier();
    const float net = drive + governor - friction;
    // Taking net away lets the clutch absorb the engine's own torque, so a fully engaged clutch
    // within its capacity leaves only the follow and coupling parts to change the speed.
    const float clutch = Clamp(k * (follow + coupling * (a - startRpm) - net), -k * capacity, k * capacity);
    // The clutch torque here acts on the engine, so the reaction on the wheels has the opposite
    // sign.
    car.clutchKickReactionTorque = car.clutchKickActive ? -clutch : 0.0f;

    car.engineRPM += dt * (net + clutch) / inertia * kRadPerSecToRpm;
    if (k > 0.001f && car.useEngineInertiaCoupledRpmLimit) {
        // The blip's own limit multiplier applies only while the engine is still below the speed
        // the downshift aims for.
        const bool blip = car.changingGear && car.shiftIsDownshift && car.shiftThrottleBlip > 0.1f &&
                          car.engineRPM < car.shiftTargetRpm;
        const float m = Drivetrain::CoupledRpmLimitMultiplier(car.engineInertiaCoupledRpmLimitMultiplier,
                                                              car.shiftBlipInertiaLimitMultiplier, blip);
        const auto [low, high] =
            Drivetrain::CoupledRpmWindow(a, drive, governor, friction, clutch, inertia, h, m);
        car.engineRPM = Clamp(car.engineRPM, low, high);
    }
    car.engineRPM = Clamp(car.engineRPM, 0.0f, limit + 200.0f);
    // Runs last because it compares the final speed with the starting one and may then set the
    // engine speed to the target.
    UpdateClutchLock(car, startRpm, a, capacity, net, h);
}

void UnifiedDrivetrainStep(CarController& car, float throttle, bool integrate) {
    const float dt = engine::Time::fixedDeltaTime();
    const float ratio = SignedOverallRatio(car);
    const float limit = car.EngineCut * car.nitroCutFactor;
    // The wheels are measured first: the fuel factor found here scales the drive torque, and the
    // inertia and grip go into the clutch solution.
    const DrivenInertia driven = MeasureDrivenSide(car, ratio);
    const float c =
        car.changingGear ? (car.shiftIsDownshift ? Clamp01(car.shiftThrottleBlip) : 0.0f) : Clamp01(throttle);
    // The turbo moves on before the torques are computed, because they read its boost.
    if (car.Turbine)
        car.Turbine->Step(c, car.engineRPM, dt, car.NotPlayer);
    const UnifiedTorques torques = UnifiedEngineTorques(car, c, driven.fuelFactor, limit);

    float omega = Max(car.engineRPM, 0.0f) * kRpmToRadPerSec;
    const float inertia = Max(car.engineInertia, 0.05f);
    const float h = Max(dt, 0.001f);
    // The lower bound is the torque that stops the engine exactly at the end of the step, so
    // losses can't spin it backwards. An inertia of 0.2 at 100 rad/s with a step of 0.02 s gives
    // -1000.
    float net =
        Max(torques.drive + torques.governor - (torques.friction + torques.braking), -inertia * omega / h);
    const float target = car.GetWheelSideTargetRpm(car.currentGear, car.reverseGear);
    const float engagement = UnifiedEngagement(car, c, target);
    const float capacity = UnifiedClutchCapacity(car, engagement);
    const float wheelOmega = target * kRpmToRadPerSec;
    // Predicts the engine's speed without the clutch and compares it with the wheel side. The
    // factor wheelOmega keeps the test right for either direction of rotation. The answer goes
    // into the choice of efficiency.
    const bool engineDrives = wheelOmega * (omega - wheelOmega + h * net / inertia) >= 0.0f;
    const float efficiency = Drivetrain::EfficiencyFactor(engineDrives, car.engineBrakingDrivetrainEfficiency,
                                                          car.driveTorqueWheelDivisor);
    const ClutchSolution solved =
        Drivetrain::GripLimitedClutchTorque(omega, wheelOmega, net, inertia, driven, engagement, capacity,
                                            efficiency, ratio, h, car.clutchCouplingTorquePerRpm);
    float clutch = SynchronisedClutchTorque(car, solved, ratio, c, engagement, capacity, driven.gripCapacity,
                                            omega - wheelOmega);
    // Limits the clutch so that it can't pull the engine below zero in this step. At 50 rad/s,
    // inertia 0.2, step 0.02 s and a net torque of 100, the limit is 600.
    clutch = engine::Mathf::Min(clutch, inertia * omega / h + net);
    net -= clutch;
    // With the engine speed set from outside, only this update is skipped. The clutch and wheel
    // torques are still worked out from that speed.
    if (integrate) {
        omega += h * net / inertia;
        car.engineRPM = Max(omega, 0.0f) / kRpmToRadPerSec;
    }
    car.clutchFullyLocked = solved.locked && engagement > 0.999f;
    // At this point net no longer includes what the clutch took, so this is the torque left to
    // speed up or slow down the engine.
    car.lockedEngineInertiaReactionTorque = solved.locked ? net : 0.0f;
    const float wheelTorque = efficiency * ratio * clutch;
    car.drivetrainWheelTorque = car.reverseGear ? -wheelTorque : wheelTorque;
    // Here clutch is the torque taken from the engine, so it keeps its sign, unlike in
    // EngineInertiaStep, where it is the torque put on the engine.
    car.clutchKickReactionTorque = car.clutchKickActive ? clutch : 0.0f;
    car.clutchKickWheelTorque = car.clutchKickActive ? car.drivetrainWheelTorque : 0.0f;
    // This mode does not use the shunt. Clearing its state keeps old windup from reaching the
    // wheels after a change of mode.
    car.drivelineShuntTorque = car.drivelineWindup = car.drivelineWindupRate = 0.0f;
    SetDrivenMotorTorques(car);
}

}  // namespace drive

float CarController::FrontTorqueShare() const {
    return Drivetrain::FrontShare(drive::DriveTypeOf(*this));
}

float CarController::WheelTorqueShare(int index) const {
    // A missing wheel has no share, which lets callers test the share alone to find driven wheels.
    if (!WheelAt(index))
        return 0.0f;
    return Drivetrain::WheelShare(drive::DriveTypeOf(*this), index,
                                  static_cast<int>(ExtraRearWheelsCollider.size()),
                                  applyEngineTorqueToExtraRearWheelColliders);
}

float CarController::DrivenWheelRadius() const {
    return Drivetrain::DrivenRadius(drive::DriveTypeOf(*this),
                                    MeanRadius(FrontLeftWheelCollider.Get(), FrontRightWheelCollider.Get()),
                                    MeanRadius(RearLeftWheelCollider.Get(), RearRightWheelCollider.Get()));
}

void CarController::SetWheelDampingRates() {
    const float rate = BodyForces::WheelDampingRate(IsPhysicalDriveAndDragActive(), driveTorqueWheelDivisor,
                                                    usePhysicalWheelDampingWithTorqueSplit,
                                                    physicalWheelDampingRate, wheelRollingDampingRate);
    for (int index = 0; index < WheelCount(); ++index) {
        if (engine::WheelCollider* wheel = WheelAt(index))
            wheel->wheelDampingRate = rate;
    }
}

void CarController::UpdateDrivelineLossEstimator() {
    LossStepInput input;
    // The buffer is moved out of the car and handed back at the end, so its storage is reused.
    input.wheels = std::move(lossWheelScratch);
    input.wheels.clear();
    // An ineligible step is still passed to the estimator, with no wheels and a zero target speed,
    // so it learns of the interruption.
    input.eligible = driftGearMode && automaticGear && !NotPlayer && !AIController && !ExternalRpm &&
                     !reverseGear && !changingGear && engineRunning && !skipNextPhysicsStep &&
                     currentGear >= 0 && !IsWrecked();
    input.handbrake = handbrakeInput;
    input.clutch = clutchInput;
    input.brake = brakeInput;
    input.gas = gasInput;
    input.currentGear = currentGear;
    input.nowSec = engine::Time::time();
    input.stepSec = engine::Time::fixedDeltaTime();
    input.engineRpm = engineRPM;
    // Reverse is passed as false because an eligible step rules it out.
    input.wheelSideTargetRpm = input.eligible ? GetWheelSideTargetRpm(currentGear, false) : 0.0f;
    input.turbineBoost = drive::TurbineBoost(*this);
    const int slots = applyEngineTorqueToExtraRearWheelColliders ? WheelCount() : 4;
    for (int index = 0; input.eligible && index < slots; ++index) {
        LossWheelSample sample;
        if (const engine::WheelCollider* wheel = WheelAt(index)) {
            engine::WheelHit hit;
            // The braces are evaluated from left to right and matched by position. The ground test
            // fills hit, and its force is read only afterwards and only for a grounded wheel.
            sample = {WheelTorqueShare(index),
                      wheel->GetGroundHit(hit),
                      0.0f,
                      wheel->brakeTorque,
                      wheel->rpm(),
                      wheel->mass,
                      wheel->radius,
                      wheel->motorTorque};
            sample.groundForce = sample.grounded ? hit.force : 0.0f;
        }
        // A missing wheel adds a default sample, which keeps positions in the list equal to wheel
        // indices.
        input.wheels.push_back(sample);
    }
    DrivelineLossEstimator::Step(static_cast<DrivelineLossState&>(*this), input);
    lossWheelScratch = std::move(input.wheels);
}

}  // namespace zephrin
