#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

class GameContext;
class GlobalMapContainer;

/// Stand-in for the map's timed delivery offers. Not built yet: no offers, no active delivery.
class GlobalMapDeliveryController {
public:
    GlobalMapDeliveryController() = delete;

    /// Start-up: keeps both, logs that deliveries are not built yet, waits one frame.
    static engine::Task Initialize(GlobalMapContainer& container, GameContext& context);
    /// True when a delivery reward waits for the map's popup; never yet.
    static bool PendingDeliveryGrant() { return false; }
    static void ResetForTests();
};

}  // namespace zephrin
