#include "ai/OpponentCarFactory.h"

#include "engine/log/Log.h"

namespace zephrin {

void OpponentCarFactory::Initialize(GameContext& context) {
    engine::Log::Info("OpponentCarFactory: stand-in, opponent and police cars are not built yet");
    context_ = &context;
}

engine::Task OpponentCarFactory::WaitUntilReady() { co_return; }

engine::Task OpponentCarFactory::SpawnOpponent(OpponentSpawnRequest /*request*/) { co_return; }

void OpponentCarFactory::ResetForTests() {
    context_ = nullptr;
    lastSpawnId_ = 0;
}

}  // namespace zephrin
