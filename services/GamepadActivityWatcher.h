#pragma once

namespace zephrin {

class GameContext;

/// Stand-in for the watcher of gamepad connections: `GameContext.GamepadConnected` stays as it is.
class GamepadActivityWatcher {
public:
    /// Start-up: logs that the gamepad watcher is not built yet.
    static void Start(GameContext& context);
};

}  // namespace zephrin
