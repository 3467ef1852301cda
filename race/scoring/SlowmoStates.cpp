#include "race/scoring/SlowmoStates.h"

#include "core/messages/DataRouter.h"
#include "race/scoring/SlowMotionController.h"
#include "race/scoring/TimeScaleControl.h"

#include <algorithm>
#include <cstdint>

namespace zephrin {

namespace {

/// How far a ramp has come, 0..1; a ramp of no length is complete.
float RampProgress(float elapsedSec, float durationSec) {
    return durationSec > 0.0f ? std::clamp(elapsedSec / durationSec, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

void SlowmoRechargeState::Step(float seconds) {
    SlowmoRuntime& rt = SlowMotionController::Runtime();
    if (rt.rechargeTime >= static_cast<float>(rt.settings.durationRestore)) {
        SlowMotionController::PublishAmount(rt.rechargeTime);
        SlowMotionController::SwitchTo(SlowMotionController::Phase::Ready);
        DataRouter::Publish(DataType::Race_SlowmoRestored, true);
        rt.remainingTime = rt.settings.durationActive + rt.settings.durationIn + rt.settings.durationOut;
        DataRouter::Publish(DataType::Race_SlowmoDurationActiveAll, rt.remainingTime);
        return;
    }
    rt.rechargeTime += seconds;
    SlowMotionController::Report(seconds, rt.rechargeTime);
}

void SlowmoReadyState::OnButton() {
    SlowmoRuntime& rt = SlowMotionController::Runtime();
    SlowMotionController::PlayStartSound();
    rt.rechargeTime = rt.rampInTime = rt.holdTime = rt.rampOutTime = rt.throttle = 0.0f;
    rt.startScale = TimeScaleControl::EngineScale();
    TimeScaleControl::SetOverride(rt.startScale);
    SlowMotionController::SwitchTo(SlowMotionController::Phase::RampIn);
    DataRouter::Publish(DataType::Race_SlowmoActivated, int32_t{0});
}

void SlowmoRampInState::Step(float seconds) {
    SlowmoRuntime& rt = SlowMotionController::Runtime();
    if (rt.rampInTime >= rt.settings.durationIn) {
        SlowMotionController::PublishAmount(rt.remainingTime);
        SlowMotionController::SwitchTo(SlowMotionController::Phase::Active);
        TimeScaleControl::SetOverride(rt.settings.timeScale);
        return;
    }
    rt.rampInTime += seconds;
    rt.remainingTime -= seconds;
    const float p = RampProgress(rt.rampInTime, rt.settings.durationIn);
    TimeScaleControl::SetOverride(rt.startScale + (rt.settings.timeScale - rt.startScale) * p);
    SlowMotionController::Report(seconds, rt.remainingTime);
}

void SlowmoActiveState::Step(float seconds) {
    SlowmoRuntime& rt = SlowMotionController::Runtime();
    rt.holdTime += seconds;
    rt.remainingTime -= seconds;
    if (rt.holdTime >= rt.settings.durationActive) {
        rt.holdTime = 0.0f;
        rt.rechargeTime = 0.0f;
        rt.rampOutStartScale = TimeScaleControl::EngineScale();
        SlowMotionController::SwitchTo(SlowMotionController::Phase::RampOut);
        SlowMotionController::PublishAmount(rt.remainingTime);
        SlowMotionController::PlayEndSound();
    }
    SlowMotionController::Report(seconds, rt.remainingTime);
}

void SlowmoRampOutState::Step(float seconds) {
    SlowmoRuntime& rt = SlowMotionController::Runtime();
    if (rt.rampOutTime >= rt.settings.durationOut) {
        SlowMotionController::PublishAmount(rt.remainingTime);
        TimeScaleControl::ClearOverride();
        SlowMotionController::SwitchTo(SlowMotionController::Phase::Recharge);
        DataRouter::Publish(DataType::Race_SlowmoDeactivated, int32_t{0});
        return;
    }
    rt.rampOutTime += seconds;
    rt.remainingTime -= seconds;
    const float p = RampProgress(rt.rampOutTime, rt.settings.durationOut);
    const float base = TimeScaleControl::BaseScale();
    TimeScaleControl::SetOverride(rt.rampOutStartScale + (base - rt.rampOutStartScale) * p);
    SlowMotionController::Report(seconds, rt.remainingTime);
}

}  // namespace zephrin
