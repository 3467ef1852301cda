#pragma once

#include "car/drivetrain/EngineModel.h"
#include "engine/curve/AnimationCurve.h"

#include <array>
#include <vector>

namespace zephrin {

/// rpm -> rad/s.
inline constexpr float kRpmToRadPerSec = 0.10471976f;
/// rad/s -> rpm.
inline constexpr float kRadPerSecToRpm = 9.549296f;

/// What the clutch solver needs of one driven wheel.
struct DrivenWheelSample {
    /// Torque share 0..1.
    float share = 0.0f;
    /// kg.
    float mass = 20.0f;
    /// m.
    float radius = 0.5f;
    float rpm = 0.0f;
    bool grounded = false;
    float forwardSlip = 0.0f;
    /// Forward friction curve's extremum slip, value and stiffness.
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float stiffness = 1.0f;
    /// Suspension force on the ground, N.
    float groundForce = 0.0f;
};

struct TractionControlSettings {
    bool enabled = true;
    float threshold = 0.01f;
    float strength = 1.0f;
};

/// Driven side of the drivetrain as the engine sees it through the overall ratio.
struct DrivenInertia {
    /// Wheels alone, kg m^2 at the engine.
    float wheelOnly = 0.0f;
    /// Wheels plus the share of the car they push, kg m^2 at the engine.
    float effective = 0.0f;
    /// Torque the grounded driven tyres can pass to the road, N m at the wheels.
    float gripCapacity = 0.0f;
    /// Traction-control fuel factor 0..1 (1 = not acting).
    float fuelFactor = 1.0f;
    bool tractionControlActive = false;
};

struct ClutchSolution {
    /// N m at the engine.
    float torque = 0.0f;
    bool locked = false;
};

/// Memory of the stable clutch synchronisation.
struct ClutchSyncState {
    float lastTorque = 0.0f;
    float lastRatio = 0.0f;
    float lastThrottle = 0.0f;
    bool lastValid = false;
};

struct DrivelineShuntSettings {
    float stiffness = 200.0f;
    float damping = 15.0f;
    float effectiveInertia = 1.0f;
    float backlashDegrees = 1.5f;
    float lowRpmMultiplier = 1.6f;
    float highGearMultiplier = 1.5f;
    float maxCorrectionTorque = 400.0f;
    float clutchTorqueCapacity = 700.0f;
    float clutchCouplingTorquePerRpm = 1.2f;
};

struct DrivelineShuntState {
    float windup = 0.0f;
    float windupRate = 0.0f;
};

/// Inputs of one driveline shunt step.
struct DrivelineShuntInput {
    float engineTorque = 0.0f;
    /// Clutch engagement 0..1.
    float engagement = 0.0f;
    float engineRpm = 0.0f;
    float wheelRpm = 0.0f;
    /// currentGear / topGear, 0..1.
    float gearFraction = 0.0f;
    float minEngineRpm = 1000.0f;
    float limitRpm = 7500.0f;
    float stepSec = 0.02f;
};

/// How a reaction torque is spread over the wheels.
enum class ReactionSplit {
    /// Clutch kick and driveline shunt: the full amount per driven axle wheel (AWD 0.35 / 0.65).
    PerWheel,
    /// Locked engine reaction and engine braking: the amount shared over the driven wheels.
    Shared,
};

/// The drivetrain's formulas: torque shares, clutch solver, engine braking, driveline shunt, locked
/// reaction and rear differentials. Wheel index 0 FL, 1 FR, 2 RL, 3 RR, 4.. extra rear wheels.
class Drivetrain {
public:
    /// 1 FWD, 0 RWD, 0.35 AWD, 0.5 DRIFT.
    static float FrontShare(DriveType type);
    /// Share of the wheel at index; extra rear wheels get 0 when they are not driven.
    static float WheelShare(DriveType type, int index, int extraRearWheels, bool extraDriven);
    static float DrivenRadius(DriveType type, float frontRadius, float rearRadius);
    /// Sum of rpm x share x overall ratio, negated in reverse; 0 without gears.
    static float GearboxSpeedFromWheels(const std::vector<float>& rpms, const std::vector<float>& shares,
                                        float overallRatio, bool reverse, bool hasGears);
    /// Adds a friction torque against the wheel's rotation (only above 5 rpm).
    static float ApplyFrictionTorque(float motorTorque, float wheelRpm, float frictionTorque);
    /// Per-wheel amounts of a reaction torque (four wheels).
    static std::array<float, 4> SplitReaction(DriveType type, float amount, ReactionSplit split);

    static DrivenInertia ComputeDrivenInertia(const std::vector<DrivenWheelSample>& wheels,
                                              float overallRatio, float carMass, float speedKmh,
                                              const TractionControlSettings& tcs);

