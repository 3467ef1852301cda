#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace zephrin {

/// The estimator's state (kept on the car under these names).
struct DrivelineLossState {
    /// Gear of the running sample, -1 = none.
    int32_t lossEstimateGear = -1;
    float lossSampleTime = 0.0f;
    bool lossSamplePrimed = false;
    /// Sum of drive torque x dt minus the wheels' gain of angular momentum, N m s.
    float lossAccumulator = 0.0f;
    /// Per driven-wheel slot: (rpm, inertia) of the last step.
    std::vector<engine::Vector2> lossWheelSamples;
    /// Mean torque lost at the driven wheels, N m.
    float drivelineLossEstimate = 0.0f;
    float previousDrivelineLossEstimate = 0.0f;
    /// Time of the last estimate; -1000 = never.
    float drivelineLossEstimateTime = -1000.0f;
    bool handbrakeLossHold = false;
    float handbrakeHeldLoss = 0.0f;
    float lossEstimateRpm = 0.0f;
    float lossEstimateBoost = 1.0f;
};

/// One wheel slot as the estimator samples it.
struct LossWheelSample {
    float share = 0.0f;
    bool grounded = false;
    /// N.
    float groundForce = 0.0f;
    float brakeTorque = 0.0f;
    float rpm = 0.0f;
    /// kg, m.
    float mass = 20.0f;
    float radius = 0.5f;
    float motorTorque = 0.0f;
};

/// What one step of the estimator reads.
struct LossStepInput {
    /// Drift gear mode, automatic gearbox, the player's car driving forwards in gear, engine running.
    bool eligible = false;
    float handbrake = 0.0f;
    float clutch = 0.0f;
    float brake = 0.0f;
    float gas = 0.0f;
    int32_t currentGear = 0;
    float nowSec = 0.0f;
    float stepSec = 0.02f;
    float engineRpm = 0.0f;
    float wheelSideTargetRpm = 0.0f;
    float turbineBoost = 1.0f;
    /// Four wheels, then the driven extra rear wheels.
    std::vector<LossWheelSample> wheels;
};

/// Measures, over windows of at least 0.3 s of a drift, how much of the driven wheels' torque is lost
/// rather than spinning them up; the automatic gearbox holds an upshift the next gear cannot carry.
class DrivelineLossEstimator {
public:
    static constexpr float kWindowSec = 0.3f;
    static constexpr float kHandbrakeMargin = 1.25f;

    static void Step(DrivelineLossState& state, const LossStepInput& input);

    static void ResetSample(DrivelineLossState& state);
    static void ResetEstimate(DrivelineLossState& state);

private:
    static bool HoldForHandbrake(DrivelineLossState& state, const LossStepInput& input);
    static bool KeepHold(DrivelineLossState& state, const LossStepInput& input);
    static void DiscardWindow(DrivelineLossState& state);
    static void Sample(DrivelineLossState& state, const LossStepInput& input);
};

}  // namespace zephrin
