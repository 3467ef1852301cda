#pragma once

namespace zephrin {

class GameContext;

/// Stand-in for the free ride's opponents: none drive yet.
class FreeRideOpponentsController {
public:
    /// Start-up: logs that free-ride opponents are not built yet.
    static void Initialize(GameContext& context);
    static void PrepareRace() {}
};

}  // namespace zephrin
