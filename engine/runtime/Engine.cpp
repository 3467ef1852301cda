#include "engine/runtime/Engine.h"

#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/tasks/CallGuard.h"
#include "engine/tasks/DelayedCalls.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Time.h"
#include "engine/time/TimeDriver.h"

#include <utility>

namespace engine {
namespace {

struct EngineState {
    EngineHooks hooks;
    double frameInterval = 1.0 / 60.0;
    std::function<double()> intervalSource;

    EngineState() {
        hooks.drainMainThreadQueue = [] { MainThreadQueue::Drain(); };
    }
};

EngineState& State() {
    static EngineState state;
    return state;
}

void Call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

/// Leaves fixed-step time even when a step throws (tests rethrow).
struct FixedStepScope {
    ~FixedStepScope() { TimeDriver::EndFixedStep(); }
};

}  // namespace

EngineHooks& Engine::hooks() {
    return State().hooks;
}

// The order of one frame, and why:
//  1. Time advances; input is latched and the main-thread queue drained, so that everything after sees
//     this frame's input and the completions that arrived from other threads since the last frame.
//  2. Fixed steps, as many as the scaled time accumulated holds (none at time scale 0). Each runs
//     FixedUpdate (creation order), then tasks waiting for the fixed step, then one physics step
//     (wheels before bodies, since wheel forces go into the body step), then contact and trigger
//     calls after the step, never inside the physics engine. Game physics thus reads the state of the
//     previous step and the contacts of this one.
//  3. Update (creation order), then tasks waiting for a frame, for time or a condition, then due delayed
//     calls: tasks and calls see the frame's Update results.
//  4. LateUpdate, then tasks waiting for the end of the frame: cameras and HUD follow what moved.
//  5. Deferred destroys (OnDisable, OnDestroy), so that nothing disappears under a running phase;
//     then rendering of the final state.
void Engine::Frame() {
    EngineState& state = State();
    TimeDriver::BeginFrame(state.intervalSource ? state.intervalSource() : state.frameInterval);
    Call(state.hooks.latchInput);
    Call(state.hooks.drainMainThreadQueue);
    FixedSteps();
    World& world = World::Current();
    world.RunUpdate();
    TaskScheduler::Instance().ResumeFrame();
    DelayedCalls::Instance().RunDue(Time::time());
    world.RunLateUpdate();
    TaskScheduler::Instance().ResumeEndOfFrame();
    world.FlushDestroyed();
    Call(state.hooks.render);
}

void Engine::FixedSteps() {
    // fixedDeltaTime is read afresh for every step, so a change takes effect at the next one.
    while (TimeDriver::TryBeginFixedStep()) {
        FixedStepScope scope;
        RunFixedStepBody();
    }
}

void Engine::RunFixedStep() {
    TimeDriver::ForceBeginFixedStep();
    FixedStepScope scope;
    RunFixedStepBody();
}

void Engine::RunFixedStepBody() {
    EngineState& state = State();
    World::Current().RunFixedUpdate();
    TaskScheduler::Instance().ResumeFixedStep();
    if (state.hooks.physicsStep) {
        state.hooks.physicsStep(Time::deltaTime());
    }
    Call(state.hooks.dispatchContacts);
}

void Engine::SetFrameInterval(double seconds) {
    State().frameInterval = seconds > 0.0 ? seconds : 0.0;
}
double Engine::frameInterval() {
    return State().frameInterval;
}
void Engine::SetFrameIntervalSource(std::function<double()> source) {
    State().intervalSource = std::move(source);
}

void Engine::SendApplicationFocus(bool hasFocus) {
    World::Current().ForEachLiveComponent([hasFocus](Component& c) {
        CallGuard::Run("OnApplicationFocus", [&] { c.OnApplicationFocus(hasFocus); });
    });
}

void Engine::SendApplicationPause(bool paused) {
    World::Current().ForEachLiveComponent([paused](Component& c) {
        CallGuard::Run("OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

void Engine::SendApplicationQuit() {
    World::Current().ForEachLiveComponent(
        [](Component& c) { CallGuard::Run("OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

void Engine::Reset() {
    State() = EngineState{};
}

}  // namespace engine
