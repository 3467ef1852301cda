#pragma once

#include "race/scoring/IDriftState.h"

namespace zephrin {

class IDriftStateHost;
struct DriftTelemetry;

/// |previous yaw rate - current yaw rate|, rad/s.
float YawRateChange(const DriftTelemetry& telemetry);

/// Watches for a drift to begin: grounded, the angle opening strictly between the two start
/// angles, fast enough, and no sudden yaw jerk.
class DriftIdleState final : public IDriftState {
public:
    DriftIdleState(const DriftTelemetry& telemetry, IDriftStateHost& host) : telemetry_(telemetry), host_(host) {}

    void Step(float seconds) override;
    void Activate() override {}
    void Configure(const DPCalculatorConfigData* config, const DPBonusBigAngleData*,
                   const DPBonusJumpData*) override {
        config_ = config;
    }

private:
    const DriftTelemetry& telemetry_;
    IDriftStateHost& host_;
    const DPCalculatorConfigData* config_ = nullptr;
};

/// A drift in progress: scores each step, pays the big-angle and jump bonuses once per excursion
/// and stops on reversing along the road, a yaw jerk, or too long slow or straight.
class DriftActiveState final : public IDriftState {
public:
    DriftActiveState(const DriftTelemetry& telemetry, IDriftStateHost& host)
        : telemetry_(telemetry), host_(host) {}

    void Step(float seconds) override;
    void Activate() override;
    void Configure(const DPCalculatorConfigData* config, const DPBonusBigAngleData* bigAngle,
                   const DPBonusJumpData* jump) override;

    /// Seconds the car has been too slow or too straight, s.
    float stopTimer() const { return stopTimer_; }

private:
    bool ShouldStop(float seconds);
    void StepBigAngle();
    void StepJump(float seconds);

    const DriftTelemetry& telemetry_;
    IDriftStateHost& host_;
    const DPCalculatorConfigData* config_ = nullptr;
    const DPBonusBigAngleData* bigAngle_ = nullptr;
    const DPBonusJumpData* jump_ = nullptr;
    bool bigAngleLatch_ = false;
    float stopTimer_ = 0.0f;
    float airTime_ = 0.0f;
    bool jumpLatch_ = false;
};

/// Scoring paused after a drift or a hard hit; lasts at least one step, then arms detection again.
class DriftTimeoutState final : public IDriftState {
public:
    explicit DriftTimeoutState(IDriftStateHost& host) : host_(host) {}

    void Step(float seconds) override;
    /// The configured no-drift timeout.
    void Activate() override;
    /// A timeout of `seconds` (negative counts as 0).
    void Activate(float seconds);
    void Configure(const DPCalculatorConfigData* config, const DPBonusBigAngleData*,
                   const DPBonusJumpData*) override {
        config_ = config;
    }

    float elapsed() const { return elapsed_; }
    float limit() const { return limit_; }

private:
    IDriftStateHost& host_;
    const DPCalculatorConfigData* config_ = nullptr;
    float elapsed_ = 0.0f;
    float limit_ = 0.0f;
};

}  // namespace zephrin
