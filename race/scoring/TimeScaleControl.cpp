/*
 * Decides which time scale the engine runs at and keeps the physics step in proportion to it. Base
 * and override live in one static record; their setters change it and then call Apply, which
 * writes the winning scale to the engine. Direct writes bypass the record and last until the next
 * Apply. Initialize must run once for the race and menu messages to clear these fields.
 */
#include "race/scoring/TimeScaleControl.h"

#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zephrin {

namespace {

// Keeps the step above zero when the scale reaches 0, since SetPhysicsStep refuses a step of 0.
constexpr float kMinPhysicsStepSec = 0.000001f;

struct Fields {
    float baseScale = 1.0f;
    float overrideScale = 1.0f;
    bool overrideActive = false;
    bool subscribed = false;
};

Fields fields;

// NaN compares false with everything, so max(v, 0) alone would let it through.
float NonNegative(float v) {
    // Infinity also becomes 0, so a bad scale stops time instead of reaching the engine.
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}

}  // namespace

void TimeScaleControl::Initialize() {
    // A second subscription would run each handler twice per message.
    if (fields.subscribed) {
        return;
    }
    fields.subscribed = true;
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&OnRaceRestart>());
    DataRouter::Subscribe(DataType::StateRacePostFinish_Activated,
                          ObserverCallback::Bind<&OnRacePostFinish>());
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&OnRaceExiting>());
    DataRouter::Subscribe(DataType::StateMenu_Activated, ObserverCallback::Bind<&OnMenuActivated>());
}

float TimeScaleControl::BaseScale() {
    return fields.baseScale;
}
float TimeScaleControl::OverrideScale() {
    return fields.overrideScale;
}
bool TimeScaleControl::OverrideActive() {
    return fields.overrideActive;
}
float TimeScaleControl::CurrentScale() {
    return fields.overrideActive ? fields.overrideScale : fields.baseScale;
}

void TimeScaleControl::Reset() {
    // All three fields are set before the single Apply, so the engine never runs at a half-reset
    // scale.
    fields.baseScale = 1.0f;
    fields.overrideScale = 1.0f;
    fields.overrideActive = false;
    Apply();
}

void TimeScaleControl::SetBaseScale(float v) {
    fields.baseScale = NonNegative(v);
    Apply();
}

void TimeScaleControl::SetOverride(float v) {
    // The base stays as it was: with base 1, SetOverride(0.3) runs the engine at 0.3, and
    // ClearOverride brings it back to 1.
    fields.overrideScale = NonNegative(v);
    fields.overrideActive = true;
    Apply();
}

void TimeScaleControl::ClearOverride() {
    fields.overrideActive = false;
    Apply();
}

float TimeScaleControl::EngineScale() {
    return engine::Time::timeScale();
}

void TimeScaleControl::SetEngineScale(float x) {
    engine::Time::SetTimeScale(NonNegative(x));
}

float TimeScaleControl::PhysicsStep() {
    return engine::Time::fixedDeltaTime();
}

void TimeScaleControl::SetPhysicsStep(float seconds) {
    // The finite check comes first because NaN would pass the comparison with 0.
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        engine::Log::Error("TimeScaleControl.SetPhysicsStep: refused step " + std::to_string(seconds));
        return;
    }
    engine::Time::SetFixedDeltaTime(seconds);
}

float TimeScaleControl::ShortenedStep(float x, float savedScale, float savedStep, float savedScaleFloor) {
    // Scales the step by the ratio of new to saved scale: x 0.5, saved scale 1 and saved step 0.02
    // give 0.01. The floor bounds the divisor when the saved scale is near 0; with a floor of
    // 0.01, a saved scale of 0 divides by 0.01.
    const float step = savedStep * NonNegative(x) / std::max(savedScale, savedScaleFloor);
    // At x = 0 the product is 0 and is raised to the minimum; a result that is not finite falls
    // back to the saved step.
    return std::isfinite(step) ? std::max(step, kMinPhysicsStepSec) : std::max(savedStep, kMinPhysicsStepSec);
}

void TimeScaleControl::ApplyScaleWithStep(float x, float savedScale, float savedStep, float savedScaleFloor) {
    SetEngineScale(x);
    SetPhysicsStep(ShortenedStep(x, savedScale, savedStep, savedScaleFloor));
}

void TimeScaleControl::ApplyBaseScaleWithStep(float x, float savedScale, float savedStep,
                                              float savedScaleFloor) {
    // Goes through the base and not straight to the engine, so the scale survives a later
    // ClearOverride.
    SetBaseScale(x);
    SetPhysicsStep(ShortenedStep(x, savedScale, savedStep, savedScaleFloor));
}

void TimeScaleControl::RestoreScaleAndStep(float scale, float step) {
    SetEngineScale(scale);
    SetPhysicsStep(step);
}

void TimeScaleControl::ResetForTests() {
    fields = Fields{};
}

void TimeScaleControl::Apply() {
    // Writes even when the scale is unchanged, which is how a direct engine scale gets replaced.
    engine::Time::SetTimeScale(CurrentScale());
}

void TimeScaleControl::OnRaceRestart() {
    // The base is kept: a restart ends only the slow motion.
    ClearOverride();
}

// The end decay saved the running scale just before this message and drives the engine scale from
// now on; applying the base here would make the first decay frame jump to full speed.
void TimeScaleControl::OnRacePostFinish() {
    fields.overrideActive = false;
}

void TimeScaleControl::OnRaceExiting() {
    Reset();
}

void TimeScaleControl::OnMenuActivated() {
    Reset();
}

}  // namespace zephrin
