/*
 * Steps coroutines through slots and three wait lists. Start fills a slot and calls Resume, which
 * runs the task to its next suspension; AfterStep then finishes it or files it by the kind of wait
 * it recorded. The frame loop's Resume calls drain the lists back into Resume. Lists and callers
 * hold index and generation pairs, not pointers, so a handle to a finished task is recognised and
 * skipped. Task code can re-enter the scheduler and grow the slot table, so slot references must
 * not be kept across a resume.
 */
#include "engine/tasks/TaskScheduler.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/tasks/CallGuard.h"
#include "engine/time/Time.h"

#include <utility>

namespace engine {

TaskScheduler& TaskScheduler::Instance() {
    static TaskScheduler scheduler;
    return scheduler;
}

bool TaskHandle::IsRunning() const {
    return TaskScheduler::Instance().IsRunning(*this);
}

TaskHandle TaskScheduler::Start(const void* host, Task task, std::string name) {
    if (!task.valid() || task.done()) {
        Log::Error(Format("TaskScheduler.Start: task '{0}' is empty or has already run", name));
        return {};
    }
    const uint32_t index = AcquireSlot();
    Slot& slot = slots_[index];
    slot.root = task.Release();
    slot.host = host;
    slot.name = std::move(name);
    // Resume reads the leaf, and nothing has set it before the first step.
    slot.root.promise().wait().leaf = slot.root;
    // Made before the first step: if the task ends within it, Finish raises the slot's generation
    // and this handle rightly reads as not running.
    const TaskHandle handle{index, slot.generation};
    Resume(index);
    return handle;
}

// A reused slot keeps the generation that Finish raised, so handles to its former task do not
// match the new one.
uint32_t TaskScheduler::AcquireSlot() {
    if (!free_.empty()) {
        const uint32_t index = free_.back();
        free_.pop_back();
        return index;
    }
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

void TaskScheduler::Resume(uint32_t index) {
    TaskWaitState& wait = slots_[index].root.promise().wait();
    const Task::Handle leaf = wait.leaf;
    // Cleared so that File can tell whether this step recorded an engine wait; a leftover kind
    // would hide a foreign awaitable.
    wait.kind = TaskWait::None;
    wait.condition = nullptr;
    slots_[index].running = true;
    // An exception from the task's body is stored in its promise and does not leave resume, so the
    // running flag is reset. The slot is looked up by index again because the body may have
    // started tasks and moved the table.
    leaf.resume();
    slots_[index].running = false;
    AfterStep(index);
}

void TaskScheduler::AfterStep(uint32_t index) {
    Slot& slot = slots_[index];
    // A stop request comes first: a task stopped during its own step is destroyed even if it has
    // just ended, and its exception is not reported.
    if (slot.stopRequested) {
        Finish(index);
        return;
    }
    if (!slot.root.done()) {
        File(index);
        return;
    }
    // Error and name are copied out because Finish destroys the frame and clears the name. Report
    // comes last, since it may throw.
    const std::exception_ptr error = slot.root.promise().error();
    const std::string what = error ? Format("Task '{0}'", slot.name) : std::string();
    Finish(index);
    if (error) {
        CallGuard::Report(what, error);
    }
}

void TaskScheduler::File(uint32_t index) {
    Slot& slot = slots_[index];
    const TaskWaitState& wait = slot.root.promise().wait();
    const TaskHandle handle{index, slot.generation};
    switch (wait.kind) {
        case TaskWait::FixedStep:
            fixedWaiters_.push_back(handle);
            return;
        case TaskWait::EndOfFrame:
            endOfFrameWaiters_.push_back(handle);
            return;
        case TaskWait::ScaledSeconds:
            // The deadline is fixed when the wait begins: at time 2.0, a wait of 1.5 seconds is
            // due once time reaches 3.5.
            slot.resumeAt = Time::time() + wait.seconds;
            break;
        case TaskWait::RealSeconds:
            slot.resumeAt = Time::realtimeSinceStartup() + wait.seconds;
            break;
        case TaskWait::NextFrame:
        case TaskWait::Condition:
            break;
        case TaskWait::None:
            Log::Error(
                Format("Task '{0}' awaited something that is not an engine wait; it is stopped", slot.name));
            Finish(index);
            return;
    }
    frameWaiters_.push_back(handle);
}

bool TaskScheduler::IsDue(uint32_t index) {
    Slot& slot = slots_[index];
    TaskWaitState& wait = slot.root.promise().wait();
    switch (wait.kind) {
        case TaskWait::ScaledSeconds:
            return Time::time() >= slot.resumeAt;
        case TaskWait::RealSeconds:
            return Time::realtimeSinceStartup() >= slot.resumeAt;
        case TaskWait::Condition:
            return ConditionHolds(index);
        // NextFrame needs no test: a task filed during a pass goes into the list for the next one.
        default:
            return true;
    }
}

bool TaskScheduler::ConditionHolds(uint32_t index) {
    const std::function<bool()>& condition = slots_[index].root.promise().wait().condition;
    try {
        // An empty predicate counts as true, so such a wait ends at the next frame pass.
        return !condition || condition();
    } catch (...) {
        const std::string what = Format("Task '{0}' condition", slots_[index].name);
        Finish(index);
        CallGuard::Report(what, std::current_exception());
        return false;
    }
}

void TaskScheduler::ResumeList(std::vector<TaskHandle>& list, bool checkDue) {
    // Tasks that begin to wait while the list runs go into the emptied list: they wait for the next turn.
    std::vector<TaskHandle> pending = std::exchange(list, std::move(scratch_));
    list.clear();
    for (const TaskHandle& handle : pending) {
        // Stopping a task does not search the wait lists; its old handle is dropped here.
        if (!Live(handle)) {
            continue;
        }
        if (checkDue && !IsDue(handle.index)) {
            // IsDue finishes a task whose condition throws, so the handle must be checked again
            // before it is kept.
            if (Live(handle)) {
                list.push_back(handle);
            }
            continue;
        }
        Resume(handle.index);
    }
    pending.clear();
    scratch_ = std::move(pending);
}

void TaskScheduler::ResumeFixedStep() {
    ResumeList(fixedWaiters_, false);
}
void TaskScheduler::ResumeFrame() {
    ResumeList(frameWaiters_, true);
}
void TaskScheduler::ResumeEndOfFrame() {
    ResumeList(endOfFrameWaiters_, false);
}

bool TaskScheduler::Live(TaskHandle handle) const {
    return handle.index < slots_.size() && slots_[handle.index].generation == handle.generation &&
           slots_[handle.index].root;
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    return Live(handle) && !slots_[handle.index].stopRequested;
}

// The slot is emptied and freed before the frame is destroyed, because destructors in the frame
// may call Start or Stop. Start may then reuse this slot or move the table, so destroy works on
// the local handle and comes last.
void TaskScheduler::Finish(uint32_t index) {
    Slot& slot = slots_[index];
    const Task::Handle root = std::exchange(slot.root, {});
    slot.host = nullptr;
    slot.name.clear();
    slot.stopRequested = false;
    // Wraps from UINT32_MAX to 1, skipping 0, which marks a handle that is not valid.
    slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
    free_.push_back(index);
    root.destroy();
}

void TaskScheduler::StopAt(uint32_t index) {
    // A coroutine frame must not be destroyed while it executes, so a running task is only marked;
    // AfterStep finishes it once it suspends.
    if (slots_[index].running) {
        slots_[index].stopRequested = true;
    } else {
        Finish(index);
    }
}

void TaskScheduler::Stop(TaskHandle handle) {
    if (Live(handle)) {
        StopAt(handle.index);
    }
}

void TaskScheduler::Stop(const void* host, std::string_view name) {
    // Walks by index and reads the size each time, since finishing a task can add slots.
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].root && slots_[i].host == host && slots_[i].name == name) {
            StopAt(i);
        }
    }
}

void TaskScheduler::StopAll(const void* host) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].root && slots_[i].host == host) {
            StopAt(i);
        }
    }
}

void TaskScheduler::Clear() {
    // A frame's destructors may stop tasks, or start new ones, while the frames are destroyed: each
    // slot is emptied before its frame goes, and the sweep repeats until no task is left.
    constexpr int kMaxSweeps = 16;
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        bool destroyedAny = false;
        for (uint32_t i = 0; i < slots_.size(); ++i) {
            // A running task that is already marked is passed over; otherwise each sweep would
            // count it again and the loop could not settle.
            if (slots_[i].root && !slots_[i].stopRequested) {
                StopAt(i);
                destroyedAny = true;
            }
        }
        if (!destroyedAny) {
            break;
        }
        if (sweep + 1 == kMaxSweeps) {
            Log::Error(
                Format("TaskScheduler.Clear: tasks still start as others are destroyed; {0} left running",
                       runningCount()));
        }
    }
    fixedWaiters_.clear();
    frameWaiters_.clear();
    endOfFrameWaiters_.clear();
}

}  // namespace engine
