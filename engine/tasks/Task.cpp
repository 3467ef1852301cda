/*
 * Links nested coroutines into a chain whose wait state lives in the outermost promise. Awaiting a
 * child moves the leaf down to it, the child's end moves it back to the parent, and Suspend
 * records what the chain waits for.
 */
#include "engine/tasks/Task.h"

namespace engine {

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Task::~Task() {
    if (handle_) {
        handle_.destroy();
    }
}

bool Task::done() const {
    return !handle_ || handle_.done();
}

std::coroutine_handle<> Task::NestedAwaiter::await_suspend(Handle parent) noexcept {
    TaskPromise& promise = child.promise();
    promise.root_ = parent.promise().root_;
    promise.continuation_ = parent;
    promise.root_->wait_.leaf = child;
    return child;
}

// The child's frame stays suspended at its end until its Task is destroyed, so its exception can
// still be read here and thrown into the parent.
void Task::NestedAwaiter::await_resume() const {
    if (child && child.promise().error()) {
        std::rethrow_exception(child.promise().error());
    }
}

std::coroutine_handle<> TaskPromise::FinalAwaiter::await_suspend(Task::Handle self) noexcept {
    TaskPromise& promise = self.promise();
    // An outermost task has no continuation: control returns to whoever resumed the chain.
    if (!promise.continuation_) {
        return std::noop_coroutine();
    }
    promise.root_->wait_.leaf = Task::Handle::from_address(promise.continuation_.address());
    return promise.continuation_;
}

void TaskPromise::Suspend(TaskWait kind, double seconds, std::function<bool()> condition) {
    TaskWaitState& state = root_->wait_;
    state.kind = kind;
    state.seconds = seconds;
    state.condition = std::move(condition);
    state.leaf = Task::Handle::from_promise(*this);
}

}  // namespace engine
