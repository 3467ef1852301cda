#include "engine/runtime/TestWorld.h"
#include "engine/scene/World.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {
namespace {

/// Counts its destruction: a frame destroyed at shutdown runs it, a leaked one never does.
struct Guard {
    int* destroyed;
    std::function<void()> onDestroy;
    ~Guard() {
        ++*destroyed;
        if (onDestroy) {
            onDestroy();
        }
    }
};

Task Suspended(int* destroyed, std::function<Task()> wait, std::function<void()> onDestroy = {}) {
    Guard guard{destroyed, std::move(onDestroy)};
    co_await wait();
}

Task Wait(auto awaitable) {
    co_await awaitable;
}

Task NestedWait(int* destroyed) {
    Guard guard{destroyed, {}};
    co_await WaitUntil{[] { return false; }};
}

/// What the game does as it exits: the world goes, and with it every task still waiting.
void Exit() {
    World::Current().Reset();
}

TEST(TaskShutdown, ATaskSuspendedInAnyWaitIsDestroyedAtExit) {
    struct Case {
        const char* name;
        std::function<Task()> wait;
        int frames;  // destroyed at exit
    };
    int destroyed = 0;
    const Case cases[] = {
        {"next frame", [] { return Wait(NextFrame{}); }, 1},
        {"scaled seconds", [] { return Wait(WaitForSeconds{3600.0f}); }, 1},
        {"real seconds", [] { return Wait(WaitForSecondsRealtime{3600.0f}); }, 1},
        {"fixed step", [] { return Wait(WaitForFixedUpdate{}); }, 1},
        {"end of frame", [] { return Wait(WaitForEndOfFrame{}); }, 1},
        {"a condition that never holds", [] { return Wait(WaitUntil{[] { return false; }}); }, 1},
        {"inside an awaited task", [&destroyed] { return NestedWait(&destroyed); }, 2},
    };
    TestWorld world;
    for (const Case& c : cases) {
        destroyed = 0;
        CallRecorder& host = GameObject::Create("host").AddComponent<CallRecorder>("H");
        const TaskHandle handle = host.StartTask(Suspended(&destroyed, c.wait));
        ASSERT_TRUE(handle.IsRunning()) << c.name;

        Exit();

        EXPECT_FALSE(handle.IsRunning()) << c.name;
        EXPECT_EQ(destroyed, c.frames) << c.name;
        EXPECT_EQ(TaskScheduler::Instance().runningCount(), 0u) << c.name;
    }
}

class TaskShutdownReentry : public ::testing::Test {
protected:
    TestWorld world;
    GameObject& hostObject = GameObject::Create("host");
    CallRecorder& host = hostObject.AddComponent<CallRecorder>("H");
};

TEST_F(TaskShutdownReentry, DestructorsThatStopOrStartTasksAtExitLeaveNothingBehind) {
    int destroyed = 0;
    TaskScheduler& scheduler = TaskScheduler::Instance();
    TaskHandle self;
    TaskHandle other = host.StartTask(Suspended(&destroyed, [] { return Wait(NextFrame{}); }));
    // Stops itself as it is destroyed: its frame must not be destroyed twice.
    self = host.StartTask(Suspended(
        &destroyed, [] { return Wait(NextFrame{}); }, [&scheduler, &self] { scheduler.Stop(self); }));
    // Stops a task not yet destroyed, and starts one more that must go too.
    host.StartTask(Suspended(
        &destroyed, [] { return Wait(NextFrame{}); },
        [&scheduler, &other, &destroyed, this] {
            scheduler.Stop(other);
            scheduler.Start(&host, Suspended(&destroyed, [] { return Wait(WaitForEndOfFrame{}); }), "late");
        }));
    ASSERT_EQ(scheduler.runningCount(), 3u);

    scheduler.Clear();

    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(scheduler.runningCount(), 0u);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_FALSE(other.IsRunning());
    world.Frame();  // nothing stale is resumed
    EXPECT_EQ(destroyed, 4);
}

}  // namespace
}  // namespace engine