    /// rpm of a switched-off engine after a step: it loses 1200 / inertia rpm per second.
    static float EngineOffRpmStep(float rpm, float engineInertia, float stepSec);

    /// Engine braking of the engine-inertia model for rpm fraction x and throttle q.
    static float EngineBrakingTorque(float rpmFraction, float throttle, const engine::AnimationCurve& curve,
                                     float throttleFadeEnd, bool fuelCut, float fuelCutMultiplier,
                                     float frictionTorque, float brakingTorqueAtRedline);
    /// Engine braking of the unified model (no friction term, no fuel-cut floor).
    static float UnifiedEngineBraking(float rpmFraction, float throttle, const engine::AnimationCurve& curve,
                                      float throttleFadeEnd, float brakingTorqueAtRedline);

    /// The clutch torque that brings both sides together in one implicit step, or the slipping
    /// torque of the coupling within +-capacity.
    static ClutchSolution ImplicitClutchTorque(float engineOmega, float clutchOmega, float netEngineTorque,
                                               float engineInertia, float drivenInertia, float engagement,
                                               float capacity, float efficiency, float stepSec,
                                               float couplingTorquePerRpm);
    /// Solves with the effective inertia; when the tyres cannot pass the resulting wheel torque, solves
    /// again with the wheels alone, held back by the grip limit.
    static ClutchSolution GripLimitedClutchTorque(float engineOmega, float clutchOmega, float netEngineTorque,
                                                  float engineInertia, const DrivenInertia& driven,
                                                  float engagement, float capacity, float efficiency,
                                                  float overallRatio, float stepSec,
                                                  float couplingTorquePerRpm);
    /// Averages a locked clutch torque with the last step's when ratio and throttle held.
    static float SynchroniseClutch(ClutchSyncState& state, float torque, float ratio, float throttle,
                                   bool eligible, float capacity);

    /// The unified model's clutch engagement after the no-stall rule and progressive take-up.
    static float UnifiedClutchEngagement(float clutchInput, bool holdOpenAtIdle, bool progressive,
                                         float targetRpm, float engineRpm, float minEngineRpm);
    /// Efficiency factor: drive passes eta x 2 / divisor, coasting 1 / eta.
    static float EfficiencyFactor(bool engineDrives, float efficiency, float driveTorqueWheelDivisor);

    /// Multiplier of the coupled rpm window.
    static float CoupledRpmLimitMultiplier(float limitMultiplier, float blipMultiplier, bool blipActive);
    /// The rpm window the engine may reach within a step while coupled to the wheels.
    static std::pair<float, float> CoupledRpmWindow(float wheelSideRpm, float drive, float governor,
                                                    float friction, float clutch, float inertia,
                                                    float stepSec, float multiplier);

    /// Torque of the engine's inertia as its rpm changes, within +-capacity.
    static float LockedReactionTorque(float rpm, float previousRpm, float engineInertia, float stepSec,
                                      float capacity);
    /// Wheel-side amount of the locked reaction that opposes the drive (0 when it would not).
    static float LockedReactionAmount(float torque, float ratio, float efficiency, float maxDriveFraction,
                                      float summedMotorTorque, bool reverse);

    /// One driveline shunt step; returns the correction torque (N m at the clutch).
    static float DrivelineShuntStep(DrivelineShuntState& state, const DrivelineShuntInput& input,
                                    const DrivelineShuntSettings& settings);

    /// Grip of a rear tyre for the open differential, N m.
    static float OpenDifferentialGrip(bool grounded, float radius, float groundForce, float stiffness,
                                      float extremumValue, float asymptoteValue);
    /// Open differential: both rears get the mean torque within the weaker tyre's grip.
    static std::pair<float, float> OpenDifferential(float left, float right, float gripLeft, float gripRight,
                                                    float tractionScale);
    /// Wheel rpm the ground speed would give: v x 60 / (2 pi r).
    static float GroundRpm(float forwardSpeed, float radius);
    /// Limited slip: the transfer moves towards a coupling target limited by preload and bias.
    static float LimitedSlipTransfer(float transfer, float slipRpmLeft, float slipRpmRight, float meanTorque,
                                     float deadZoneRpm, float couplingGain, float preloadTorque,
                                     float biasRatio, float responseRate, float stepSec);
    /// Welded: the transfer moves towards coupling x rpm difference.
    static float WeldedTransfer(float transfer, float rpmLeft, float rpmRight, float couplingGain,
                                float maxTransfer, float responseRate, float stepSec);
    /// Left and right torques after a transfer: mean - t and mean + t.
    static std::pair<float, float> ApplyTransfer(float left, float right, float transfer);
};

}  // namespace zephrin
