#include "replay/GhostSoftCollision.h"

#include "engine/log/Log.h"

namespace zephrin {

void GhostSoftCollision::Setup(CarController& /*player*/, CarController& /*ghost*/, const RaceSettings& /*settings*/) {
    static const bool noted = [] {
        engine::Log::Info("GhostSoftCollision: stand-in, the soft push between car and ghost is not built yet");
        return true;
    }();
    (void)noted;
}

}  // namespace zephrin
