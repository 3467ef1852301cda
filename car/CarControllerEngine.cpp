// The engine entry of each physics step: speed and steering lock, target engine speed, rev limiter,
// the simple rpm model, presented rpm, engine torque and the gear-ratio operations.
#include "car/CarController.h"

#include "car/CarControllerDrive.h"
#include "car/drivetrain/EngineModel.h"
#include "core/messages/DataRouter.h"
#include "core/messages/PowerTorqueCurves.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace drive {

// The stored number must be the value of a DriveType enumerator, as the cast does not check it.
DriveType DriveTypeOf(const CarControllerData& car) {
    return static_cast<DriveType>(car._wheelTypeChoise);
}

float TurbineBoost(const CarControllerData& car) {
    return car.Turbine ? car.Turbine->result : 1.0f;
}

float EngineTorqueShape(const CarDrivetrainState& drivetrain, float rpm) {
    // The fields are filled by position: three torque levels, then the four rpm bounds from low to
    // high. Reordering TorqueShape would mix them up without a compile error.
    const TorqueShape shape{drivetrain.engineTorqueLow,         drivetrain.engineTorqueMedium,
                            drivetrain.engineTorqueHigh,        drivetrain.torqueLowToMediumStartRpm,
                            drivetrain.torqueLowToMediumEndRpm, drivetrain.torqueMediumToHighStartRpm,
                            drivetrain.torqueMediumToHighEndRpm};
    return EngineModel::TorqueShapeFactor(rpm, shape);
}

float IdleTargetRpm(const CarController& car, float throttle) {
    // Idle is requested as steady when the engine is off, the rpm comes from outside or a gear
    // change is under way.
    const bool steady = !car.engineRunning || car.ExternalRpm || car.changingGear;
    const IdleSettings idle{car.minEngineRPM, car.idleRpmVariation, car.idleRpmVariationFrequency};
    return EngineModel::IdleTargetRpm(engine::Time::fixedTimeAsDouble(), throttle, car.engineRPM, idle,
                                      steady);
}

}  // namespace drive

