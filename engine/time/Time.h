#pragma once

#include <cstdint>

namespace engine {

/// The engine clock. Only the frame loop advances it (through TimeDriver); game code reads it and may
/// change the time scale and the fixed step. Inside a fixed step deltaTime() is the fixed step and
/// time() the fixed time, as physics formulas expect.
class Time {
public:
    /// Scaled seconds since start (the fixed time inside a fixed step).
    static float time();
    /// Scaled seconds of this frame (the fixed step inside a fixed step).
    static float deltaTime();
    /// Unscaled seconds since start, advanced once per frame.
    static float unscaledTime();
    /// Unscaled seconds of this frame.
    static float unscaledDeltaTime();
    /// Scaled seconds of all fixed steps run so far.
    static float fixedTime();
    static double fixedTimeAsDouble();
    /// Seconds of one fixed step.
    static float fixedDeltaTime();
    /// Takes effect at the next fixed step; values not above zero are refused.
    static void SetFixedDeltaTime(float seconds);
    /// 1 is real time, 0 pauses scaled time (no fixed steps run).
    static float timeScale();
    /// Negative or non-finite values are refused.
    static void SetTimeScale(float scale);
    /// Real seconds since start (in headless runs: the sum of frame intervals).
    static double realtimeSinceStartup();
    /// Frames begun so far; the first frame is 1.
    static int64_t frameCount();
    /// Longest frame interval that scaled time accepts, in seconds.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    /// True while a fixed step runs.
    static bool inFixedTimeStep();
};

}  // namespace engine
