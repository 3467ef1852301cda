#pragma once

#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <vector>

namespace zephrin {

class GameContext;
class TrafficLaneRunner;

/// Stand-in for the static controller of the traffic vehicles: no vehicle is ever spawned.
class TrafficController {
public:
    /// Start-up routine: logs that traffic is not built yet, ends one frame later.
    static engine::Task Initialize(GameContext& context);

    /// Speed of the traffic, km/h; 0 without traffic.
    static float GetTrafficSpeed() { return 0.0f; }
    static bool TrafficActive() { return false; }
    /// Clears the list; there are no runners.
    static void GetActiveRunners(std::vector<engine::Ref<TrafficLaneRunner>>& runners) { runners.clear(); }
    static void GetAllActiveRunners(std::vector<engine::Ref<TrafficLaneRunner>>& runners) { runners.clear(); }
    static void SuspendForReplay() {}
    static void ResumeAfterReplay() {}
};

}  // namespace zephrin
