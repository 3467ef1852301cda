#pragma once

#include <cstddef>
#include <functional>

namespace engine {

/// Callbacks from other threads (adverts, game services) waiting to run on the main thread.
/// Post is safe from any thread; the engine frame drains the queue once at its start.
class MainThreadQueue {
public:
    /// Queues the callback; an empty function is ignored.
    static void Post(std::function<void()> callback);
    /// Runs, on the calling thread and in posting order, everything posted before the call;
    /// callbacks posted meanwhile wait for the next drain. A callback that throws is logged and
    /// the rest still run. Returns how many ran.
    static std::size_t Drain();
    /// Callbacks waiting for the next drain.
    static std::size_t Pending();
    /// Drops every waiting callback unrun (tests, shutdown).
    static void Clear();
};

}  // namespace engine
