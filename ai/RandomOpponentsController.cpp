#include "ai/RandomOpponentsController.h"

#include "engine/log/Log.h"

namespace zephrin {

void RandomOpponentsController::Initialize(GameContext& /*context*/) {
    engine::Log::Info("RandomOpponentsController: stand-in, random opponents are not built yet");
}

engine::Task RandomOpponentsController::PrepareOpponentsRoutine() { co_return; }

}  // namespace zephrin
