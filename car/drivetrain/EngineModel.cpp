/*
 * Holds the formulas of one engine step as static functions that store nothing themselves: the
 * caller passes in last step's values and keeps the results. The exception is the rev limiter,
 * which rewrites the RevLimiterState it is given and draws from the caller's random generator. Its
 * fuel-cut flag is the kind of input that the torque factor and the simple rpm target take to drop
 * fuel. In the simple rpm model a target is built first, then a response rate from that target,
 * then the step towards it, and last the limit on the change. Most inputs are clamped where they
 * are used, so odd settings give bounded results.
 */
#include "car/drivetrain/EngineModel.h"

#include "engine/math/MathUtil.h"

#include <cmath>

namespace zephrin {

using engine::Mathf::Abs;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Max;
using engine::Mathf::Min;

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

float EngineModel::SmoothStep01(float t) {
    const float x = Clamp01(t);
    return 3.0f * x * x - 2.0f * x * x * x;
}

float EngineModel::TorqueShapeFactor(float rpm, const TorqueShape& shape) {
    const float a = engine::Mathf::InverseLerp(shape.lowToMediumStartRpm, shape.lowToMediumEndRpm, rpm);
    const float b = engine::Mathf::InverseLerp(shape.mediumToHighStartRpm, shape.mediumToHighEndRpm, rpm);
    // The second blend starts from the result of the first, not from the medium value, so the
    // factor has no jump even if the two rpm windows overlap.
    const float m = shape.low + (shape.medium - shape.low) * a;
    return m + (shape.high - m) * b;
}

float EngineModel::TorqueCapFactor(float capNm, float boostInput, float turbineBoost, float curveValue,
                                   float engineTorque) {
    const float boosted = boostInput * turbineBoost * curveValue * engineTorque;
    // A cap of zero or less means no cap, and the test also keeps the divisor above zero. With a
    // cap of 400 and a boosted torque of 500 the factor is 0.8, which brings the product back to
    // 400.
    if (capNm > 0.0f && boosted > capNm)
        return capNm / boosted;
    return 1.0f;
}

std::pair<float, float> EngineModel::RevLimiterDropRange(float dropMin, float dropMax) {
    // The two bounds may come in either order: (160, 80) gives 80 to 160, and (3, 5) gives 10 to
    // 10.
    const float low = Max(Min(dropMin, dropMax), 10.0f);
    return {low, Max(low, Max(dropMin, dropMax))};
}

RevLimiterEvent EngineModel::UpdateRevLimiter(RevLimiterState& state, float rpm, float limitRpm, float nowSec,
                                              bool engineActive, const RevLimiterSettings& settings,
                                              engine::RandomGenerator& random) {
    const bool wasActive = state.fuelCutActive;
    // A running cut needs both its minimum time and its rpm drop before it ends. With a limit of
    // 7000 and a drop of 120 it lasts until rpm is 6880 or less, so the limiter does not flicker
    // on and off at the limit. An inactive engine clears the state even when no cut was running,
    // but then reports no event.
    if (!engineActive ||
        (wasActive && nowSec >= state.fuelCutUntil && rpm <= limitRpm - Max(state.rpmDrop, 10.0f))) {
        state = RevLimiterState{};
        return wasActive ? RevLimiterEvent::CutEnded : RevLimiterEvent::None;
    }
    // The drop is drawn once per cut, so the rpm that ends a running cut stays fixed from step to
    // step.
    if (wasActive || rpm < limitRpm)
        return RevLimiterEvent::None;
    const auto [low, high] = RevLimiterDropRange(settings.rpmDropMin, settings.rpmDropMax);
    state.rpmDrop = random.Range(low, high);
    state.fuelCutActive = true;
    state.fuelCutUntil = nowSec + Max(settings.minimumFuelCutTime, 0.0f);
    return RevLimiterEvent::CutStarted;
}

float EngineModel::SoftRevLimitFactor(float rpm, float limitRpm, float softZoneRpm, float torqueAtLimit,
                                      bool fuelCut) {
    if (fuelCut)
        return 0.0f;
    // Without a soft zone torque stays full up to the fuel cut, and the division below never sees
    // zero.
    if (softZoneRpm <= 0.0f)
        return 1.0f;
    // For a limit of 7000, a zone of 400 and a limit torque of 0.2, 6800 rpm gives x = 0.5 and a
    // factor of 0.6. Above the limit x stays 1, so the factor holds at 0.2.
    const float x = Clamp01((rpm - (limitRpm - softZoneRpm)) / softZoneRpm);
    return 1.0f - (1.0f - Clamp01(torqueAtLimit)) * SmoothStep01(x);
}

float EngineModel::IdleWobbleAmplitude(float variation, float minEngineRpm) {
    // An idle speed of 1000 allows up to 100 rpm, so a variation of 35 passes unchanged; at 200
    // rpm idle it is cut to 20.
    return Min(variation, 0.1f * Max(minEngineRpm, 0.0f));
}

float EngineModel::IdleTargetRpm(double fixedTimeSec, float throttle, float engineRpm,
                                 const IdleSettings& idle, bool steady) {
    if (steady || idle.variation <= 0.0f || idle.frequency <= 0.0f)
        return idle.minEngineRpm;
    // The phase is kept in double because the time keeps growing, and a float would lose the fine
    // steps of the sine.
    const double phase = fixedTimeSec * static_cast<double>(Clamp(idle.frequency, 0.0f, 2.0f)) * kTwoPi;
    // The weights add up to 1, so the wobble stays within -1 to 1. The second sine runs 2.37 times
    // as fast, which keeps the pattern from repeating at every cycle of the first.
    const float wobble = static_cast<float>(0.65 * std::sin(phase) + 0.35 * std::sin(2.37 * phase + 1.1));
    // The wobble fades out towards 10 % throttle, and likewise as the engine gets 250 rpm away
    // from idle. At 5 % throttle u is 0.5, which halves it.
    const float u = SmoothStep01(Clamp01(throttle / 0.1f));
    const float v = SmoothStep01(Min(Abs(engineRpm - idle.minEngineRpm) / 250.0f, 1.0f));
    const float amplitude = IdleWobbleAmplitude(idle.variation, idle.minEngineRpm);
    return idle.minEngineRpm + (1.0f - u) * (1.0f - v) * amplitude * wobble;
}

float EngineModel::TargetRpm(float drivenWheelRpm, float overallRatio, bool hasGears, bool running,
                             float minEngineRpm, float limitRpm) {
    const float floor = running ? minEngineRpm : 0.0f;
    if (!hasGears)
        return floor;
    // The ceiling lies 200 rpm above the limit, so the target can still pass the limit and trip
    // the rev limiter.
    return Min(Max(drivenWheelRpm * overallRatio, floor), limitRpm + 200.0f);
}

float EngineModel::SimpleTargetRpm(float targetRpm, float clutch, float limitRpm, float throttle,
                                   bool fuelCut, float idleTargetRpm) {
    const float fuel = fuelCut ? 0.0f : throttle;
    // The clutch blends from the wheels' target at 0 to the free-revving limit at 1. At clutch 1
    // full throttle gives the limit plus 200, while a fuel cut leaves just 200, which the clamp
    // below lifts to the idle target.
    const float target = targetRpm * (1.0f - clutch) + limitRpm * clutch * fuel + 200.0f;
    return Clamp(target, idleTargetRpm * clutch, limitRpm + 200.0f);
}

float EngineModel::SimpleResponseRate(float simpleTarget, const engine::AnimationCurve& responseCurve,
                                      float engineSpeed) {
    // An empty curve counts as a response of 1. A target of 6000 at an engine speed of 3000 then
    // gives a rate of 2; the floor of 1 rpm keeps a stopped engine from dividing by zero.
    const float response = responseCurve.length() > 0 ? responseCurve.Evaluate(simpleTarget) : 1.0f;
    return response * simpleTarget / Max(engineSpeed, 1.0f);
}

float EngineModel::SimpleRpmStep(float rpm, float simpleTarget, float fuelInput, float limitRpm,
                                 bool changingGear, float gas, float dtSec, float responseRate) {
    const float target = simpleTarget * fuelInput;
    // Close to the limit, with the gas eased and no gear change, rpm jumps straight to the target
    // instead of approaching it.
    if (rpm > limitRpm - 500.0f && !changingGear && gas < 0.9f)
        return target;
    // The clamp makes a long step land on the target rather than overshoot it. A rate of 2 over
    // 0.02 s closes 4 % of the gap.
    return rpm + (target - rpm) * Clamp01(dtSec * responseRate);
}

float EngineModel::LimitRpmChange(float rpm, float previousRpm, float dtSec, float riseRate, float fallRate) {
    // A rise rate of 5000 over 0.02 s allows at most 100 rpm upwards; a rate of zero still allows
    // 2 rpm.
    return Clamp(rpm, previousRpm - dtSec * Max(fallRate, 100.0f),
                 previousRpm + dtSec * Max(riseRate, 100.0f));
}

float EngineModel::PresentedRpmStep(float presented, bool initialised, float engineRpm, float speedKmh,
                                    bool changingGear, float dtSec, const PresentedRpmSettings& settings) {
    if (!initialised || !settings.smooth)
        return engineRpm;
    const float w = Clamp01(speedKmh / Max(settings.lowSpeedEndKmh, 1.0f));
    const float low = Max(settings.lowSpeedResponse, 1.0f);
    float rate = low + w * (Max(settings.highSpeedResponse, 1.0f) - low);
    // A gear change or a large gap can raise the rate but not lower it, even if the fast response
    // is set below the normal one.
    if (changingGear || Abs(engineRpm - presented) >= Max(settings.fastDelta, 100.0f))
        rate = Max(rate, settings.fastResponse);
    // The exponential makes the smoothing independent of step length: for a steady target and
    // rate, two half steps cover as much as one whole step. A rate of 21 over 0.02 s closes about
    // 34 % of the gap.
    const float fraction = Clamp01(1.0f - std::exp(-dtSec * Max(rate, 1.0f)));
    return presented + (engineRpm - presented) * fraction;
}

float EngineModel::DrivenWheelRpm(DriveType type, float frontLeft, float frontRight, float rearLeft,
                                  float rearRight) {
    const float front = (frontLeft + frontRight) * 0.5f;
    const float rear = (rearLeft + rearRight) * 0.5f;
    switch (type) {
        case DriveType::FWD:
            return Abs(front);
        case DriveType::RWD:
            return Abs(rear);
        case DriveType::AWD:
            // The sign is dropped after averaging, so wheels turning in opposite directions cancel
            // out. A front mean of 1000 and a rear mean of 2000 give 1650.
            return Abs(0.35f * front + 0.65f * rear);
        case DriveType::DRIFT:
            return Abs(0.5f * front + 0.5f * rear);
    }
    // Reached for a value outside the named drive types, which is treated as rear-wheel drive.
    return Abs(rear);
}

float EngineModel::SteerLock(float baseAngle, float highSpeedAngle, float blend) {
    return baseAngle + (highSpeedAngle - baseAngle) * Clamp01(blend);
}

float EngineModel::SteeringWheelAngle(float frontLeftAngle, float frontRightAngle) {
    // The left wheel's sign picks the direction, then the wheel turned further wins: 10 and 14
    // give 14, -14 and -10 give -14. Within 0.01 degrees the model shows straight ahead.
    if (frontLeftAngle > 0.01f)
        return Max(frontLeftAngle, frontRightAngle);
    if (frontLeftAngle < -0.01f)
        return Min(frontLeftAngle, frontRightAngle);
    return 0.0f;
}

bool EngineModel::IsAtRest(float velocityMagnitude, float steer, float gas, float angularVelocityX) {
    return velocityMagnitude < 0.01f && Abs(steer) < 0.01f && Abs(gas) < 0.01f &&
           Abs(angularVelocityX) < 0.01f;
}

bool EngineModel::ReverseAllowed(bool current, bool autoReverse, float brake, float speedKmh,
                                 float localForwardVelocity) {
    // This test comes first, so a brake of 0.05 at 4 km/h grants reverse whatever the forward
    // velocity. Between the two rules the last answer is kept, which stops the permission from
    // toggling during a braking manoeuvre.
    if (autoReverse || (brake < 0.1f && speedKmh < 5.0f))
        return true;
    if (brake > 0.0f && localForwardVelocity > 1.0f)
        return false;
    return current;
}

}  // namespace zephrin
