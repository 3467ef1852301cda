#pragma once

#include "engine/tasks/Task.h"

#include <string>

namespace engine {
class Component;
}

namespace zephrin {

/// The race states' access to GameContext.TaskHost, where their frame-stepped routines run.
class RaceTaskHost {
public:
    RaceTaskHost() = delete;

    /// The context's task host; null without a context or host.
    static engine::Component* Get();
    /// Starts the routine on the host (it runs at once up to its first wait); an empty handle, and
    /// the routine dropped, when there is no host.
    static engine::TaskHandle Start(engine::Task task, std::string name);
    /// Stops the routine when it runs and forgets the handle.
    static void Stop(engine::TaskHandle& handle);
};

}  // namespace zephrin
