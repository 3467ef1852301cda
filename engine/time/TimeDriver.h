#pragma once

namespace engine {

/// The frame loop's side of the clock: the only code that advances Time.
class TimeDriver {
public:
    /// Back to the start-up state: zero times, scale 1, fixed step 0.02 s, maximum delta 1/3 s.
    static void Reset();
    /// Starts a frame of the given real interval: advances the frame count, unscaled and scaled time
    /// (the interval clamped to maximumDeltaTime, times timeScale) and the fixed-step accumulator.
    static void BeginFrame(double intervalSec);
    /// Begins the next fixed step when the accumulator holds one and time runs; false otherwise.
    static bool TryBeginFixedStep();
    /// Begins one fixed step regardless of the accumulator (tests and tools).
    static void ForceBeginFixedStep();
    static void EndFixedStep();
};

}  // namespace engine
