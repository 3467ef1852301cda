/*
 * Turns per-step car telemetry into drift scoring decisions. The idle state asks the host to start
 * a drift, the active state scores it and asks for its end, and the timeout state holds detection
 * off before asking for idle again. The idle and active states read the telemetry by reference, so
 * it has to be updated before their Step runs. Their Step does nothing while no configuration
 * record is set.
 */
#include "race/scoring/DriftStates.h"

#include "data/gamedata/DriftPointsRecords.h"
#include "race/scoring/DriftTelemetry.h"
#include "race/scoring/IDriftStateHost.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

float YawRateChange(const DriftTelemetry& telemetry) {
    return std::abs(telemetry.previous.angularVelocity.y - telemetry.current.angularVelocity.y);
}

// Angles are compared as cosines: a larger angle has a smaller cosine.
void DriftIdleState::Step(float) {
    if (config_ == nullptr) {
        return;
    }
    const DriftSample& now = telemetry_.current;
    // Cosines fall as the angle grows, so a steady angle counts as opening too. With scalars of
    // 0.9 and 0.6, a cosine of 0.8 is inside the window, while exactly 0.9 or 0.6 is not.
    const bool opening = telemetry_.previous.angleCosine >= now.angleCosine;
    const bool inStartWindow =
        config_->StartAngleScalar2 < now.angleCosine && now.angleCosine < config_->StartAngleScalar;
    if (now.grounded && opening && inStartWindow && now.speed > config_->StartVelocity &&
        YawRateChange(telemetry_) <= config_->MaxAnglePerUpdate) {
        host_.EnterDrift();
    }
}

void DriftActiveState::Configure(const DPCalculatorConfigData* config, const DPBonusBigAngleData* bigAngle,
                                 const DPBonusJumpData* jump) {
    config_ = config;
    bigAngle_ = bigAngle;
    jump_ = jump;
}

// Clears what the previous drift left behind; a stale stop timer could end the new drift on its
// first step.
void DriftActiveState::Activate() {
    bigAngleLatch_ = false;
    stopTimer_ = 0.0f;
    airTime_ = 0.0f;
    jumpLatch_ = false;
}

void DriftActiveState::Step(float seconds) {
    if (config_ == nullptr) {
        return;
    }
    if (ShouldStop(seconds)) {
        host_.StopDrift();
        return;
    }
    // Steps spent too straight earn no points while the stop timer runs, yet the bonuses below are
    // still checked.
    if (telemetry_.current.angleCosine < config_->StopAngleScalar) {
        host_.AddStepPoints();
    }
    StepBigAngle();
    StepJump(seconds);
}

bool DriftActiveState::ShouldStop(float seconds) {
    const DriftSample& now = telemetry_.current;
    if (now.roadDistance < telemetry_.previous.roadDistance) {
        return true;
    }
    const bool slowOrStraight = now.speed <= config_->StopVelocity || now.angleCosine >= config_->StopAngleScalar;
    // One good step restarts the count, so only uninterrupted slow or straight time ends the
    // drift. With a StopDuration of 0.5 and steps of 0.25 s, the second bad step in a row stops
    // it.
    stopTimer_ = slowOrStraight ? stopTimer_ + seconds : 0.0f;
    return stopTimer_ >= config_->StopDuration || YawRateChange(telemetry_) > config_->MaxAnglePerUpdate;
}

// One award per excursion beyond the start angle; re-armed once back at the stop angle or less.
void DriftActiveState::StepBigAngle() {
    if (bigAngle_ == nullptr) {
        return;
    }
    const float cosine = telemetry_.current.angleCosine;
    if (!bigAngleLatch_ && cosine < bigAngle_->StartAngleScalar) {
        bigAngleLatch_ = true;
        host_.AwardBigAngleBonus();
    } else if (bigAngleLatch_ && cosine >= bigAngle_->StopAngleScalar) {
        bigAngleLatch_ = false;
    }
}

// One award per flight.
void DriftActiveState::StepJump(float seconds) {
    if (jump_ == nullptr) {
        return;
    }
    if (telemetry_.current.grounded) {
        jumpLatch_ = false;
        airTime_ = 0.0f;
        return;
    }
    if (jumpLatch_) {
        return;
    }
    airTime_ += seconds;
    if (airTime_ >= jump_->Duration) {
        host_.AwardJumpBonus();
        jumpLatch_ = true;
    }
}

void DriftTimeoutState::Activate() {
    Activate(config_ != nullptr ? config_->NoDriftTimeoutDuration : 0.0f);
}

void DriftTimeoutState::Activate(float seconds) {
    elapsed_ = 0.0f;
    limit_ = std::max(seconds, 0.0f);
}

void DriftTimeoutState::Step(float seconds) {
    // The check precedes the addition: a limit of 0 ends on the first step, and 0.5 with steps of
    // 0.25 s on the third.
    if (elapsed_ >= limit_) {
        host_.EnterIdle();
    } else {
        elapsed_ += seconds;
    }
}

}  // namespace zephrin
