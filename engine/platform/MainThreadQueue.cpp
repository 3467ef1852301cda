/*
 * Carries callables from any thread to the one that drains: a single process-wide vector behind a
 * mutex is filled by Post and swapped out whole by Drain, which then runs the batch unlocked.
 */
#include "engine/platform/MainThreadQueue.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <exception>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> callbacks;
};

// Built on the first call, and the language makes that initialisation thread-safe, so Post works
// even during another file's static initialisation.
Queue& TheQueue() {
    static Queue queue;
    return queue;
}

void RunGuarded(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(Format("MainThreadQueue.Drain: callback failed: {0}", e.what()));
    } catch (...) {
        Log::Error("MainThreadQueue.Drain: callback failed: unknown exception");
    }
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> callback) {
    if (!callback)
        return;
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.callbacks.push_back(std::move(callback));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        Queue& queue = TheQueue();
        std::lock_guard lock(queue.mutex);
        batch.swap(queue.callbacks);
    }
    // Run outside the lock so a callback may post again (it then runs at the next drain).
    for (const auto& callback : batch) RunGuarded(callback);
    return batch.size();
}

std::size_t MainThreadQueue::Pending() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return queue.callbacks.size();
}

void MainThreadQueue::Clear() {
    // Declared before the lock so that it is destroyed after the unlock: a captured object whose
    // destructor calls Post would otherwise lock this non-recursive mutex twice.
    std::vector<std::function<void()>> dropped;
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    dropped.swap(queue.callbacks);
}

}  // namespace engine