namespace {

constexpr float kMsToKmh = 3.6f;

// A missing wheel counts as standing still, so callers can sum over indexes without testing each
// one.
float WheelRpm(const CarController& car, int index) {
    const engine::WheelCollider* wheel = car.WheelAt(index);
    return wheel ? wheel->rpm() : 0.0f;
}

// Clutch and driveline memory that a change of drivetrain mode invalidates.
void ClearDrivetrainState(CarControllerData& car) {
    car.clutchFullyLocked = false;
    car.lockedReactionValid = false;
    car.lockedEngineInertiaReactionTorque = 0.0f;
    car.syncLastClutchTorque = car.syncLastGearRatio = car.syncLastThrottle = 0.0f;
    car.syncLastValid = false;
    car.drivelineWindup = car.drivelineWindupRate = car.drivelineShuntTorque = 0.0f;
    car.clutchLastTargetValid = false;
    car.drivetrainWheelTorque = 0.0f;
    car.clutchKickReactionTorque = car.clutchKickWheelTorque = 0.0f;
}

// The caller must have checked that SteeringWheel is set. A missing front collider counts as an
// angle of 0.
void UpdateSteeringWheelModel(CarController& car) {
    const float left = car.FrontLeftWheelCollider ? car.FrontLeftWheelCollider->steerAngle : 0.0f;
    const float right = car.FrontRightWheelCollider ? car.FrontRightWheelCollider->steerAngle : 0.0f;
    car.steeringWheelAngle = EngineModel::SteeringWheelAngle(left, right);
    // The target is a world rotation, so it starts from the car's own rotation. An angle of 10
    // rolls the model by -105 degrees on top of the fixed 20 degree tilt.
    const engine::Quaternion target =
        car.transform().rotation() * engine::Quaternion::Euler(20.0f, 0.0f, -10.5f * car.steeringWheelAngle);
    // Each call covers 40% of the remaining turn, whatever the step length; after three calls with
    // a fixed target about 22% is left.
    car.SteeringWheel->SetRotation(engine::Quaternion::Slerp(car.SteeringWheel->rotation(), target, 0.4f));
}

void UpdateSpeedAndSteeringLock(CarController& car) {
    const engine::Vector3 velocity = car.Rigid ? car.Rigid->velocity() : engine::Vector3{};
    // Speed is in km/h from here on: 10 m/s becomes 36. It must be set before the steering lock,
    // whose curve is evaluated at it.
    car.speed = velocity.magnitude() * kMsToKmh;
    if (car.Rigid)
        car.Rigid->SetAngularDrag(0.1f);
    car.steerAngle = EngineModel::SteerLock(car.baseSteerAngle, car.highspeedsteerAngle,
                                            car.highspeedsteerAngleAtspeed.Evaluate(car.speed));
    if (car.SteeringWheel)
        UpdateSteeringWheelModel(car);
    const float spinX = car.Rigid ? car.Rigid->angularVelocity().x : 0.0f;
    // The rest test gets the velocity in m/s, not the km/h value in car.speed.
    car.isAtRest = EngineModel::IsAtRest(velocity.magnitude(), car.steerInput, car.gasInput, spinX);
}

// drivenWheelRpm has to be written first, because outside the unified mode GetWheelSideTargetRpm
// works from that field.
void UpdateWheelSideRpm(CarController& car) {
    car.drivenWheelRpm = EngineModel::DrivenWheelRpm(drive::DriveTypeOf(car), WheelRpm(car, 0),
                                                     WheelRpm(car, 1), WheelRpm(car, 2), WheelRpm(car, 3));
    // The absolute value keeps the gearbox figure positive in reverse too. 500 wheel rpm through
    // an overall ratio of 10 reads 5000.
    car.gearboxRpm =
        std::fabs(car.drivenWheelRpm * car.gearRatio->OverallRatio(car.currentGear, car.reverseGear));
    // During a downshift the target is worked out for the gear being engaged, which asks for a
    // higher rpm than the current one. Otherwise the current gear is used.
    const bool downshift = car.changingGear && car.shiftIsDownshift;
    car.shiftTargetRpm = downshift ? car.GetWheelSideTargetRpm(car.shiftTargetGear, car.shiftTargetReverse)
                                   : car.GetWheelSideTargetRpm(car.currentGear, car.reverseGear);
}

void UpdateRevLimiter(CarController& car, float limit) {
    // The limiter works on a copy of the car's state. All three values must be written back
    // afterwards, or a fuel cut would be forgotten at the next step.
    RevLimiterState state{car.revLimiterFuelCutActive, car.activeRevLimiterRpmDrop,
                          car.revLimiterFuelCutUntil};
    const RevLimiterSettings settings{car.revLimiterMinimumFuelCutTime, car.revLimiterRpmDropMin,
                                      car.revLimiterRpmDropMax};
    const RevLimiterEvent event = EngineModel::UpdateRevLimiter(
        state, car.engineRPM, limit, engine::Time::time(), car.engineRunning && !car.engineStarting, settings,
        engine::Random::Generator());
    car.revLimiterFuelCutActive = state.fuelCutActive;
    car.activeRevLimiterRpmDrop = state.rpmDrop;
    car.revLimiterFuelCutUntil = state.fuelCutUntil;
    // The click belongs to the start of a cut, so a cut lasting several steps is heard once.
    if (event == RevLimiterEvent::CutStarted)
        car.PlayRevLimiterClick();
    // Has to follow the write-back, since the factor depends on whether the fuel cut is active
    // now.
    car.revLimiterTorqueFactor =
        EngineModel::SoftRevLimitFactor(car.engineRPM, limit, car.revLimiterSoftZoneRpm,
                                        car.revLimiterSoftTorqueAtLimit, car.revLimiterFuelCutActive);
}

void RunSimpleRpmModel(CarController& car, float limit, float simpleTarget) {
    const float dt = engine::Time::fixedDeltaTime();
    const float previous = car.engineRPM;
    car.engineRPM = EngineModel::SimpleRpmStep(car.engineRPM, simpleTarget, car.fuelInput, limit,
                                               car.changingGear, car.gasInput, dt, car.EngineSpeed1);
    // The change is measured from the rpm before this step. A stopped engine is exempt, so its rpm
    // is not held back by the fall rate.
    if (car.limitEngineRpmChangeRate && car.engineRunning)
        car.engineRPM = EngineModel::LimitRpmChange(car.engineRPM, previous, dt, car.maximumEngineRpmRiseRate,
                                                    car.maximumEngineRpmFallRate);
}

void RunRpmModel(CarController& car, float limit, float throttle, bool unified) {
    const float target = car.GetWheelSideTargetRpm(car.currentGear, car.reverseGear);
    const float simpleTarget =
        EngineModel::SimpleTargetRpm(target, car.clutchInput, limit, throttle, car.revLimiterFuelCutActive,
                                     drive::IdleTargetRpm(car, throttle));
    // The response rate is refreshed in every mode, though in this function only the simple model
    // uses it.
    car.EngineSpeed1 =
        EngineModel::SimpleResponseRate(simpleTarget, car.engineResponseCurve, car.EngineSpeed);
    // Engine() sets unified only when useEngineInertia is also set, so testing for the simple
    // model first cannot hide the unified one.
    if (!car.useEngineInertia)
        RunSimpleRpmModel(car, limit, simpleTarget);
    else if (unified)
        drive::UnifiedDrivetrainStep(car, throttle, true);
    else
        drive::EngineInertiaStep(car, target, limit, throttle);
}

void UpdateReverseAllowed(CarController& car) {
    // Speed along the car's own z axis, negative when it rolls backwards. car.speed has no sign
    // and cannot show this. The old permission is passed in as well, so the answer can depend on
    // it.
    const float forward =
        car.Rigid ? car.transform().InverseTransformDirection(car.Rigid->velocity()).z : 0.0f;
    car.reverseAllowed =
        EngineModel::ReverseAllowed(car.reverseAllowed, car.autoReverse, car.brakeInput, car.speed, forward);
}

}  // namespace

