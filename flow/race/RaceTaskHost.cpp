/*
 * Starts and stops race routines on the context's task host, which is looked up through StateRace
 * on every call, so a replaced host or context is picked up.
 */
#include "flow/race/RaceTaskHost.h"

#include "core/context/GameContext.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "flow/race/StateRace.h"

#include <utility>

namespace zephrin {

engine::Component* RaceTaskHost::Get() {
    GameContext* context = StateRace::Context();
    return context != nullptr ? context->TaskHost.Get() : nullptr;
}

engine::TaskHandle RaceTaskHost::Start(engine::Task task, std::string name) {
    engine::Component* host = Get();
    if (host == nullptr) {
        engine::Log::Error("RaceTaskHost.Start: no task host for " + name);
        return {};
    }
    return host->StartTask(std::move(task), std::move(name));
}

void RaceTaskHost::Stop(engine::TaskHandle& handle) {
    if (handle.IsRunning()) {
        if (engine::Component* host = Get()) {
            host->StopTask(handle);
        }
    }
    // The handle is emptied even when the routine had ended or no host was found, so calling Stop
    // again is harmless.
    handle = {};
}

}  // namespace zephrin
