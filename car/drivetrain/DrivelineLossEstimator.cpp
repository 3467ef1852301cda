/*
 * Estimates the torque lost at the driven wheels as the part of the drive torque that does not
 * show up as wheel spin, averaged over a window. Step is the way in: an ineligible step wipes
 * everything, the handbrake hold is served next, then braking, an open clutch or light throttle
 * discards the window, and the steps left over reach Sample. Memory between steps lives in the
 * caller's DrivelineLossState. Discarding a window keeps the last finished estimate, while a gear
 * change drops it.
 */
#include "car/drivetrain/DrivelineLossEstimator.h"

#include "car/drivetrain/Drivetrain.h"
#include "engine/math/MathUtil.h"

#include <cstddef>

namespace zephrin {

using engine::Mathf::Abs;
using engine::Mathf::Max;
using engine::Mathf::Min;

void DrivelineLossEstimator::ResetSample(DrivelineLossState& state) {
    state.lossSamplePrimed = false;
    state.lossAccumulator = 0.0f;
    state.handbrakeLossHold = false;
    state.lossEstimateGear = -1;
    state.lossSampleTime = 0.0f;
}

void DrivelineLossEstimator::ResetEstimate(DrivelineLossState& state) {
    state.drivelineLossEstimate = 0.0f;
    state.previousDrivelineLossEstimate = 0.0f;
    // Puts the estimate's age far beyond the 0.4 s that HoldForHandbrake accepts.
    state.drivelineLossEstimateTime = -1000.0f;
    state.handbrakeHeldLoss = 0.0f;
    state.lossEstimateRpm = 0.0f;
    state.lossEstimateBoost = 1.0f;
}

// With lossSamplePrimed cleared, the next sampled step only stores a baseline, so no speed change
// across the gap is counted. The gear and the finished estimates stay.
void DrivelineLossEstimator::DiscardWindow(DrivelineLossState& state) {
    state.lossSamplePrimed = false;
    state.lossSampleTime = 0.0f;
    state.lossAccumulator = 0.0f;
}

namespace {

void ResetBoth(DrivelineLossState& state) {
    DrivelineLossEstimator::ResetSample(state);
    DrivelineLossEstimator::ResetEstimate(state);
}

}  // namespace

// Returns true as long as the handbrake is above 0.1, which suspends sampling even when there is
// no loss to hold.
bool DrivelineLossEstimator::HoldForHandbrake(DrivelineLossState& state, const LossStepInput& input) {
    if (input.handbrake <= 0.1f)
        return false;
    if (!state.handbrakeLossHold) {
        // ResetBoth sets the gear to -1, so the gear check further down then also clears the hold
        // set in between: a stale estimate holds nothing.
        if (state.lossEstimateGear != input.currentGear ||
            input.nowSec - state.drivelineLossEstimateTime > 0.4f)
            ResetBoth(state);
        float held = Max(state.drivelineLossEstimate, state.previousDrivelineLossEstimate);
        // An unfinished window counts from 0.1 s on. Estimates of 300 and 350 with 80 N m s over
        // 0.2 s give 400, held as 500.
        if (state.lossSampleTime >= 0.1f)
            held = Max(held, state.lossAccumulator / state.lossSampleTime);
        state.handbrakeHeldLoss = held * kHandbrakeMargin;
        state.handbrakeLossHold = true;
    }
    if (state.lossEstimateGear != input.currentGear)
        ResetBoth(state);
    return true;
}

bool DrivelineLossEstimator::KeepHold(DrivelineLossState& state, const LossStepInput& input) {
    if (!state.handbrakeLossHold)
        return false;
    if (input.clutch > 0.05f) {
        if (state.lossEstimateGear != input.currentGear)
            ResetBoth(state);
        return true;
    }
    // Takes the margin off again, so 500 held comes back as 400; returning false lets Step go on
    // in the same step.
    state.drivelineLossEstimate = state.handbrakeHeldLoss / kHandbrakeMargin;
    state.handbrakeHeldLoss = 0.0f;
    state.handbrakeLossHold = false;
    DiscardWindow(state);
    return false;
}

void DrivelineLossEstimator::Step(DrivelineLossState& state, const LossStepInput& input) {
    if (!input.eligible) {
        ResetBoth(state);
        return;
    }
    if (HoldForHandbrake(state, input) || KeepHold(state, input))
        return;
    if (input.brake > 0.05f || input.clutch > 0.05f || input.gas < 0.5f) {
        DiscardWindow(state);
        return;
    }
    Sample(state, input);
}

void DrivelineLossEstimator::Sample(DrivelineLossState& state, const LossStepInput& input) {
    if (state.lossWheelSamples.size() != input.wheels.size()) {
        state.lossWheelSamples.assign(input.wheels.size(), engine::Vector2{});
        ResetBoth(state);
    }
    const bool gearChanged = state.lossEstimateGear != input.currentGear;
    const bool fresh = gearChanged || !state.lossSamplePrimed;
    float work = 0.0f;
    float drive = 0.0f;
    float inertiaSum = 0.0f;
    for (std::size_t i = 0; i < input.wheels.size(); ++i) {
        const LossWheelSample& wheel = input.wheels[i];
        if (wheel.share <= 0.0f)
            continue;
        // One unusable driven wheel voids the window for all. Slots already overwritten do not
        // matter, as the next sampled step stores them anew.
        if (!wheel.grounded || wheel.groundForce <= 1.0f || wheel.brakeTorque > 0.01f || wheel.rpm <= 0.0f) {
            DiscardWindow(state);
            return;
        }
        const float inertia = wheel.mass * 0.5f * wheel.radius * wheel.radius;
        engine::Vector2& slot = state.lossWheelSamples[i];
        // Gain of angular momentum since the last step, using the mean of old and new inertia: 2.5
        // kg m^2 gaining 10 rpm is about 2.6 N m s.
        if (!fresh)
            work += (inertia + slot.y) * 0.5f * (wheel.rpm - slot.x) * kRpmToRadPerSec;
        slot = engine::Vector2{wheel.rpm, inertia};
        drive += wheel.motorTorque;
        inertiaSum += inertia;
    }
    if (inertiaSum <= 0.001f) {
        DiscardWindow(state);
        return;
    }
    if (fresh) {
        if (gearChanged) {
            state.lossSampleTime = 0.0f;
            state.lossAccumulator = 0.0f;
            state.handbrakeLossHold = false;
            ResetEstimate(state);
        }
        state.lossEstimateGear = input.currentGear;
        state.lossSamplePrimed = true;
        return;
    }
    state.lossEstimateRpm = Min(Max(input.engineRpm, 0.0f), Abs(input.wheelSideTargetRpm));
    state.lossEstimateBoost = input.turbineBoost;
    state.lossSampleTime += input.stepSec;
    // 1000 N m over 0.02 s is 20 N m s; if the wheels took up 5, the other 15 count as lost, a
    // mean of 750 N m.
    state.lossAccumulator += drive * input.stepSec - work;
    if (state.lossSampleTime >= kWindowSec) {
        state.previousDrivelineLossEstimate = state.drivelineLossEstimate;
        state.drivelineLossEstimate = Max(state.lossAccumulator / state.lossSampleTime, 0.0f);
        state.drivelineLossEstimateTime = input.nowSec;
        state.lossSampleTime = 0.0f;
        state.lossAccumulator = 0.0f;
    }
}

}  // namespace zephrin
