#include "replay/ReplaySoundEvents.h"

#include "engine/log/Log.h"

#include <utility>

namespace zephrin {

ReplaySoundEvents::ReplaySoundEvents(std::vector<ReplayEffectEvent> events) : events_(std::move(events)) {
    static const bool noted = [] {
        engine::Log::Info("ReplaySoundEvents: stand-in, replaying recorded sparks and sounds is not built yet");
        return true;
    }();
    (void)noted;
}

}  // namespace zephrin
