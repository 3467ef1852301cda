#pragma once

#include "engine/curve/AnimationCurve.h"
#include "engine/random/RandomGenerator.h"

#include <utility>

namespace zephrin {

/// Which wheels the engine drives (same numbering as the car's wheel type).
enum class DriveType : int { FWD = 0, RWD = 1, AWD = 2, DRIFT = 3 };

/// The torque shape over engine speed: low -> medium over the first rpm window, -> high over the second.
struct TorqueShape {
    float low = 1.0f;
    float medium = 1.0f;
    float high = 1.0f;
    float lowToMediumStartRpm = 1800.0f;
    float lowToMediumEndRpm = 2200.0f;
    float mediumToHighStartRpm = 4800.0f;
    float mediumToHighEndRpm = 5200.0f;
};

struct RevLimiterSettings {
    /// s.
    float minimumFuelCutTime = 0.05f;
    float rpmDropMin = 80.0f;
    float rpmDropMax = 160.0f;
};

/// Run-time state of the rev limiter's fuel cut.
struct RevLimiterState {
    bool fuelCutActive = false;
    /// rpm below the limit at which the running cut may end.
    float rpmDrop = 0.0f;
    /// Game time before which the cut may not end, s.
    float fuelCutUntil = 0.0f;
};

enum class RevLimiterEvent { None, CutStarted, CutEnded };

struct IdleSettings {
    float minEngineRpm = 1000.0f;
    /// Amplitude of the idle wobble, rpm.
    float variation = 35.0f;
    /// Hz, used within 0..2.
    float frequency = 0.45f;
};

struct PresentedRpmSettings {
    bool smooth = true;
    /// Responses per second.
    float lowSpeedResponse = 12.0f;
    float highSpeedResponse = 30.0f;
    float fastResponse = 45.0f;
    /// rpm gap that counts as a jump.
    float fastDelta = 800.0f;
    float lowSpeedEndKmh = 70.0f;
};

/// Engine speed, torque and rev-limiter formulas of one physics step.
class EngineModel {
public:
    /// 3t^2 - 2t^3 of t clamped to 0..1.
    static float SmoothStep01(float t);

    /// The shape factor of the torque at rpm.
    static float TorqueShapeFactor(float rpm, const TorqueShape& shape);
    /// Capping factor: cap / B when cap > 0 and the boosted torque B exceeds it, else 1.
    static float TorqueCapFactor(float capNm, float boostInput, float turbineBoost, float curveValue,
                                 float engineTorque);

    /// Range of the random rpm drop that ends a fuel cut: never below 10 rpm.
    static std::pair<float, float> RevLimiterDropRange(float dropMin, float dropMax);
    /// Starts or ends the fuel cut; `engineActive` is false while the engine is off or starting, which
    /// ends a running cut at once.
    static RevLimiterEvent UpdateRevLimiter(RevLimiterState& state, float rpm, float limitRpm, float nowSec,
                                            bool engineActive, const RevLimiterSettings& settings,
                                            engine::RandomGenerator& random);
    /// 0 during a fuel cut, 1 outside the soft zone, easing to `torqueAtLimit` at the limit.
    static float SoftRevLimitFactor(float rpm, float limitRpm, float softZoneRpm, float torqueAtLimit,
                                    bool fuelCut);

    /// Idle wobble amplitude: the variation, at most a tenth of idle rpm.
    static float IdleWobbleAmplitude(float variation, float minEngineRpm);
    /// The idle rpm target at fixed time t; `steady` (engine off, outside rpm, gear change) gives idle.
    static float IdleTargetRpm(double fixedTimeSec, float throttle, float engineRpm, const IdleSettings& idle,
                               bool steady);

    /// Engine speed the wheels ask for in a gear (non-unified modes).
    static float TargetRpm(float drivenWheelRpm, float overallRatio, bool hasGears, bool running,
                           float minEngineRpm, float limitRpm);
    /// Target of the simple rpm model.
    static float SimpleTargetRpm(float targetRpm, float clutch, float limitRpm, float throttle, bool fuelCut,
                                 float idleTargetRpm);
    /// rpm per second response of the simple model.
    static float SimpleResponseRate(float simpleTarget, const engine::AnimationCurve& responseCurve,
                                    float engineSpeed);
    /// One step of the simple rpm model (before its rate limit).
    static float SimpleRpmStep(float rpm, float simpleTarget, float fuelInput, float limitRpm,
                               bool changingGear, float gas, float dtSec, float responseRate);
    /// Clamps the change from the previous rpm to the rise and fall rates (each at least 100 rpm/s).
    static float LimitRpmChange(float rpm, float previousRpm, float dtSec, float riseRate, float fallRate);

    /// The smoothed rpm of gauges and sound; the first value, or any value when smoothing is off, is
    /// the engine rpm itself.
    static float PresentedRpmStep(float presented, bool initialised, float engineRpm, float speedKmh,
                                  bool changingGear, float dtSec, const PresentedRpmSettings& settings);

    /// |mean driven-wheel rpm|, AWD weighted 35/65 front/rear, DRIFT 50/50.
    static float DrivenWheelRpm(DriveType type, float frontLeft, float frontRight, float rearLeft,
                                float rearRight);
    /// Steering lock blended by the speed curve's value.
    static float SteerLock(float baseAngle, float highSpeedAngle, float blend);
    /// Front steer angle shown by the steering-wheel model.
    static float SteeringWheelAngle(float frontLeftAngle, float frontRightAngle);
    static bool IsAtRest(float velocityMagnitude, float steer, float gas, float angularVelocityX);
    /// Next value of the automatic gearbox's reverse permission.
    static bool ReverseAllowed(bool current, bool autoReverse, float brake, float speedKmh,
                               float localForwardVelocity);
};

}  // namespace zephrin