// The engine step, in this order: model scale and wheel damping; a change of drivetrain mode clears the
// clutch state; speed, steering lock, steering-wheel model and the at-rest test; wheel-side rpm
// figures; outside brake and gas (unified mode); rev limiter; the rpm model of the mode (which in the
// unified mode also drives the wheels); outside inputs again and the fuel reset; reverse permission;
// presented rpm; torque delivery of the other modes; speed and rpm messages with the step's old values.
void CarController::Engine() {
    // With compensation on, the scale is kept at 0.1 or more, so a zero or negative setting never
    // reaches the gear ratios.
    gearRatio->SetModelScale(compensateDrivetrainForModelScale ? std::max(drivetrainModelScale, 0.1f) : 1.0f);
    SetWheelDampingRates();
    const bool unified = useEngineInertia && useUnifiedDrivetrain;
    // The clutch memory is cleared only on the step where the mode changes. Clearing it every step
    // would lose the state that the unified model carries from one step to the next.
    if (unified != unifiedDrivetrainActive) {
        ClearDrivetrainState(*this);
        unifiedDrivetrainActive = unified;
    }
    const float previousRpm = engineRPM;
    const float previousSpeed = speed;
    // Nitro shifts the rev limit: a cut of 7000 with a factor of 1.1 gives 7700.
    // GetWheelSideTargetRpm uses the same product, and the two should stay equal.
    const float limit = EngineCut * nitroCutFactor;
    UpdateSpeedAndSteeringLock(*this);
    UpdateWheelSideRpm(*this);
    // The unified step drives the wheels itself, so the outside brake and gas must be in place
    // before it. The other modes deliver their torque later, and the same overrides further down
    // reach them in time.
    if (unified) {
        if (extrenalbrake)
            brakeInput = 1.0f;
        gasInput = extrenalgas ? 0.0f : std::max(gasInput, 0.0f);
    }
    UpdateRevLimiter(*this, limit);
    // In automatic reverse the brake pedal acts as the throttle. The value is taken before the
    // later overrides, which therefore do not change the throttle of this step.
    const float throttle = reverseGear && automaticGear ? brakeInput : gasInput;
    // With an outside rpm the rpm models are skipped, but the unified mode still needs its step to
    // drive the wheels.
    if (!ExternalRpm)
        RunRpmModel(*this, limit, throttle, unified);
    else if (unified)
        drive::UnifiedDrivetrainStep(*this, throttle, false);
    if (extrenalbrake)
        brakeInput = 1.0f;
    if (extrenalgas || gasInput < 0.0f)
        gasInput = 0.0f;
    // Reset only after the rpm model has read it. UpdateWheelSlipEffects lowers it again for a
    // wheel on loose sand.
    fuelInput = 1.0f;
    UpdateReverseAllowed(*this);
    UpdatePresentedRpm();
    // The turbine is stepped with the new rpm and the overridden gas, ahead of the torque
    // delivery.
    if (!unified) {
        if (Turbine)
            Turbine->Step(gasInput, engineRPM, engine::Time::fixedDeltaTime(), NotPlayer);
        drive::DeliverEngineTorque(*this);
    }
    PublishSpeedAndRpm(previousSpeed, previousRpm);
}

float CarController::GetWheelSideTargetRpm(int gear, bool reverse) const {
    const float ratio = gearRatio->OverallRatio(gear, reverse);
    const bool hasGears = gearRatio->gearCount() > 0;
    if (useEngineInertia && useUnifiedDrivetrain) {
        // The unified mode reads the wheels live and weights them by torque share: 400 and 600 rpm
        // at a share of 0.5 each make 500, and a ratio of 10 gives 5000. Reverse flips the sign,
        // so wheels turning backwards give a positive engine rpm.
        float weighted = 0.0f;
        for (int index = 0; index < WheelCount(); ++index)
            weighted += WheelRpm(*this, index) * WheelTorqueShare(index);
        if (!hasGears)
            return 0.0f;
        return reverse ? -weighted * ratio : weighted * ratio;
    }
    // The other modes use the drivenWheelRpm stored by UpdateWheelSideRpm, so the result is only
    // as fresh as that call.
    return EngineModel::TargetRpm(drivenWheelRpm, ratio, hasGears, engineRunning, minEngineRPM,
                                  EngineCut * nitroCutFactor);
}

