#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class TaskPromise;

/// How a suspended task waits; the scheduler files it by this.
enum class TaskWait : uint8_t {
    None,
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    FixedStep,
    EndOfFrame,
    Condition
};

/// The wait of a suspended task chain, kept in the promise of its outermost task.
struct TaskWaitState {
    TaskWait kind = TaskWait::None;
    double seconds = 0.0;
    std::function<bool()> condition;
    /// The innermost awaited task, the one to resume.
    std::coroutine_handle<TaskPromise> leaf;
};

/// A frame-stepped routine: a C++20 coroutine that waits with `co_await NextFrame{}`,
/// `co_await WaitForSeconds{1.5f}`, ... and can `co_await` another Task to its end.
/// It does nothing until started on a host component (Component::StartTask) or awaited.
class [[nodiscard]] Task {
public:
    using promise_type = TaskPromise;
    using Handle = std::coroutine_handle<TaskPromise>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const;
    /// Gives the coroutine frame away (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };
    /// Runs this task inside the awaiting one; the awaiting task goes on when it ends.
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }

private:
    Handle handle_;
};

class TaskPromise {
public:
    Task get_return_object() noexcept { return Task(Task::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Task::Handle self) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error_ = std::current_exception(); }

    /// Records the wait of the whole chain and the task to resume when it ends.
    void Suspend(TaskWait kind, double seconds, std::function<bool()> condition);
    TaskWaitState& wait() { return root_->wait_; }
    std::exception_ptr error() const { return error_; }

private:
    friend class Task;
    TaskPromise* root_ = this;
    std::coroutine_handle<> continuation_;
    std::exception_ptr error_;
    TaskWaitState wait_;
};

/// Resumes in the next frame's Update phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    void await_suspend(Task::Handle h) const { h.promise().Suspend(TaskWait::NextFrame, 0.0, {}); }
};

/// Resumes in the Update phase once this many seconds of scaled time have passed.
struct WaitForSeconds {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    float seconds = 0.0f;
    void await_suspend(Task::Handle h) const { h.promise().Suspend(TaskWait::ScaledSeconds, seconds, {}); }
};

/// Resumes in the Update phase once this many seconds of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    float seconds = 0.0f;
    void await_suspend(Task::Handle h) const { h.promise().Suspend(TaskWait::RealSeconds, seconds, {}); }
};

/// Resumes in the next fixed step, after every FixedUpdate and before the physics step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    void await_suspend(Task::Handle h) const { h.promise().Suspend(TaskWait::FixedStep, 0.0, {}); }
};

/// Resumes after LateUpdate of this frame (of the next one when awaited after it).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    void await_suspend(Task::Handle h) const { h.promise().Suspend(TaskWait::EndOfFrame, 0.0, {}); }
};

/// Resumes in the first Update phase, from the next frame on, in which the predicate holds.
struct WaitUntil {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    std::function<bool()> predicate;
    void await_suspend(Task::Handle h) {
        h.promise().Suspend(TaskWait::Condition, 0.0, std::move(predicate));
    }
};

/// Identifies a started task; stays valid (and reads as not running) after the task ends.
struct TaskHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    bool valid() const { return generation != 0; }
    /// True while the task has neither ended nor been stopped.
    bool IsRunning() const;
    friend bool operator==(const TaskHandle&, const TaskHandle&) = default;
};

}  // namespace engine
