/*
 * Holds the one current boot clock in a function-local static, built on first use.
 */
#include "engine/platform/BootClock.h"

#include "engine/platform/SystemBootClock.h"

namespace engine {
namespace {

std::shared_ptr<const IBootClock>& Slot() {
    static std::shared_ptr<const IBootClock> clock = std::make_shared<SystemBootClock>();
    return clock;
}

}  // namespace

const IBootClock& BootClock::Current() {
    return *Slot();
}

void BootClock::SetCurrent(std::shared_ptr<const IBootClock> clock) {
    // The old clock may be destroyed here; keep no reference from Current().
    Slot() = clock ? std::move(clock) : std::make_shared<SystemBootClock>();
}

}  // namespace engine
