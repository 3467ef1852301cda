/*
 * Holds one process-wide clock that TimeDriver advances and Time reads. BeginFrame adds the raw
 * interval to unscaled time, and a capped, scaled share to game time and to an accumulator, which
 * TryBeginFixedStep spends one step at a time. From the start of a fixed step until EndFixedStep,
 * time and deltaTime report the fixed clock instead of the frame's.
 */
#include "engine/time/Time.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/time/TimeDriver.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Running totals are doubles, so small frame intervals are not lost as the totals grow; most
// getters narrow to float only on return.
struct Clock {
    double time = 0.0;
    double deltaTime = 0.0;
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double fixedTime = 0.0;
    double accumulator = 0.0;
    double realtime = 0.0;
    float fixedDeltaTime = 0.02f;
    float stepDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

Clock& State() {
    static Clock clock;
    return clock;
}

}  // namespace

float Time::time() {
    const Clock& c = State();
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}

float Time::deltaTime() {
    const Clock& c = State();
    return c.inFixedStep ? c.stepDeltaTime : static_cast<float>(c.deltaTime);
}

float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(State().unscaledDeltaTime);
}
float Time::fixedTime() {
    return static_cast<float>(State().fixedTime);
}
double Time::fixedTimeAsDouble() {
    return State().fixedTime;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is refused
    // too.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Error(Format("Time.SetFixedDeltaTime: refused {0}", seconds));
        return;
    }
    State().fixedDeltaTime = seconds;
}

float Time::timeScale() {
    return State().timeScale;
}

void Time::SetTimeScale(float scale) {
    // Zero is allowed, and stops scaled time and fixed steps.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::Error(Format("Time.SetTimeScale: refused {0}", scale));
        return;
    }
    State().timeScale = scale;
}

double Time::realtimeSinceStartup() {
    return State().realtime;
}
int64_t Time::frameCount() {
    return State().frameCount;
}
float Time::maximumDeltaTime() {
    return State().maximumDeltaTime;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Error(Format("Time.SetMaximumDeltaTime: refused {0}", seconds));
        return;
    }
    State().maximumDeltaTime = seconds;
}

bool Time::inFixedTimeStep() {
    return State().inFixedStep;
}

void TimeDriver::Reset() {
    // Also puts the time scale, step length and frame cap back to their defaults.
    State() = Clock{};
}

void TimeDriver::BeginFrame(double intervalSec) {
    Clock& c = State();
    const double interval = std::max(0.0, intervalSec);
    ++c.frameCount;
    c.unscaledDeltaTime = interval;
    c.unscaledTime += interval;
    c.realtime += interval;
    // The cap applies before the scale: an interval of 0.5 with a cap of 1/3 and a scale of 2
    // gives about 0.667, while unscaled time gains the full 0.5.
    c.deltaTime = std::min(interval, static_cast<double>(c.maximumDeltaTime)) * c.timeScale;
    c.time += c.deltaTime;
    c.accumulator += c.deltaTime;
}

bool TimeDriver::TryBeginFixedStep() {
    Clock& c = State();
    // With 0.05 accumulated and a step of 0.02, two calls succeed and about 0.01 stays for later
    // frames.
    if (c.timeScale <= 0.0f || c.accumulator < c.fixedDeltaTime) {
        return false;
    }
    c.accumulator -= c.fixedDeltaTime;
    ForceBeginFixedStep();
    return true;
}

// Advances fixed time without taking anything from the accumulator.
void TimeDriver::ForceBeginFixedStep() {
    Clock& c = State();
    // Copied so that SetFixedDeltaTime called during a step does not change that step's deltaTime.
    c.stepDeltaTime = c.fixedDeltaTime;
    c.fixedTime += c.fixedDeltaTime;
    c.inFixedStep = true;
}

void TimeDriver::EndFixedStep() {
    State().inFixedStep = false;
}

}  // namespace engine