void CarController::UpdatePresentedRpm() {
    const PresentedRpmSettings settings{smoothPresentedEngineRpm,      presentedRpmLowSpeedResponse,
                                        presentedRpmHighSpeedResponse, presentedRpmFastResponse,
                                        presentedRpmFastDelta,         presentedRpmLowSpeedEndKmh};
    // Works on a separate value and leaves engineRPM alone. The first call passes
    // presentedRpmInitialised as false, which tells the model that there is no earlier value to
    // smooth from.
    presentedEngineRpm =
        EngineModel::PresentedRpmStep(presentedEngineRpm, presentedRpmInitialised, engineRPM, speed,
                                      changingGear, engine::Time::fixedDeltaTime(), settings);
    presentedRpmInitialised = true;
}

float CarController::EngineTorqueShape(float rpm) const {
    return drive::EngineTorqueShape(*this, rpm);
}

float CarController::EngineTorqueQ(float rpm) const {
    // The AI multiplier applies only to a non-player car under AI control, in a forward gear,
    // between shifts and with its own rpm. In any other state the factor is 1.
    const bool aiBoost = AIController && NotPlayer && !ExternalRpm && !reverseGear && !changingGear;
    return EngineTorqueShape(rpm) * Torquemult * nitroTorqueFactor * (aiBoost ? aiTorqueMultiplier : 1.0f);
}

float CarController::EngineTorqueCapFactor(float rpm, float q) const {
    // The torque curve is read over 0 to 1, where 1 is MaxRPM; higher rpm reads the end of the
    // curve.
    const float curve = gearRatio->torqueCurve().Evaluate(engine::Mathf::Clamp01(rpm / GearRatio::MaxRPM));
    return EngineModel::TorqueCapFactor(engineTorqueCap, boostInput, drive::TurbineBoost(*this), curve, q);
}

void CarController::SetTorqueCurves(engine::AnimationCurve torqueCurve,
                                    engine::AnimationCurve responseCurve) {
    gearRatio->SetTorqueCurve(std::move(torqueCurve));
    engineResponseCurve = std::move(responseCurve);
    // Must come after the new torque curve is set, or the peak figures and the published curves
    // would describe the old one.
    RecalculatePowerAndTorque();
}

void CarController::SetDifferentialRatio(float ratio, bool rebuild) {
    gearRatio->differentialRatio = ratio;
    // Without the rebuild the gear speeds are left as they were, so a caller that passes false has
    // to rebuild them before relying on GetGearTopSpeed.
    if (rebuild)
        RebuildGearSpeeds();
}

void CarController::RecalculatePowerAndTorque() {
    const TorqueBlendWindows windows{torqueLowToMediumStartRpm, torqueLowToMediumEndRpm,
                                     torqueMediumToHighStartRpm, torqueMediumToHighEndRpm};
    // The curves use the turbine's maximum boost, not its present one, and include Torquemult but
    // neither nitro nor the AI multiplier.
    const float boost = Turbine ? Turbine->GetMaxBoost() : 1.0f;
    std::vector<float> power;
    std::vector<float> torque;
    const auto [peakPower, peakTorque] =
        gearRatio->BuildPowerAndTorqueCurves(EngineCut, boost, engineTorqueLow * Torquemult,
                                             engineTorqueMedium * Torquemult, engineTorqueHigh * Torquemult, windows,
                                             power, torque);
    maxPower = peakPower;
    if (!NotPlayer) {
        // The builder fills power before torque, while the message takes torque first. Both are
        // plain float vectors, so a swap would compile. Only the player's car publishes; maxPower
        // is stored for every car.
        DataRouter::Publish(DataType::PlayerPowerTorqueCalculated,
                            PowerTorqueCurves{peakPower, peakTorque, std::move(torque), std::move(power)});
    }
}

float CarController::GetGearTopSpeed(int gear) const {
    // The empty case must leave here, because the clamp below would otherwise get an upper bound
    // of -1.
    if (gearSpeed.empty())
        return 0.0f;
    // Gears out of range use the nearest entry: with five entries, gear 7 reads index 4 and gear
    // -1 reads index 0.
    return gearSpeed[static_cast<std::size_t>(std::clamp(gear, 0, static_cast<int>(gearSpeed.size()) - 1))];
}

}  // namespace zephrin
