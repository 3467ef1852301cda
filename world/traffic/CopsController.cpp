#include "world/traffic/CopsController.h"

#include "engine/log/Log.h"

namespace zephrin {

void CopsController::Initialize(GameContext& /*context*/) {
    engine::Log::Info("CopsController: stand-in, police cars are not built yet");
}

engine::Task CopsController::PreloadSoundsRoutine() { co_return; }

engine::Task CopsController::PrepareCopsRoutine() { co_return; }

}  // namespace zephrin
