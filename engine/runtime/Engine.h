#pragma once

#include <functional>

namespace engine {

/// What later modules plug into the frame, so that the loop never depends on them. Empty hooks are skipped.
struct EngineHooks {
    /// Latches keyboard, touch and gamepad state for the frame.
    std::function<void()> latchInput;
    /// Runs callbacks posted from other threads; MainThreadQueue::Drain unless replaced.
    std::function<void()> drainMainThreadQueue;
    /// One physics step of `dtSec` seconds: wheel colliders first, then the rigid-body world.
    std::function<void(float dtSec)> physicsStep;
    /// Contact and trigger calls of the step just made.
    std::function<void()> dispatchContacts;
    /// Draws the frame (windowed backend only).
    std::function<void()> render;
};

/// The frame loop. Headless runs advance by a fixed frame interval and never read a clock; a windowed
/// backend supplies the measured interval through SetFrameIntervalSource.
class Engine {
public:
    static EngineHooks& hooks();
    /// One frame, in the order written beside its definition.
    static void Frame();
    /// One fixed step: FixedUpdate, tasks waiting for it, physics, contacts (Time in fixed-step mode).
    static void RunFixedStep();

    /// Seconds between headless frames (default 1/60).
    static void SetFrameInterval(double seconds);
    static double frameInterval();
    /// Where a windowed run gets each frame's measured interval; an empty source uses frameInterval().
    static void SetFrameIntervalSource(std::function<double()> source);

    static void SendApplicationFocus(bool hasFocus);
    static void SendApplicationPause(bool paused);
    /// Calls OnApplicationQuit on every live component.
    static void SendApplicationQuit();

    /// Default hooks, interval and source (the world and clock are reset by their own owners).
    static void Reset();

private:
    static void FixedSteps();
    static void RunFixedStepBody();
};

}  // namespace engine
