#include "replay/GhostTrafficCollisionFilter.h"

#include "engine/log/Log.h"

namespace zephrin {

void GhostTrafficCollisionFilter::Setup(CarController& /*ghost*/) {
    static const bool noted = [] {
        engine::Log::Info("GhostTrafficCollisionFilter: stand-in, keeping ghosts out of traffic collisions is not built yet");
        return true;
    }();
    (void)noted;
}

}  // namespace zephrin
