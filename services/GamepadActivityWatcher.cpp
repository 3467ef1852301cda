/*
 * Start-up only writes a log line and leaves the context untouched.
 */
#include "services/GamepadActivityWatcher.h"

#include "engine/log/Log.h"

namespace zephrin {

void GamepadActivityWatcher::Start(GameContext& /*context*/) {
    engine::Log::Info("GamepadActivityWatcher: stand-in, watching gamepad connections is not built yet");
}

}  // namespace zephrin
