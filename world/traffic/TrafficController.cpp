#include "world/traffic/TrafficController.h"

#include "engine/log/Log.h"

namespace zephrin {

engine::Task TrafficController::Initialize(GameContext& /*context*/) {
    engine::Log::Info("TrafficController: stand-in, traffic vehicles are not built yet");
    co_await engine::NextFrame{};
}

}  // namespace zephrin
