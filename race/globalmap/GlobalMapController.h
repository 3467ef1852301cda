#pragma once

#include "engine/math/Vector3.h"
#include "engine/tasks/Task.h"

namespace zephrin {

class GameContext;
class GlobalMapContainer;

/// Stand-in for the global map between races. Not built yet: no travel, no road races from the map.
class GlobalMapController {
public:
    GlobalMapController() = delete;

    /// Start-up: keeps both, logs that the map is not built yet, waits one frame.
    static engine::Task Initialize(GlobalMapContainer& container, GameContext& context);
    /// Moves the map's scroll camera target (does nothing yet).
    static void MoveCameraTarget(const engine::Vector3& position, bool addScrollOffset);
    static void FrameDeliveryPoints(const engine::Vector3& start, const engine::Vector3& destination);
    static void ReleaseDeliveryFraming();
    static GlobalMapContainer* Container();
    static void ResetForTests();
};

}  // namespace zephrin
