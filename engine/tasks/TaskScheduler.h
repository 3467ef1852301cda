#pragma once

#include "engine/tasks/Task.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Runs every started task. A task belongs to a host (the component it was started on, seen here only
/// as an address) and sits in one wait list at a time; the frame loop resumes each list in its phase.
/// Lists keep the order in which tasks began to wait, so resumption never depends on addresses.
/// Bookkeeping lives in reused slots: starting a task allocates nothing beyond its coroutine frame
/// once the slot table has grown to the number of tasks alive at once.
class TaskScheduler {
public:
    static TaskScheduler& Instance();

    /// Takes the task and runs it at once up to its first wait.
    TaskHandle Start(const void* host, Task task, std::string name);
    void Stop(TaskHandle handle);
    /// Stops every task of the host started under that name.
    void Stop(const void* host, std::string_view name);
    void StopAll(const void* host);
    bool IsRunning(TaskHandle handle) const;
    std::size_t runningCount() const { return slots_.size() - free_.size(); }

    /// Tasks waiting for the fixed step.
    void ResumeFixedStep();
    /// Tasks waiting for a frame, for scaled or real time, or for a condition.
    void ResumeFrame();
    /// Tasks waiting for the end of the frame.
    void ResumeEndOfFrame();
    /// Destroys every task without running it further (a task that is running now ends at its next
    /// wait). The engine calls it as the world is reset, and so at exit: no frame outlives the session.
    void Clear();

private:
    struct Slot {
        Task::Handle root;
        const void* host = nullptr;
        std::string name;
        double resumeAt = 0.0;
        uint32_t generation = 1;
        bool running = false;
        bool stopRequested = false;
    };

    uint32_t AcquireSlot();
    void Resume(uint32_t index);
    void AfterStep(uint32_t index);
    void File(uint32_t index);
    bool IsDue(uint32_t index);
    bool ConditionHolds(uint32_t index);
    void Finish(uint32_t index);
    void StopAt(uint32_t index);
    void ResumeList(std::vector<TaskHandle>& list, bool checkDue);
    bool Live(TaskHandle handle) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<TaskHandle> fixedWaiters_;
    std::vector<TaskHandle> frameWaiters_;
    std::vector<TaskHandle> endOfFrameWaiters_;
    std::vector<TaskHandle> scratch_;
};

}  // namespace engine
