/*
 * Computes drivetrain torques and speeds as static functions without state of their own; what must
 * survive a step, such as the clutch synchronisation, the shunt windup or a differential's
 * transfer, is passed in by the caller. For the clutch, ComputeDrivenInertia reduces the driven
 * wheels to an inertia and a grip capacity at the engine, and GripLimitedClutchTorque feeds these
 * to ImplicitClutchTorque once or twice. For the rear axle, LimitedSlipTransfer or WeldedTransfer
 * yields a transfer that ApplyTransfer turns into left and right torques. Many divisors and
 * settings are floored or clamped, but some inputs, such as engine inertia in the clutch solver,
 * must arrive above zero.
 */
#include "car/drivetrain/Drivetrain.h"

#include "engine/math/MathUtil.h"

#include <cstddef>

namespace zephrin {

using engine::Mathf::Abs;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Max;
using engine::Mathf::Min;
using engine::Mathf::MoveTowards;
using engine::Mathf::Sign;

float Drivetrain::FrontShare(DriveType type) {
    switch (type) {
        case DriveType::FWD:
            return 1.0f;
        case DriveType::RWD:
            return 0.0f;
        case DriveType::AWD:
            return 0.35f;
        case DriveType::DRIFT:
            return 0.5f;
    }
    // A value outside the enum is treated as rear-wheel drive, as in DrivenRadius and
    // SplitReaction.
    return 0.0f;
}

float Drivetrain::WheelShare(DriveType type, int index, int extraRearWheels, bool extraDriven) {
    const float front = FrontShare(type);
    if (index < 0)
        return 0.0f;
    if (index < 2)
        return front * 0.5f;
    if (index >= 4 && !extraDriven)
        return 0.0f;
    // Driven extra wheels dilute the rear share so that the sum stays 1: AWD with two of them
    // gives 2 x 0.175 in front and 4 x 0.1625 behind.
    const int rearCount = 2 + (extraDriven ? Max(extraRearWheels, 0) : 0);
    return (1.0f - front) / static_cast<float>(rearCount);
}

float Drivetrain::DrivenRadius(DriveType type, float frontRadius, float rearRadius) {
    switch (type) {
        case DriveType::FWD:
            return frontRadius;
        case DriveType::RWD:
            return rearRadius;
        case DriveType::AWD:
            // These weights repeat the AWD split of FrontShare and have to change together with
            // it.
            return 0.35f * frontRadius + 0.65f * rearRadius;
        case DriveType::DRIFT:
            return 0.5f * (frontRadius + rearRadius);
    }
    return rearRadius;
}

float Drivetrain::GearboxSpeedFromWheels(const std::vector<float>& rpms, const std::vector<float>& shares,
                                         float overallRatio, bool reverse, bool hasGears) {
    if (!hasGears)
        return 0.0f;
    float sum = 0.0f;
    for (std::size_t i = 0; i < rpms.size() && i < shares.size(); ++i) sum += rpms[i] * shares[i];
    const float speed = sum * overallRatio;
    return reverse ? -speed : speed;
}

float Drivetrain::ApplyFrictionTorque(float motorTorque, float wheelRpm, float frictionTorque) {
    // Near standstill the sign of the speed may flip from step to step, and friction would then
    // push the wheel instead of slowing it.
    if (Abs(wheelRpm) <= 5.0f)
        return motorTorque;
    return motorTorque - Abs(frictionTorque) * Sign(wheelRpm);
}

std::array<float, 4> Drivetrain::SplitReaction(DriveType type, float amount, ReactionSplit split) {
    // For an amount of 100 on RWD, PerWheel puts 100 on each rear wheel, 200 in total, while
    // Shared puts 50 on each. Shared amounts add up to the input for all four drive types.
    const float scale = split == ReactionSplit::PerWheel ? 1.0f : 0.5f;
    const float a = amount * scale;
    switch (type) {
        case DriveType::FWD:
            return {a, a, 0.0f, 0.0f};
        case DriveType::RWD:
            return {0.0f, 0.0f, a, a};
        case DriveType::AWD:
            return {0.35f * a, 0.35f * a, 0.65f * a, 0.65f * a};
        case DriveType::DRIFT:
            return {0.5f * a, 0.5f * a, 0.5f * a, 0.5f * a};
    }
    return {0.0f, 0.0f, a, a};
}

DrivenInertia Drivetrain::ComputeDrivenInertia(const std::vector<DrivenWheelSample>& wheels,
                                               float overallRatio, float carMass, float speedKmh,
                                               const TractionControlSettings& tcs) {
    DrivenInertia result;
    float inverseSum = 0.0f;
    float radiusSum = 0.0f;
    float gripFraction = 0.0f;
    for (const DrivenWheelSample& wheel : wheels) {
        if (wheel.share <= 0.0f)
            continue;
        const float inertia = Max(0.001f, 0.5f * wheel.mass * wheel.radius * wheel.radius);
        // Fixed shares make the inverse inertias add up weighted by share squared: two wheels of
        // 2.5 kg m^2 at share 0.5 give 0.2, hence 5 kg m^2 together.
        inverseSum += wheel.share * wheel.share / inertia;
        radiusSum += wheel.share * wheel.radius;
        // A wheel in the air still has to be spun up, so it is left out only from here on: it adds
        // no grip, no car mass and no traction control.
        if (!wheel.grounded)
            continue;
        const float slip = Abs(wheel.forwardSlip);
        gripFraction +=
            wheel.share * (1.0f - EngineModel::SmoothStep01(slip / Max(0.01f, wheel.extremumSlip)));
        result.gripCapacity +=
            wheel.radius * Max(wheel.groundForce, 0.0f) * Max(wheel.extremumValue * wheel.stiffness, 0.0f);
        if (tcs.enabled && speedKmh > 30.0f && Abs(wheel.rpm) >= 50.0f && slip > tcs.threshold) {
            result.tractionControlActive = true;
            // The wheel that slips most sets the fuel: at strength 1, a slip of 0.2 leaves a
            // factor of 0.6.
            result.fuelFactor = Min(result.fuelFactor, Clamp01(1.0f - slip * Max(tcs.strength, 0.0f) * 2.0f));
        }
    }
    // Without driven wheels the sum is 0 and the floor yields 10000 kg m^2 instead of a division
    // by zero.
    const float wheelInertia = 1.0f / Max(inverseSum, 1e-4f);
    const float ratioSquared = Max(overallRatio * overallRatio, 1e-4f);
    result.wheelOnly = wheelInertia / ratioSquared;
    // The car's mass counts as inertia at the wheel radius, scaled by grip. With 5 kg m^2 of
    // wheels, radius 0.5, 1200 kg, full grip and ratio 10 this gives (5 + 300) / 100 = 3.05,
    // against 0.05 for the wheels alone.
    result.effective = (wheelInertia + gripFraction * radiusSum * radiusSum * carMass) / ratioSquared;
    return result;
}

float Drivetrain::EngineOffRpmStep(float rpm, float engineInertia, float stepSec) {
    // At inertia 0.2 a step of 0.02 s takes off 120 rpm. MoveTowards ends at 0, so the engine does
    // not turn backwards.
    return MoveTowards(rpm, 0.0f, stepSec * 1200.0f / Max(engineInertia, 0.05f));
}

float Drivetrain::EngineBrakingTorque(float rpmFraction, float throttle, const engine::AnimationCurve& curve,
                                      float throttleFadeEnd, bool fuelCut, float fuelCutMultiplier,
                                      float frictionTorque, float brakingTorqueAtRedline) {
    float shape = Clamp01(rpmFraction);
    if (curve.length() > 0)
        shape = Max(curve.Evaluate(shape), 0.0f);
    float fade = 1.0f - EngineModel::SmoothStep01(throttle / Max(throttleFadeEnd, 0.001f));
    // During a fuel cut the throttle cannot fade the braking below fuelCutMultiplier. At 0.6,
    // friction 20 and a shaped braking torque of 40 still leave at least 36 N m.
    if (fuelCut)
        fade = Max(fade, Clamp01(fuelCutMultiplier));
    return fade * (frictionTorque + brakingTorqueAtRedline * shape);
}

float Drivetrain::UnifiedEngineBraking(float rpmFraction, float throttle, const engine::AnimationCurve& curve,
                                       float throttleFadeEnd, float brakingTorqueAtRedline) {
    // Only the upper end is limited here, unlike in EngineBrakingTorque; with an empty curve a
    // negative fraction would pass through as a negative torque.
    const float x = Min(rpmFraction, 1.0f);
    const float shape = curve.length() > 0 ? Max(curve.Evaluate(x), 0.0f) : x;
    const float fade = 1.0f - EngineModel::SmoothStep01(Clamp01(throttle / Max(throttleFadeEnd, 0.001f)));
    return shape * Max(brakingTorqueAtRedline, 0.0f) * fade;
}

ClutchSolution Drivetrain::ImplicitClutchTorque(float engineOmega, float clutchOmega, float netEngineTorque,
                                                float engineInertia, float drivenInertia, float engagement,
                                                float capacity, float efficiency, float stepSec,
                                                float couplingTorquePerRpm) {
    // Speed difference at the end of the step if the clutch passed nothing. Engine at 300 and
    // clutch at 280 rad/s, with 100 N m on 0.2 kg m^2 for 0.02 s, give 20 + 10 = 30.
    const float delta = engineOmega - clutchOmega + netEngineTorque * stepSec / engineInertia;
    // Closing rate per N m of clutch torque. With 0.2 kg m^2 on both sides and efficiency 1, k is
    // 10, so 30 rad/s need 30 / (10 x 0.02) = 150 N m to lock.
    const float k = 1.0f / engineInertia + efficiency / Max(drivenInertia, 1e-4f);
    const float lockTorque = delta / (k * stepSec);
    if (capacity > 0.0f && engagement >= 0.999f && capacity >= Abs(lockTorque))
        return {lockTorque, true};
    const float coupling = Max(couplingTorquePerRpm, 0.0f) * kRadPerSecToRpm * engagement;
    // The denominator keeps the slipping torque below the lock torque however stiff the coupling
    // is, so the speeds cannot overshoot each other. In the example, 1.2 N m per rpm at full
    // engagement gives about 104 N m, if capacity allows.
    return {Clamp(coupling * delta / (k * coupling * stepSec + 1.0f), -capacity, capacity), false};
}

ClutchSolution Drivetrain::GripLimitedClutchTorque(float engineOmega, float clutchOmega,
                                                   float netEngineTorque, float engineInertia,
                                                   const DrivenInertia& driven, float engagement,
                                                   float capacity, float efficiency, float overallRatio,
                                                   float stepSec, float couplingTorquePerRpm) {
    const ClutchSolution first =
        ImplicitClutchTorque(engineOmega, clutchOmega, netEngineTorque, engineInertia, driven.effective,
                             engagement, capacity, efficiency, stepSec, couplingTorquePerRpm);
    const float wheelOnly = driven.wheelOnly;
    // Part of the torque that accelerates the car rather than the wheels, and so has to pass
    // through the tyres. If no tyre grips, both inertias are equal and this is 0.
    const float pushing = efficiency * first.torque * (1.0f - wheelOnly / Max(driven.effective, wheelOnly));
    const float limit = driven.gripCapacity / Max(Abs(overallRatio), 1e-4f);
    if (Abs(pushing) <= limit)
        return first;
    // The road now takes only the grip limit, which slows the wheels within the step. A capacity
    // of 2000 N m at ratio 10 is 200 N m at the engine; on 0.05 kg m^2 for 0.02 s that lowers the
    // clutch speed by 80 rad/s.
    const float heldBack = clutchOmega - Sign(first.torque) * limit * stepSec / Max(wheelOnly, 1e-4f);
    return ImplicitClutchTorque(engineOmega, heldBack, netEngineTorque, engineInertia, wheelOnly, engagement,
                                capacity, efficiency, stepSec, couplingTorquePerRpm);
}

float Drivetrain::SynchroniseClutch(ClutchSyncState& state, float torque, float ratio, float throttle,
                                    bool eligible, float capacity) {
    float result = torque;
    if (eligible && state.lastValid && Abs(ratio - state.lastRatio) <= 1e-4f &&
        Abs(throttle - state.lastThrottle) <= 0.05f)
        result = Clamp((torque + state.lastTorque) * 0.5f, -capacity, capacity);
    // Stores the averaged torque, not the raw one, so the smoothing carries on: after 100, two
    // inputs of 140 give 120 and 130. An ineligible step marks the memory invalid, and the next
    // torque passes unaveraged.
    state = {result, ratio, throttle, eligible};
    return result;
}

float Drivetrain::UnifiedClutchEngagement(float clutchInput, bool holdOpenAtIdle, bool progressive,
                                          float targetRpm, float engineRpm, float minEngineRpm) {
    const float engagement = Clamp01(1.0f - clutchInput);
    // Checked before holdOpenAtIdle, which therefore has no effect without progressive take-up.
    if (!progressive)
        return engagement;
    if (holdOpenAtIdle)
        return 0.0f;
    // The clutch closes with whichever is further along, wheel-side speed or engine speed above
    // minimum. At a minimum of 1000, target 300 and engine 1500 give 0.5.
    const float takeUp = Max(Abs(targetRpm), engineRpm - minEngineRpm) / Max(minEngineRpm, 1.0f);
    return engagement * Clamp01(takeUp);
}

float Drivetrain::EfficiencyFactor(bool engineDrives, float efficiency, float driveTorqueWheelDivisor) {
    const float eta = Clamp(efficiency, 0.5f, 1.0f);
    // Losses reduce drive but add to the drag felt when coasting: 0.9 with divisor 2 gives 0.9 and
    // about 1.11. The lower clamp on eta keeps the coasting factor at 2 or less.
    return engineDrives ? eta * 2.0f / Max(driveTorqueWheelDivisor, 1.0f) : 1.0f / eta;
}

float Drivetrain::CoupledRpmLimitMultiplier(float limitMultiplier, float blipMultiplier, bool blipActive) {
    const float m = Clamp(limitMultiplier, 0.25f, 5.0f);
    // A blip can widen the window but not narrow it, since its factor is at least 1.
    return blipActive ? m * Clamp(blipMultiplier, 1.0f, 5.0f) : m;
}

std::pair<float, float> Drivetrain::CoupledRpmWindow(float wheelSideRpm, float drive, float governor,
                                                     float friction, float clutch, float inertia,
                                                     float stepSec, float multiplier) {
    // Rpm change per N m in one step. At inertia 0.2, 0.02 s and multiplier 1 it is about 0.95, so
    // 300 N m of drive and 40 of friction around 3000 rpm allow roughly 2962 to 3286. The 1 N m
    // floors below keep the window from closing.
    const float scale = kRadPerSecToRpm * stepSec * multiplier / inertia;
    const float low = wheelSideRpm - Max(friction + Max(-clutch, 0.0f), 1.0f) * scale;
    const float high = wheelSideRpm + Max(drive + governor + Max(clutch, 0.0f), 1.0f) * scale;
    return {low, high};
}

float Drivetrain::LockedReactionTorque(float rpm, float previousRpm, float engineInertia, float stepSec,
                                       float capacity) {
    const float torque =
        Max(engineInertia, 0.05f) * (rpm - previousRpm) * kRpmToRadPerSec / Max(stepSec, 0.001f);
    return Clamp(torque, -capacity, capacity);
}

float Drivetrain::LockedReactionAmount(float torque, float ratio, float efficiency, float maxDriveFraction,
                                       float summedMotorTorque, bool reverse) {
    const float t = torque * ratio * Clamp(efficiency, 0.5f, 1.0f);
    const float d = reverse ? -1.0f : 1.0f;
    // Past this test t has the sign of the drive, seen in the direction of travel, so the result
    // opposes summedMotorTorque in forward and reverse alike.
    if (d * summedMotorTorque * t <= 0.0f)
        return 0.0f;
    // At most 0.9 of the drive can be cancelled, so the reaction cannot reverse it: 1000 N m of
    // drive, t = 700 and a fraction of 0.5 give -500.
    const float limit = Abs(d * summedMotorTorque) * Clamp(maxDriveFraction, 0.1f, 0.9f);
    return d * Min(Abs(t), limit) * -Sign(t);
}

float Drivetrain::DrivelineShuntStep(DrivelineShuntState& state, const DrivelineShuntInput& input,
                                     const DrivelineShuntSettings& settings) {
    const float gear = Clamp01(input.gearFraction);
    const float backlash = settings.backlashDegrees * 0.017453292f;
    // Capacity shrinks with engagement, so an open clutch brings the torques below, and with them
    // the correction, to 0.
    const float capacity = Max(settings.clutchTorqueCapacity, 0.0f) * input.engagement;
    const float engineSide = input.engineTorque * input.engagement;
    const float slipTorque =
        Clamp((input.engineRpm - input.wheelRpm) * settings.clutchCouplingTorquePerRpm, -capacity, capacity);
    const float clutchTorque =
        Clamp(engineSide + (1.0f - input.engagement) * slipTorque, -capacity, capacity);
    const float stiffness = Max(settings.stiffness, 1.0f);
    // The spring acts only on windup beyond the backlash, while damping also works inside the gap.
    // It reads the windup before this step moves it.
    const float spring = Clamp(Sign(state.windup) * Max(Abs(state.windup) - backlash, 0.0f) * stiffness +
                                   state.windupRate * Max(settings.damping, 0.0f),
                               -capacity, capacity);
    const float multiplier = 1.0f + (settings.highGearMultiplier - 1.0f) * gear;
    state.windupRate +=
        input.stepSec * (clutchTorque - spring) / Max(settings.effectiveInertia * multiplier, 0.05f);
    const float windupLimit = backlash + capacity / stiffness * 2.0f + 0.05f;
    // Uses the rate just updated; advancing with the old rate would feed energy into the
    // oscillation.
    state.windup = Clamp(state.windup + input.stepSec * state.windupRate, -windupLimit, windupLimit);
    // The boost runs from lowRpmMultiplier at minimum rpm to 1 at 0.7 of the limit. For 1000, 7500
    // and 1.6, the span is 4250 and 3125 rpm gives 1.3. The inner Max keeps the span at 1 or more.
    const float lowRpmSpan = Max(0.7f * input.limitRpm, input.minEngineRpm + 1.0f) - input.minEngineRpm;
    const float lowRpm =
        settings.lowRpmMultiplier +
        (1.0f - settings.lowRpmMultiplier) * Clamp01((input.engineRpm - input.minEngineRpm) / lowRpmSpan);
    return Clamp(multiplier * (spring - engineSide) * lowRpm, -settings.maxCorrectionTorque,
                 settings.maxCorrectionTorque);
}

float Drivetrain::OpenDifferentialGrip(bool grounded, float radius, float groundForce, float stiffness,
                                       float extremumValue, float asymptoteValue) {
    if (!grounded)
        return 0.0f;
    return radius * Max(groundForce, 0.0f) * Max(stiffness * Max(extremumValue, asymptoteValue), 0.0f);
}

std::pair<float, float> Drivetrain::OpenDifferential(float left, float right, float gripLeft, float gripRight,
                                                     float tractionScale) {
    const float sum = left + right;
    // Grips of 200 and 900 at scale 1 hold both sides to 200, even if 1200 arrives in total. A
    // wheel in the air has grip 0 and leaves its partner without torque.
    const float each =
        Sign(sum) * Min(Abs(sum * 0.5f), Min(gripLeft, gripRight) * Clamp(tractionScale, 0.1f, 2.0f));
    return {each, each};
}

// 10 m/s on a radius of 0.3 m is about 318 rpm. The radius must not be 0.
float Drivetrain::GroundRpm(float forwardSpeed, float radius) {
    return forwardSpeed * 60.0f / (2.0f * engine::Mathf::PI * radius);
}

float Drivetrain::LimitedSlipTransfer(float transfer, float slipRpmLeft, float slipRpmRight, float meanTorque,
                                      float deadZoneRpm, float couplingGain, float preloadTorque,
                                      float biasRatio, float responseRate, float stepSec) {
    const float delta = slipRpmLeft - slipRpmRight;
    const float bias = Max(biasRatio, 1.0f);
    // This share of the mean limits the torque ratio to biasRatio before preload: mean 400 and
    // bias 3 allow 200, which ApplyTransfer turns into 200 and 600.
    const float limit = preloadTorque + Abs(meanTorque) * (bias - 1.0f) / (bias + 1.0f);
    // Positive when the left wheel slips more; ApplyTransfer then takes torque from the left and
    // gives it to the right.
    const float target =
        Clamp(Sign(delta) * Max(Abs(delta) - deadZoneRpm, 0.0f) * couplingGain, -limit, limit);
    return MoveTowards(transfer, target, responseRate * stepSec);
}

float Drivetrain::WeldedTransfer(float transfer, float rpmLeft, float rpmRight, float couplingGain,
                                 float maxTransfer, float responseRate, float stepSec) {
    // A fixed limit, independent of the drive torque and with no dead zone, so the wheels are
    // pulled together even when coasting.
    const float limit = Max(maxTransfer, 0.0f);
    const float target = Clamp((rpmLeft - rpmRight) * Max(couplingGain, 0.0f), -limit, limit);
    return MoveTowards(transfer, target, Max(responseRate, 0.0f) * stepSec);
}

std::pair<float, float> Drivetrain::ApplyTransfer(float left, float right, float transfer) {
    // The sum is kept, but any earlier difference is replaced: 500 and 300 with a transfer of 50
    // become 350 and 450.
    const float mean = (left + right) * 0.5f;
    return {mean - transfer, mean + transfer};
}

}  // namespace zephrin
