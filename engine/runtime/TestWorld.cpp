/*
 * Gives a test a freshly reset engine, drives its frames by hand and collects the calls its
 * components report. Constructor and destructor share one reset, so state from one test does not
 * carry into the next. The call list is static: recorders append to it without knowing which
 * TestWorld is alive.
 */
#include "engine/runtime/TestWorld.h"

#include "engine/platform/MainThreadQueue.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/tasks/CallGuard.h"
#include "engine/time/TimeDriver.h"

namespace engine {
namespace {
std::vector<std::string>& CallList() {
    static std::vector<std::string> calls;
    return calls;
}

std::string Join(std::string_view part) {
    std::string joined;
    for (const std::string& call : CallList()) {
        // An empty part is found in every string, so Join("") keeps the whole list.
        if (call.find(part) == std::string::npos) {
            continue;
        }
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += call;
    }
    return joined;
}
}  // namespace

TestWorld::TestWorld(double frameIntervalSec) {
    ResetRuntime();
    // Must follow the reset, because Engine::Reset puts the interval back to its default of 1/60.
    Engine::SetFrameInterval(frameIntervalSec);
    CallGuard::SetRethrow(true);
}

TestWorld::~TestWorld() {
    ResetRuntime();
    CallGuard::SetRethrow(false);
}

void TestWorld::ResetRuntime() {
    World::Current().Reset();
    SceneManager::Reset();
    TimeDriver::Reset();
    Engine::Reset();
    MainThreadQueue::Clear();
    // Cleared last, so that anything recorded during the resets above is dropped too.
    CallList().clear();
}

void TestWorld::Frame(int count) {
    for (int i = 0; i < count; ++i) {
        Engine::Frame();
    }
}

void TestWorld::FixedStep() {
    Engine::RunFixedStep();
}
void TestWorld::SetFrameInterval(double seconds) {
    Engine::SetFrameInterval(seconds);
}

const std::vector<std::string>& TestWorld::calls() {
    return CallList();
}
void TestWorld::Record(std::string call) {
    CallList().push_back(std::move(call));
}
void TestWorld::ClearCalls() {
    CallList().clear();
}
std::string TestWorld::Joined() {
    return Join("");
}
std::string TestWorld::JoinedWith(std::string_view part) {
    return Join(part);
}

void CallRecorder::Note(std::string_view call) {
    TestWorld::Record(label + "." + std::string(call));
    if (onCall) {
        onCall(call);
    }
}

}  // namespace engine
