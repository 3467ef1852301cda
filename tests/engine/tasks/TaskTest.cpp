/*
 * Checks coroutine tasks started on a component: in which phase a wait resumes, how nested tasks
 * and exceptions travel, and what ends a task early. StartTask runs the body up to its first wait,
 * and world.Frame then resumes it from the scheduler. Small coroutines write labels to the
 * TestWorld record or count in a local of the test, and the tests compare these after a known
 * number of frames. Locals reached by pointer or reference must outlive the task that uses them.
 */
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/tasks/CallGuard.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace engine {
namespace {

using ::testing::HasSubstr;

/// Counts its destruction, to see that a stopped task's frame is really destroyed.
struct Sentinel {
    int* destroyed;
    ~Sentinel() { ++*destroyed; }
};

// The parameters are taken by value because they must live in the coroutine's frame: a reference
// to a temporary would dangle after the first wait.
Task RecordAfter(std::function<Task()> wait, std::string label) {
    co_await wait();
    TestWorld::Record(label);
}

class Tasks : public ::testing::Test {
protected:
    TestWorld world;
    GameObject& hostObject = GameObject::Create("host");
    CallRecorder& host = hostObject.AddComponent<CallRecorder>("H");

    // One frame has already run when a test body begins, so its frame counts start from there.
    void SetUp() override { world.Frame(); }
};

Task Once(auto awaitable) {
    co_await awaitable;
}

TEST_F(Tasks, EachWaitResumesInItsPhase) {
    struct Case {
        const char* name;
        std::function<Task()> wait;
        const char* expected;
    };
    const Case cases[] = {
        {"next frame", [] { return Once(NextFrame{}); }, "H.FixedUpdate H.Update T H.LateUpdate"},
        {"fixed step", [] { return Once(WaitForFixedUpdate{}); }, "H.FixedUpdate T H.Update H.LateUpdate"},
        {"end of frame", [] { return Once(WaitForEndOfFrame{}); }, "H.FixedUpdate H.Update H.LateUpdate T"},
        {"condition", [] { return Once(WaitUntil{[] { return true; }}); },
         "H.FixedUpdate H.Update T H.LateUpdate"},
    };
    for (const Case& c : cases) {
        host.StartTask(RecordAfter(c.wait, "T"));
        // Cleared after the start, so that the record holds just the frame in which the task
        // resumes and the place of T shows the phase.
        TestWorld::ClearCalls();
        world.Frame();
        EXPECT_EQ(c.expected, TestWorld::Joined()) << c.name;
    }
}

TEST_F(Tasks, TimedWaitsCountScaledOrRealTime) {
    world.SetFrameInterval(0.125);
    Time::SetTimeScale(0.5f);
    struct Case {
        std::function<Task()> wait;
        int framesUntilResumed;
    };
    // A frame is 0.125 s real and 0.0625 s scaled, so 0.25 s takes 4 scaled or 2 real frames.
    // These values are exact in binary, so no rounding shifts the count. A wait of zero still
    // costs one frame.
    const Case cases[] = {
        {[] { return Once(WaitForSeconds{0.25f}); }, 4},
        {[] { return Once(WaitForSecondsRealtime{0.25f}); }, 2},
        {[] { return Once(WaitForSeconds{0.0f}); }, 1},
    };
    for (const Case& c : cases) {
        TaskHandle handle = host.StartTask(c.wait());
        int frames = 0;
        // The limit turns a wait that never ends into a failed count instead of a hang.
        while (handle.IsRunning() && frames < 100) {
            world.Frame();
            ++frames;
        }
        EXPECT_EQ(c.framesUntilResumed, frames);
    }
}

TEST_F(Tasks, ScaledWaitNeverEndsWhileTimeIsStopped) {
    Time::SetTimeScale(0.0f);
    TaskHandle handle = host.StartTask(Once(WaitForSeconds{0.01f}));
    // Fixed steps are driven by scaled time, so with the scale at zero none comes to resume this
    // task.
    TaskHandle fixed = host.StartTask(Once(WaitForFixedUpdate{}));
    world.Frame(50);
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_TRUE(fixed.IsRunning());
}

TEST_F(Tasks, ConditionIsCheckedEveryFrameUntilItHolds) {
    int checks = 0;
    bool open = false;
    host.StartTask(RecordAfter(
        [&] {
            return Once(WaitUntil{[&] {
                ++checks;
                return open;
            }});
        },
        "opened"));
    world.Frame(3);
    // Three frames give three checks, so starting the task does not evaluate the condition itself.
    EXPECT_EQ(3, checks);
    open = true;
    world.Frame();
    EXPECT_EQ("opened", TestWorld::JoinedWith("opened"));
    EXPECT_EQ(4, checks);
}

// With frames at 0 the loop never suspends, and the task begins and ends within the co_await of
// its caller.
Task Child(int frames, std::string label) {
    TestWorld::Record("step " + label + " begin");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    TestWorld::Record("step " + label + " end");
}

Task Parent() {
    co_await Child(2, "first");
    co_await Child(0, "second");
    co_await Child(1, "third");
    TestWorld::Record("step parent end");
}

TEST_F(Tasks, AwaitingATaskRunsItToItsEndFirst) {
    TestWorld::ClearCalls();
    TaskHandle handle = host.StartTask(Parent());
    EXPECT_EQ("step first begin", TestWorld::Joined());
    world.Frame(2);
    // The second frame ends first, runs the whole of second and begins third: a finished child
    // resumes its parent at once, without waiting for another frame.
    EXPECT_EQ("step first begin step first end step second begin step second end step third begin",
              TestWorld::JoinedWith("step "));
    EXPECT_TRUE(handle.IsRunning());
    world.Frame();
    EXPECT_THAT(TestWorld::JoinedWith("step "), ::testing::EndsWith("step third end step parent end"));
    EXPECT_FALSE(handle.IsRunning());
}

Task Thrower() {
    // The wait makes the exception arise during a later frame, not inside StartTask.
    co_await NextFrame{};
    throw std::runtime_error("broken step");
}

Task Catcher() {
    try {
        co_await Thrower();
    } catch (const std::runtime_error& e) {
        TestWorld::Record(std::string("caught ") + e.what());
    }
}

TEST_F(Tasks, FailuresReachTheAwaitingTaskOrAreLogged) {
    host.StartTask(Catcher());
    world.Frame();
    EXPECT_EQ("caught broken step", TestWorld::JoinedWith("caught"));

    // With rethrowing off, an exception that no task catches becomes an error log with the task's
    // name, and the other tasks go on.
    CallGuard::SetRethrow(false);
    LogCapture log;
    TaskHandle failing = host.StartTask(Thrower(), "Loader");
    TaskHandle other = host.StartTask(Once(WaitForSeconds{10.0f}));
    world.Frame();
    EXPECT_TRUE(log.Has(LogLevel::Error, "Task 'Loader' failed: broken step"));
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_TRUE(other.IsRunning());
}

// The sentinel lives in the outer frame while the wait is in the inner task. A thousand frames are
// more than the tests run, so only a stop can destroy it.
Task Guarded(int* destroyed) {
    Sentinel sentinel{destroyed};
    co_await Child(1000, "inner");
}

TEST_F(Tasks, StoppingDestroysTheFrameByHandleNameOrHost) {
    int destroyed = 0;
    GameObject& otherObject = GameObject::Create("other");
    Component& other = otherObject.AddComponent<CallRecorder>("O", false);
    TaskHandle byHandle = host.StartTask(Guarded(&destroyed));
    host.StartTask(Guarded(&destroyed), "Named");
    host.StartTask(Guarded(&destroyed), "Named");
    TaskHandle keep = other.StartTask(Guarded(&destroyed), "Named");
    world.Frame();

    host.StopTask(byHandle);
    // The count is read straight after the stop: the frame is destroyed before StopTask returns,
    // not in the next frame.
    EXPECT_EQ(1, destroyed);
    EXPECT_FALSE(byHandle.IsRunning());
    host.StopTask("Named");
    EXPECT_EQ(3, destroyed);
    EXPECT_TRUE(keep.IsRunning()) << "names are per host";
    other.StopAllTasks();
    EXPECT_EQ(4, destroyed);
    EXPECT_EQ(0u, TaskScheduler::Instance().runningCount());
}

TEST_F(Tasks, TasksEndWithTheirHostsObjectButNotWithTheComponentsEnabledFlag) {
    int destroyed = 0;
    TaskHandle handle = host.StartTask(Guarded(&destroyed));
    // Disabling the component leaves its task running, whereas deactivating the object below stops
    // it at once.
    host.SetEnabled(false);
    world.Frame();
    EXPECT_TRUE(handle.IsRunning());

    hostObject.SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(1, destroyed);

    // An inactive host starts no task, so the object must be active again first. The stopped task
    // does not come back with it.
    hostObject.SetActive(true);
    handle = host.StartTask(Guarded(&destroyed));
    Destroy(hostObject);
    // Destroy takes effect during the next frame, so the task outlives the call itself.
    EXPECT_TRUE(handle.IsRunning());
    world.Frame();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(2, destroyed);
}

TEST_F(Tasks, AnInactiveHostRefusesToStartATask) {
    int destroyed = 0;
    hostObject.SetActive(false);
    LogCapture log;
    TaskHandle handle = host.StartTask(Guarded(&destroyed), "Intro");
    EXPECT_FALSE(handle.valid());
    // Zero because the sentinel is a local of the body and was never constructed.
    EXPECT_EQ(0, destroyed) << "the body never ran";
    EXPECT_EQ(0u, TaskScheduler::Instance().runningCount());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "task 'Intro' not started"));
}

