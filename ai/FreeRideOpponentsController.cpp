#include "ai/FreeRideOpponentsController.h"

#include "engine/log/Log.h"

namespace zephrin {

void FreeRideOpponentsController::Initialize(GameContext& /*context*/) {
    engine::Log::Info("FreeRideOpponentsController: stand-in, free-ride opponents are not built yet");
}

}  // namespace zephrin