Task StopsItself(Component& host, TaskHandle* self) {
    co_await NextFrame{};
    // A running task cannot have its frame destroyed under it, so the stop is only carried out at
    // the next co_await and the line below still runs.
    host.StopTask(*self);
    TestWorld::Record("after stop");
    co_await NextFrame{};
    TestWorld::Record("never");
}

TEST_F(Tasks, ATaskThatStopsItselfEndsAtItsNextWait) {
    TaskHandle handle;
    // The handle is assigned when StartTask returns, after the body's first part has run. The task
    // may read it only after its first wait.
    handle = host.StartTask(StopsItself(host, &handle));
    world.Frame(3);
    EXPECT_EQ("after stop", TestWorld::JoinedWith("stop"));
    EXPECT_EQ("", TestWorld::JoinedWith("never"));
    EXPECT_FALSE(handle.IsRunning());
}

Task Counter(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

TEST_F(Tasks, TasksResumeInTheOrderTheyBeganToWait) {
    TestWorld::ClearCalls();
    for (const char* label : {"task.a", "task.b", "task.c"}) {
        host.StartTask(RecordAfter([] { return Once(NextFrame{}); }, label));
    }
    world.Frame();
    EXPECT_EQ("task.a task.b task.c", TestWorld::JoinedWith("task."));
    int steps = 0;
    TaskHandle counter = host.StartTask(Counter(&steps));
    world.Frame(4);
    // One step during StartTask and one in each of the four frames.
    EXPECT_EQ(5, steps);
    host.StopTask(counter);
}

}  // namespace
}  // namespace engine
